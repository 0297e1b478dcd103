/*
 * Tallies units and forms by sending a throwaway driver through the tree with a counting visitor,
 * so the total follows the driver's own choice of directories and links.
 */
#include "converter/file_count.h"

#include "common/file_kind.h"
#include "common/host.h"
#include "converter/converter_engine.h"
#include "converter/driver.h"

namespace porter::converter {

long countFilesToConvert(const std::string& directory) {
    if (directory.empty()) return 0;
    // The driver's own walk, handing over no file to convert.
    NullHost host;
    ConverterEngine engine(host);
    Driver walker(engine, host);
    walker.addTree(directory);
    long count = 0;
    Driver::TreeVisitor visitor;
    visitor.file = [&count](const std::string& path) {
        const FileKind kind = fileKindOf(path);
        // Two units, one form and one file of another kind give 3.
        if (kind == FileKind::Form || kind == FileKind::Pascal) ++count;
    };
    walker.visitTree(directory, visitor);
    return count;
}

}  // namespace porter::converter
