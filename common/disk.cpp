#include "common/disk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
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
    if (status(path).isRegular()) before = read(path);
    std::lock_guard lock(mutex_);
    writes_.push_back({path, std::move(before), std::string(content)});
}

std::vector<DryRunDisk::Write> DryRunDisk::takeWrites() {
    std::lock_guard lock(mutex_);
    return std::exchange(writes_, {});
}

std::string FaultyDisk::read(const std::string& path) {
    ++reads;
    if (allowRead && !allowRead(path)) throw FileError(path, "lecture impossible : " + systemErrorText(EIO));
    return RealDisk::read(path);
}

void FaultyDisk::write(const std::string& path, std::string_view content) {
    ++writes;
    if (allowWrite && !allowWrite(path)) {
        throw FileError(path, "écriture impossible : " + systemErrorText(ENOSPC));
    }
    writeFileAtomic(path, content, &writeFaults);
}

}  // namespace porter
