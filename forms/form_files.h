#pragma once
// What the conversion needs of form files as data: a binary form turned into
// the text Delphi would have written for it, and whether a form text parses.

#include <optional>
#include <string>
#include <string_view>

#include "forms/binary_form.h"
#include "forms/form_model.h"
#include "forms/form_text_parser.h"

namespace porter::forms {

// The text of a binary form (isBinaryForm), with CR LF line ends as Delphi
// writes them. A damaged stream raises FormError naming `file` and the byte
// offset: "Form1.dfm: octet 1234 : flux tronqué...". A form whose text would
// be more than 32 times its size plus 1 MiB (thousands of nesting levels)
// raises FormError too, rather than exhaust memory.
std::string binaryFormToText(std::string_view bytes, const std::string& file);

}  // namespace porter::forms
