/*
 * Carries out disk operations through POSIX calls for RealDisk and records writes in memory for
 * DryRunDisk. Disk::write runs stage, commit and syncDirectory through virtual calls, so the same
 * sequence replaces a file on one disk and only notes the change on the other. Failures in list
 * and makeDirectories raise errors with the system's text, whereas status and realPath answer with
 * Missing or an empty string.
 */
#include "common/disk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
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
    // An empty name lists the root. The handle closes the directory on every way out, exceptions
    // included.
    std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(directory.empty() ? "/" : directory.c_str()), &::closedir);
    if (!handle) {
        throw UnreadableDirectory(directory, "lecture du répertoire impossible : " + systemErrorText(errno));
    }
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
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

FileStatus RealDisk::status(const std::string& path) {
    FileStatus status;
    struct stat st {};
    // lstat sees the link itself; for a link, stat then overwrites st with the target, so kind and
    // id describe the target. A dangling link returns with link set and kind still Missing.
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

void Disk::write(const std::string& path, std::string_view content) {
    StagedFile staged = stage(path, content);
    commit(staged);
    syncDirectory(staged.directory());
}

std::string RealDisk::realPath(const std::string& path) {
    if (path.empty()) return {};
    // Given a null buffer, realpath allocates the result with malloc, hence std::free as the
    // deleter.
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

void RealDisk::makeDirectories(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) throw FileError(directory, "création du répertoire impossible : " + systemErrorText(error.value()));
}

StagedFile DryRunDisk::stage(const std::string& path, std::string_view content) {
    StagedFile staged;
    staged.path = path;
    staged.target = path;
    staged.content = std::string(content);
    return staged;
}

void DryRunDisk::commit(StagedFile& staged) {
    std::string before;
    // Read before the lock is taken, so the mutex is not held during file access. As nothing
    // reaches the disk, a second commit of the same path records the same old content as the
    // first.
    if (status(staged.path).isRegular()) before = read(staged.path);
    std::lock_guard lock(mutex_);
    writes_.push_back({staged.path, std::move(before), std::exchange(staged.content, {})});
}

std::vector<DryRunDisk::Write> DryRunDisk::takeWrites() {
    std::lock_guard lock(mutex_);
    // Leaves the list empty, so each write is handed out once.
    return std::exchange(writes_, {});
}

}  // namespace porter
