#pragma once
// The names a Pascal unit declares itself: its fields and components, methods
// and routines, parameters, variables, constants, types and enumeration values,
// the unit's own name too. A rule that renames names of a component library
// asks this first, so that it never renames a name that is the project's own,
// neither where it is declared nor where it is used.
//
// Read from the unit's tokens (pascal_lexer.h), so that a name in a comment or
// a string declares nothing. Both branches of a conditional directive are read:
// a name declared in either is the unit's. The reading leans to finding a name
// declared rather than missing one; it takes no name of a statement for a
// declaration but for the few statements that declare (inline var and const,
// an exception handler's "on E:", an anonymous method's parameters).

#include <string>
#include <string_view>
#include <vector>

namespace porter::pascal {

class Declarations {
public:
    // How much of a unit is read: the whole of it, or its interface section
    // alone, which is all that exports() needs.
    enum class Part { Whole, Interface };

    Declarations() = default;
    // text: the whole unit, lines ended by LF.
    explicit Declarations(std::string_view text, Part part = Part::Whole);

    // Whether the unit declares name (ASCII letters of either case).
    bool declares(std::string_view name) const;
    // Whether its interface section declares name outside a parameter list:
    // what other units of the project see of it (a data module's components,
    // a form's fields, global variables, constants, types and routines).
    bool exports(std::string_view name) const;

    // Adds what another unit exports to what this one exports (the project's
    // units read together).
    void addExportsOf(const Declarations& unit);

    // The declared and the exported names, lower case, sorted, each once.
    const std::vector<std::string>& names() const { return names_; }
    const std::vector<std::string>& exported() const { return exported_; }

private:
    std::vector<std::string> names_;
    std::vector<std::string> exported_;
};

}  // namespace porter::pascal
