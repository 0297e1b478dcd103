/*
 * Gives the engines their file access, plus variants that record writes, refuse them or save the
 * originals first. BackupDisk wraps another disk: each write first copies the original below the
 * backup directory, then goes to the inner disk, and the new file's id is remembered so that the
 * run's own output is not backed up as an original. Its roots must be added before the first write
 * to an existing file, since they decide where the copy goes. Mutexes guard the lists and counts
 * that writes share.
 */
#include "common/disk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "common/errors.h"
#include "common/system_errors.h"

namespace porter {
namespace {

FileStatus::Kind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileStatus::Kind::Regular;
    if (S_ISDIR(mode)) return FileStatus::Kind::Directory;
    return FileStatus::Kind::Other;
}

FileId idOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::vector<std::string> RealDisk::list(const std::string& directory) {
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(directory.empty() ? "/" : directory.c_str()), &::closedir);
    if (!handle) return names;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (entry == nullptr) {
            // EOVERFLOW on a 32-bit build without large-file offsets, an I/O error.
            if (errno != 0) {
                throw FileError(directory, "lecture du répertoire interrompue : " + systemErrorText(errno));
            }
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    return names;
}

// A link is reported with the kind and id of its target, so a file reached through a link and by
// its own name has one id. When lstat fails the status stays as default-constructed.
FileStatus RealDisk::status(const std::string& path) {
    FileStatus status;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return status;
    if (S_ISLNK(st.st_mode)) {
        status.link = true;
        if (::stat(path.c_str(), &st) != 0) return status;  // dangling
    }
    status.kind = kindOf(st.st_mode);
    status.id = idOf(st);
    return status;
}

Disk& realDisk() {
    static RealDisk disk;
    return disk;
}

void DryRunDisk::write(const std::string& path, std::string_view content) {
    std::string before;
    // Without a regular file at the path, the text before stays empty and a diff shows only added
    // lines.
    if (status(path).isRegular()) before = read(path);
    std::lock_guard lock(mutex_);
    writes_.push_back({path, std::move(before), std::string(content)});
}

std::vector<DryRunDisk::Write> DryRunDisk::takeWrites() {
    std::lock_guard lock(mutex_);
    // Leaves an empty list behind, so each recorded write is handed out once.
    return std::exchange(writes_, {});
}

std::string FaultyDisk::read(const std::string& path) {
    // Counted before the check, so refused reads are included; with no allowRead set, none is
    // refused here.
    ++reads;
    if (allowRead && !allowRead(path)) throw FileError(path, "lecture impossible : " + systemErrorText(EIO));
    return RealDisk::read(path);
}

void FaultyDisk::write(const std::string& path, std::string_view content) {
    ++writes;
    if (allowWrite && !allowWrite(path)) {
        throw FileError(path, "écriture impossible : " + systemErrorText(ENOSPC));
    }
    // A write let through here can still fail part way or at the rename, as writeFaults decides.
    writeFileAtomic(path, content, &writeFaults);
}

BackupDisk::BackupDisk(Disk& inner, std::string backupDirectory)
    : inner_(inner), directory_(std::move(backupDirectory)) {
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

void BackupDisk::addRoot(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    roots_.push_back(std::move(root));
}

// The longest matching root wins: with roots "/a" and "/a/b", "/a/b/U.pas" gives "U.pas" below the
// backup directory, not "b/U.pas". An empty root stands for relative paths and yields to any other
// match.
std::string BackupDisk::backupPathOf(const std::string& path) const {
    // Roots are names as the run gives them, so the match is on the text.
    const std::string* best = nullptr;
    std::string_view relative;
    for (const std::string& root : roots_) {
        std::string_view rest;
        if (root.empty()) {
            if (path.empty() || path.front() == '/') continue;
            rest = path;
        } else {
            // The closing slash keeps root "/a/b" from matching "/a/bc/U.pas"; "/" already ends in
            // one.
            const std::string prefix = root == "/" ? root : root + '/';
            if (path.compare(0, prefix.size(), prefix) != 0) continue;
            rest = std::string_view(path).substr(prefix.size());
        }
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);  // "dir//x", as "dir/" gives it
        if (rest.empty() || (best != nullptr && best->size() >= root.size())) continue;
        best = &root;
        relative = rest;
    }
    if (best == nullptr) {
        throw FileError(path, "sauvegarde impossible : le fichier n'est sous aucun des répertoires donnés");
    }
    return directory_ + '/' + std::string(relative);
}

void BackupDisk::write(const std::string& path, std::string_view content) {
    backUp(path);
    inner_.write(path, content);
    // Written atomically, the file is a new one: its id is known only now, and
    // it is the id a later write, under this name or another, will find.
    const FileStatus written = inner_.status(path);
    std::lock_guard lock(mutex_);
    handled_.insert(written.id);
}

// The lock is held from the first check to the last record, so two threads cannot both claim one
// backup path. An exception from here stops write() before the original is touched.
void BackupDisk::backUp(const std::string& path) {
    std::lock_guard lock(mutex_);
    const FileStatus original = inner_.status(path);
    if (!original.exists() || handled_.count(original.id) != 0) return;
    const std::string backup = backupPathOf(path);
    const auto fail = [&](const std::string& why) {
        throw FileError(path, "sauvegarde dans " + backup + " impossible : " + why);
    };
    // Two files of one run under the same relative path (two roots holding a
    // Unit1.pas): the second would lose its original.
    if (const auto made = made_.find(backup); made != made_.end()) {
        fail("elle garde déjà l'original de " + made->second);
    }
    const FileStatus existing = inner_.status(backup);
    if (existing.exists()) {
        if (!existing.isRegular()) fail("ce n'est pas un fichier");
        // A backup already there is kept, not overwritten, and the write goes ahead.
        ++keptOlder_;
    } else {
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(backup).parent_path(), error);
        if (error) fail("création du répertoire impossible : " + systemErrorText(error.value()));
        std::string bytes = inner_.read(path);
        try {
            inner_.write(backup, bytes);
        } catch (const FileError& e) {
            // Rethrown under the original's path, so the error names the file being converted as
            // well as its backup.
            fail(e.message());
        }
        // Recorded only once the copy is written, so a failed copy claims no path.
        made_.emplace(backup, path);
        ++copied_;
    }
}

long BackupDisk::copied() const {
    std::lock_guard lock(mutex_);
    return copied_;
}

long BackupDisk::keptOlder() const {
    std::lock_guard lock(mutex_);
    return keptOlder_;
}

}  // namespace porter
