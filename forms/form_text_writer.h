#pragma once
// A form written as the text Delphi writes for it: two blanks per level,
// "object Name: TClass" headers and "end", strings quoted and cut into pieces
// of 64 characters joined by " +", binary data as lines of 32 bytes in
// hexadecimal, lists, sets and collections laid out as Delphi lays them out,
// floating-point numbers as Delphi prints them.

#include <string>
#include <string_view>

#include "forms/form_model.h"

namespace porter::forms {

// The text of a form, each line ended by lineEnd (Delphi ends its lines with
// CR LF). The resource header, padding and trailer have no text form and are
// left out. Nesting has no limit, but indentation makes the text of a deeply
// nested form grow with the square of its depth: when the text would pass
// maxBytes, EngineError is raised instead.
std::string formToText(const Form& form, std::string_view lineEnd = "\r\n",
                       std::size_t maxBytes = std::string::npos);

}  // namespace porter::forms
