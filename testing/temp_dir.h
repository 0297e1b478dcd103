#pragma once
// A fresh directory under the system's temporary directory for a test to work
// in, removed with all it holds when the object goes; entries a test made
// unreadable or unwritable are opened to their owner first, so that nothing is
// left behind.

#include <filesystem>
#include <optional>
#include <string>

namespace porter::testing {

// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> readIfAny(const std::filesystem::path& p);
// The bytes of a file, empty when it cannot be read.
std::string slurp(const std::filesystem::path& p);

class TempDir {
public:
    // The directory's name starts with prefix.
    explicit TempDir(const std::string& prefix = "porter");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path() const { return root_.string(); }
    std::string path(const std::string& rel) const { return (root_ / rel).string(); }

    // Writes a file, making the directories on its way; returns its path.
    std::string put(const std::string& rel, const std::string& content) const;
    std::string get(const std::string& rel) const { return slurp(root_ / rel); }
    std::optional<std::string> getIfAny(const std::string& rel) const { return readIfAny(root_ / rel); }

private:
    std::filesystem::path root_;
};

}  // namespace porter::testing
