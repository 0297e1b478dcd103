#pragma once
// The package-registration list: porter registers the two component packages
// it links at start-up, each with its registration procedure. Nothing in the
// tools reads the list; it stays because that registration is a step of
// porter's start-up.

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
