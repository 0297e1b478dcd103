#include "converter/package_registry.h"

namespace porter {
namespace {

std::vector<RegisteredPackage>& registry() {
    static std::vector<RegisteredPackage> packages;
    return packages;
}

// Neither package has anything to install in the tools: their components are
// only linked, never placed on a window at run time.
void registerNothing() {}

}  // namespace

void RegisterPackage(const std::string& name, RegisterProcedure procedure) {
    registry().push_back({name, procedure});
}

const std::vector<RegisteredPackage>& RegisteredPackages() { return registry(); }

void RegisterLinkedPackages() {
    RegisterPackage("quillinit", registerNothing);
    RegisterPackage("quillcopy", registerNothing);
}

}  // namespace porter
