#pragma once
// A disk held in memory, for engine tests that need no file system: files and
// directories by path, each directory listing its entries in the order they
// were made. Paths are taken as written, "a//b" and "a/./b" being "a/b"; there
// are no links.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/disk.h"

namespace porter {

class MemoryDisk : public Disk {
public:
    // Puts a file, with the directories above it.
    void put(const std::string& path, std::string_view content);
    // The content of a file, if there is one at path.
    std::optional<std::string> get(const std::string& path) const;
    // How many contents have been committed, in all.
    long commits() const;

    std::string read(const std::string& path) override;
    std::vector<std::string> list(const std::string& directory) override;
    FileStatus status(const std::string& path) override;
    std::string realPath(const std::string& path) override;
    void makeDirectories(const std::string& directory) override;
    StagedFile stage(const std::string& path, std::string_view content) override;
    void commit(StagedFile& staged) override;
    void discard(StagedFile& staged) noexcept override { staged.content.clear(); }
    void syncDirectory(const std::string&) override {}

private:
    struct Entry {
        bool directory = false;
        std::string content;
        std::uint64_t inode = 0;
        std::vector<std::string> names;  // of a directory, in the order they came
    };
    void makeLocked(const std::string& path, bool directory);

    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::uint64_t nextInode_ = 1;
    long commits_ = 0;
};

}  // namespace porter
