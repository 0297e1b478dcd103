#pragma once
// The designer's part of a unit's classes: the declarations Delphi's form
// designer writes and keeps in step with the form file, those of a form, data
// module or frame class before its first private, protected or public section.
// Only there are dataset fields persistent fields, whose declarations the
// Pascal rewriting hides from Free Pascal and whose uses become FieldByName
// calls; a field that a class declares anywhere else is the code's own and
// stays as it is.
//
// DesignerPart follows the class declarations of a unit line after line, on
// the lexer's tokens. Which classes are form, data module or frame classes is
// decided by the caller from the classes it reports: their ancestors lie in
// other units as often as not.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/pascal_lexer.h"

namespace porter::converter {

// The ancestors that make a class a designer's class, whatever the unit
// scope they are written with (Forms.TForm, Vcl.Forms.TForm).
inline constexpr std::string_view kDesignerRoots[] = {"TForm", "TDataModule", "TFrame"};

bool isDesignerRoot(std::string_view ancestor);

class DesignerPart {
public:
    struct Class {
        std::string name;
        std::string ancestor;  // its last name when written with a unit scope; empty for none
    };

    // Reads the code tokens of one line (comments and directives left out).
    void feed(std::string_view line, const std::vector<pascal::Token>& code);

    // The class whose body the last line fed ends in (index into classes()),
    // -1 outside any.
    int currentClass() const { return frames_.empty() ? -1 : frames_.front().klass; }
    // The last line fed ends in the designer's part of currentClass(), outside
    // any record or nested type.
    bool inDesignerPart() const { return frames_.size() == 1 && designer_; }
    // The whole of the last line fed lay in the designer's part of one class:
    // it opened, closed or left none.
    bool lineInDesignerPart() const { return wholeLine_; }

    const std::vector<Class>& classes() const { return classes_; }

private:
    struct Frame {
        int klass;  // -1 for a record or a nested type
    };
    // When code[i] starts "Name = class(...)" that opens a class body: fills
    // found and returns the index of the token after the header; else 0.
    static std::size_t opensClass(std::string_view line, const std::vector<pascal::Token>& code, std::size_t i,
                                  Class& found);

    std::vector<Class> classes_;
    std::vector<Frame> frames_;
    bool designer_ = false;
    bool statementStart_ = true;
    int parens_ = 0;
    bool changed_ = false;  // the line opened, closed or left a part
    bool wholeLine_ = false;
};

}  // namespace porter::converter
