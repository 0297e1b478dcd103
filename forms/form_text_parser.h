#pragma once
// Form text to the form model. The parser takes what Delphi and Lazarus write
// and what real form files hold: strings made of quoted pieces and #nnn
// characters joined by "+" across lines, values on continuation lines, CR LF,
// LF or CR line ends, dotted names ("Font.Name"), negative and hexadecimal
// ("$FF") integers, floating-point numbers with an exponent and a type suffix
// (s, c, d), object, inherited and inline headers with a position "[n]",
// collection items with an order "item [n]", binary data over many lines,
// sets and nested lists.
//
// Strings are 8-bit in any code page: their bytes are kept as they are. A
// string holding a #nnn above 255 is a wide string; its other characters are
// then read as Latin-1.
//
// Text after the form's last "end" is ignored, as Delphi's and Free Pascal's
// readers ignore it. Nesting has no limit (no recursion); time is linear in
// the text.

#include <optional>
#include <string>
#include <string_view>

#include "forms/form_model.h"

namespace porter::forms {

// The form of a text; FormError "file:line:column: message" (1-based line and
// column, the column counted in bytes) when the text is not a form.
Form parseFormText(std::string_view text, const std::string& file);

// The first error of a text that is not a form, as parseFormText would raise
// it; nothing when the text is a form. Builds no model: memory grows only with
// the nesting depth.
std::optional<FormError> findFormTextError(std::string_view text, const std::string& file);

}  // namespace porter::forms
