#include "converter/file_count.h"

#include "common/file_kind.h"
#include "common/tree_walk.h"

namespace porter::converter {

long countFilesToConvert(const std::string& directory) {
    if (directory.empty()) return 0;
    // The conversion's own walk, handing over no file to convert.
    TreeWalk walk;
    walk.addTree(directory);
    long count = 0;
    TreeWalk::Visitor visitor;
    visitor.file = [&count](const std::string& path) {
        const FileKind kind = fileKindOf(path);
        if (kind == FileKind::Form || kind == FileKind::Pascal) ++count;
    };
    walk.visit(directory, visitor);
    return count;
}

}  // namespace porter::converter
