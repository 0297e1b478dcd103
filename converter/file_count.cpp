#include "converter/file_count.h"

#include <sys/stat.h>

#include <set>
#include <utility>

#include "common/file_kind.h"
#include "common/tree_bounds.h"
#include "converter/driver.h"

namespace porter::converter {
namespace {

using FileId = std::pair<unsigned long, unsigned long>;

class Counter {
public:
    explicit Counter(const std::string& top) { trees_.addRoot(top); }

    long walk(const std::string& directory) {
        struct stat st {};
        if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
        if (!walked_.insert({static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino)}).second)
            return 0;
        long count = 0;
        const DirectoryListing listing = fb_FindFiles(directory);
        for (const std::string& sub : listing.directories)
            if (staysInTree(sub)) count += walk(sub);
        for (const std::string& file : listing.files) {
            const FileKind kind = fileKindOf(file);
            if ((kind == FileKind::Form || kind == FileKind::Pascal) && staysInTree(file)) ++count;
        }
        return count;
    }

private:
    // As Driver::staysInTree with links not followed: only a link can lead out.
    bool staysInTree(const std::string& path) const {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        return !trees_.leadsOutside(path);
    }

    TreeBounds trees_;
    std::set<FileId> walked_;
};

}  // namespace

long countFilesToConvert(const std::string& directory) {
    if (directory.empty()) return 0;
    return Counter(directory).walk(directory);
}

}  // namespace porter::converter
