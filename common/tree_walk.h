#pragma once
// The walk of the trees a run was pointed at, the one every tool that visits
// a tree shares: the conversion, the count of a progress bar, the field
// pre-pass and `porter-cli check` see the same files in the same order.
//
// A directory's entries come as its listing: every subdirectory (hidden ones
// left out), then every regular file (hidden ones kept), each group in the
// order the file system returns them. The walk goes depth first, a
// directory's subdirectories walked before its files; each real directory is
// walked once per TreeWalk (a tree named twice, a cycle of links); an entry
// whose link leads outside every tree of the run is handed to the visitor as
// such and not entered, unless links are followed.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/disk.h"
#include "common/tree_bounds.h"

namespace porter {

// One directory's entries, as full paths (the directory with a trailing '/',
// then the name). A directory that cannot be opened gives nothing; a listing
// cut short raises FileError.
struct DirectoryListing {
    std::vector<std::string> directories;
    std::vector<std::string> files;
};
DirectoryListing listDirectory(const std::string& directory, Disk& disk);

class TreeWalk {
public:
    explicit TreeWalk(Disk& disk = realDisk()) : disk_(&disk), trees_(disk) {}

    // The same trees and settings, with no directory walked yet: a pass that
    // reads the trees ahead of the conversion walks them on its own.
    TreeWalk sameTrees() const {
        TreeWalk walk(*disk_);
        walk.trees_ = trees_;
        walk.followLinks_ = followLinks_;
        return walk;
    }

    // Adds a directory or file the run was given to its trees, before the
    // walk, so that a link from one given tree into another is followed.
    void addTree(const std::string& path) { trees_.addRoot(path); }
    // Follows links that lead outside the run's trees too (off by default).
    void setFollowLinks(bool follow) { followLinks_ = follow; }
    // Whether the walk enters or visits the entry at path (found in a
    // directory of the trees): false for a link leading outside every tree,
    // unless links are followed.
    bool staysInTree(const std::string& path) const;

    // What the walk does at each step; a step left empty does nothing.
    struct Visitor {
        std::function<void(const std::string& directory)> enter, leave;
        std::function<void(const std::string& path)> file;
        // A directory's listing, once made and before its entries are visited.
        std::function<void(const std::string& directory, const DirectoryListing& listing)> listed;
        // An entry that leads outside the run's trees, left alone.
        std::function<void(const std::string& path, bool directory)> linkOut;
    };
    // Walks the tree below directory, which should be one of the trees
    // (addTree). A directory walked before by this TreeWalk is passed over.
    void visit(const std::string& directory, const Visitor& visitor);

    Disk& disk() const { return *disk_; }

private:
    Disk* disk_;
    TreeBounds trees_;
    bool followLinks_ = false;
    std::set<FileId> walked_;
};

}  // namespace porter
