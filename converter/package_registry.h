#pragma once
// The package-registration list: the component packages linked into the
// converter put their names here at start-up, each with its registration
// procedure. The tools themselves never read it; it is there for the component
// library's units that look their packages up.

#include <string>
#include <vector>

namespace porter {

using RegisterProcedure = void (*)();

struct RegisteredPackage {
    std::string name;
    RegisterProcedure procedure;
};

void RegisterPackage(const std::string& name, RegisterProcedure procedure);
const std::vector<RegisteredPackage>& RegisteredPackages();

// Registers the two component packages the converter links ("quillinit" and
// "quillcopy"); run once, first thing at start-up.
void RegisterLinkedPackages();

}  // namespace porter
