#include "common/tree_walk.h"

namespace porter {

DirectoryListing listDirectory(const std::string& directory, Disk& disk) {
    DirectoryListing listing;
    std::string dir = directory;
    if (dir.empty() || dir.back() != '/') dir += '/';
    // Entries are sorted into the two groups in a single pass; each group keeps
    // the order in which the file system returned its entries.
    std::vector<std::string> names;
    try {
        names = disk.list(dir);
    } catch (const UnreadableDirectory&) {
        return listing;
    }
    for (const std::string& name : names) {
        if (name.empty() || name == "/") continue;
        std::string path = dir + name;
        const FileStatus status = disk.status(path);  // a dangling link, or gone meanwhile: Missing
        if (status.isDirectory()) {
            if (name[0] != '.') listing.directories.push_back(std::move(path));
        } else if (status.isRegular()) {
            // Only regular files: reading a pipe or a device would block or never end.
            listing.files.push_back(std::move(path));
        }
    }
    return listing;
}

bool TreeWalk::staysInTree(const std::string& path) const {
    if (followLinks_) return true;
    // Below a directory of the tree only a link can lead out of it; the real
    // path is worked out for links alone.
    if (!disk_->status(path).link) return true;
    return !trees_.leadsOutside(path);
}

void TreeWalk::visit(const std::string& directory, const Visitor& visitor) {
    // A directory reached again (through a link, or named twice) is not walked
    // again: that is what makes a walk through a cycle of links end.
    if (const FileStatus status = disk_->status(directory); status.isDirectory()) {
        if (!walked_.insert(status.id).second) return;
    }
    if (visitor.enter) visitor.enter(directory);
    const DirectoryListing listing = listDirectory(directory, *disk_);
    if (visitor.listed) visitor.listed(directory, listing);
    for (const auto* group : {&listing.directories, &listing.files}) {
        for (const std::string& path : *group) {
            const FileStatus entry = disk_->status(path);
            if (!entry.exists()) continue;
            if (!staysInTree(path)) {
                if (visitor.linkOut) visitor.linkOut(path, entry.isDirectory());
                continue;
            }
            if (entry.isDirectory()) {
                visit(path, visitor);
            } else if (entry.isRegular() && visitor.file) {
                visitor.file(path);
            }
        }
    }
    if (visitor.leave) visitor.leave(directory);
}

}  // namespace porter
