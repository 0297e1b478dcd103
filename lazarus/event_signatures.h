#pragma once
// Event handlers whose parameters the LCL's event type has otherwise than
// the VCL's: a method with the VCL's parameters gets, for FPC, the LCL's
// (the compiler refuses the handler assigned in code, and the form's loader,
// which does not check, would call it with the wrong arguments). Known by the
// types of its parameters, whatever the names; one ordered table of rows.

#include <string_view>

namespace porter::lazarus {

enum class SignatureFix {
    DropParameter,   // the parameter at `at` is not in the LCL's
    RetypeParameter, // the parameter at `at` has the type `text`
    AddParameters,   // `text` follows the parameters
    Tell,            // nothing to write: the user is told `text`
    DelphiOnly,      // a handler of an event the LCL class lacks (the form step tells it): Delphi's alone, body and all
};

struct EventSignature {
    // The VCL handler's parameters, lower case: "modifier type" each, ';'
    // between them; Longint is written integer.
    std::string_view parameters;
    std::string_view result;  // the function's result type, lower case; "" for a procedure
    SignatureFix fix;
    int at;
    std::string_view text;
    std::string_view unit = {};  // a unit the LCL's parameters need, or ""
};

// The row for a method with these parameters and result (as above), or null.
const EventSignature* findEventSignature(std::string_view parameters, std::string_view result);

}  // namespace porter::lazarus
