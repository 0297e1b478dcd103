#pragma once
// The trees a run was pointed at. A project downloaded from elsewhere may hold
// a link to a folder outside it (shared units, a system source folder): the
// tools must not read or rewrite what lies behind such a link unless asked to.
// "Inside" is decided on real paths, every link resolved by the run's disk, so
// that "a/../b", a link to a link or a tree named through a link are judged by
// where they really lead.

#include <string>
#include <vector>

#include "common/disk.h"

namespace porter {

class TreeBounds {
public:
    explicit TreeBounds(Disk& disk = realDisk()) : disk_(&disk) {}

    // Adds the tree (directory or single file) at path, by its real path. A
    // path that does not exist adds nothing.
    void addRoot(const std::string& path);

    // True when path exists and its real path is one of the roots or lies
    // below one.
    bool contains(const std::string& path) const;

    // True when path exists and its real path lies outside every root. A path
    // that cannot be resolved (a dangling link, a missing file) is not said to
    // lead outside: reading it fails on its own, and nothing is written there.
    bool leadsOutside(const std::string& path) const;

private:
    bool holdsReal(const std::string& real) const;

    Disk* disk_;
    std::vector<std::string> roots_;
};

}  // namespace porter
