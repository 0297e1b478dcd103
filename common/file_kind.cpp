/*
 * Decides a file's kind by trying each known extension at the end of the path and up to two
 * characters before it.
 */
#include "file_kind.h"

#include "text_ops.h"

namespace porter {

bool hasExtensionNearEnd(std::string_view path, std::string_view ext) {
    if (ext.empty() || path.size() < ext.size()) return false;
    const std::size_t last = path.size() - ext.size();  // 0-based start where ext ends the path
    // The bound back <= last keeps last - back from wrapping below zero: for ".dfm" itself last is
    // 0, so one position is tried.
    for (std::size_t back = 0; back <= 2 && back <= last; ++back) {
        if (equalsIgnoreCase(path.substr(last - back, ext.size()), ext)) return true;
    }
    return false;
}

FileKind fileKindOf(std::string_view path) {
    if (hasExtensionNearEnd(path, ".dfm") || hasExtensionNearEnd(path, ".lfm")) return FileKind::Form;
    if (hasExtensionNearEnd(path, ".pas")) return FileKind::Pascal;
    if (hasExtensionNearEnd(path, ".dpr")) return FileKind::Project;
    return FileKind::Other;
}

}  // namespace porter
