/*
 * Keeps files and directories as entries of one map whose keys are normalised paths, so a path is
 * normalised before it is looked up. One mutex guards the map and the counters; the public methods
 * that touch them take it, and the creation helper relies on their holding it. Writing goes in two
 * steps: staging builds a value outside the map, and committing puts it in.
 */
#include "testing/memory_disk.h"

#include "common/errors.h"

namespace porter {
namespace {

// "a//b/./c/" as "a/b/c"; ".." takes the previous part away.
std::string normal(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view part = path.substr(at, slash - at);
        if (part == "..") {
            // With nothing left to take away the part is dropped: "/../a" gives "/a" and "../a"
            // gives "a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    std::string out = !path.empty() && path.front() == '/' ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    // An empty path, or one such as "a/..", comes out as ".", the same key parentOf gives for a
    // bare name.
    return out.empty() ? "." : out;
}

// The root and "." are their own parents, which is what stops the recursion in makeLocked.
std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// The caller holds mutex_, which one thread cannot lock twice. Missing parents are made first: on
// an empty disk, putting "a/b" makes ".", "a" and "a/b" with inodes 1, 2 and 3. An entry already
// there is left as it is, so its name is listed once in its parent.
void MemoryDisk::makeLocked(const std::string& path, bool directory) {
    if (entries_.count(path) != 0) return;
    const std::string parent = parentOf(path);
    if (parent != path) {
        makeLocked(parent, true);
        entries_[parent].names.push_back(path.substr(path.rfind('/') + 1));
    }
    Entry& entry = entries_[path];
    entry.directory = directory;
    entry.inode = nextInode_++;
}

void MemoryDisk::put(const std::string& path, std::string_view content) {
    std::lock_guard lock(mutex_);
    const std::string p = normal(path);
    makeLocked(p, false);
    entries_[p].content = std::string(content);
}

std::optional<std::string> MemoryDisk::get(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(normal(path));
    if (it == entries_.end() || it->second.directory) return std::nullopt;
    return it->second.content;
}

long MemoryDisk::commits() const {
    std::lock_guard lock(mutex_);
    return commits_;
}

std::string MemoryDisk::read(const std::string& path) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(normal(path));
    if (it == entries_.end()) throw FileError(path, "lecture impossible : fichier introuvable");
    if (it->second.directory) throw FileError(path, "lecture impossible : c'est un répertoire");
    return it->second.content;
}

std::vector<std::string> MemoryDisk::list(const std::string& directory) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(normal(directory));
    if (it == entries_.end() || !it->second.directory) {
        throw UnreadableDirectory(directory, "lecture du répertoire impossible : répertoire introuvable");
    }
    return it->second.names;
}

FileStatus MemoryDisk::status(const std::string& path) {
    std::lock_guard lock(mutex_);
    FileStatus status;
    const auto it = entries_.find(normal(path));
    if (it == entries_.end()) return status;
    status.kind = it->second.directory ? FileStatus::Kind::Directory : FileStatus::Kind::Regular;
    status.id = {0, it->second.inode};
    return status;
}

std::string MemoryDisk::realPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    const std::string p = normal(path);
    return entries_.count(p) != 0 ? p : std::string();
}

void MemoryDisk::makeDirectories(const std::string& directory) {
    std::lock_guard lock(mutex_);
    makeLocked(normal(directory), true);
}

// Needs no lock, since it touches no member; the text is copied, and get or read sees nothing of
// it until commit.
StagedFile MemoryDisk::stage(const std::string& path, std::string_view content) {
    if (path.empty()) throw FileError(path, "écriture impossible : nom de fichier vide");
    StagedFile staged;
    staged.path = path;
    staged.target = normal(path);
    staged.content = std::string(content);
    return staged;
}

void MemoryDisk::commit(StagedFile& staged) {
    std::lock_guard lock(mutex_);
    // Checked here because makeLocked would otherwise create the missing directories and the
    // commit would succeed.
    if (entries_.count(parentOf(staged.target)) == 0) {
        throw FileError(staged.path, "enregistrement impossible : répertoire introuvable");
    }
    makeLocked(staged.target, false);
    Entry& entry = entries_[staged.target];
    // Written atomically, the file is a new one, as on a real disk.
    entry.content = std::move(staged.content);
    entry.inode = nextInode_++;
    ++commits_;
}

}  // namespace porter
