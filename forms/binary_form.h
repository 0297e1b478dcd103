#pragma once
// Delphi's binary form stream ("TPF0" and the value-type codes 0 to 20), with
// the 16-bit resource header Delphi's IDE puts before it in a .dfm file.

#include <string>
#include <string_view>

#include "forms/form_model.h"

namespace porter::forms {

// True when the bytes start like a binary form: with "TPF0", or with the
// resource header Delphi writes before one (0xFF, then the resource type
// RCDATA, whose low byte is 0x0A). A text form never starts so. A damaged
// binary form still answers true, so that its reading names the damage.
bool isBinaryForm(std::string_view bytes);

// The form in the bytes. Damage (a truncated stream, a length reaching past
// the end, an unknown value type...) raises FormError with the byte offset,
// named after `file`. Time is linear in the input and nesting has no limit.
Form readBinaryForm(std::string_view bytes, const std::string& file);

// The bytes of a form: each value with the type it holds, the resource header
// (its size computed) when the form has one, then the padding and trailer.
// What readBinaryForm read comes back byte for byte. Raises EngineError when
// the model holds what the stream cannot (a vaString of 300 bytes, an empty
// property name...).
std::string writeBinaryForm(const Form& form);

}  // namespace porter::forms
