/*
 * Makes a uniquely named directory for a test, writes and reads files in it, and deletes the tree
 * in the destructor, where errors are ignored so that none is thrown. slurp and the getters rest
 * on readIfAny, which alone tells an unreadable file from an empty one.
 */
#include "testing/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace porter::testing {

namespace fs = std::filesystem;

std::optional<std::string> readIfAny(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string slurp(const fs::path& p) { return readIfAny(p).value_or(""); }

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
    // mkdtemp replaces the X's in pattern in place, so the real name exists only after the call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp: " + pattern);
    root_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code skip;
        // Runs before increment enters a directory. Symlinks are passed over because permissions
        // would follow them to their target.
        if (!it->is_symlink(skip)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, skip);
    }
    fs::remove_all(root_, ec);
}

std::string TempDir::put(const std::string& rel, const std::string& content) const {
    const fs::path p = root_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
}

}  // namespace porter::testing
