#pragma once
// Windows API calls, message types and constants in a unit (and the VCL
// classes a statement names that the LCL lacks): those the LCL
// has a counterpart for are replaced for FPC, the others named to the user.
// One ordered table of rows.

#include <string_view>

namespace porter::lazarus {

enum class CallFate {
    OpenDocument,  // ShellExecute(h, verb, FILE, params, dir, show) as a statement: OpenDocument/OpenURL(FILE)
    Skip,          // a statement the LCL does not need (InitCommonControls): Delphi's alone
    SkipTold,      // a statement FPC goes without, and the user is told (`lcl` says what is lost)
    Statement,     // a call, a statement of its own, whose LCL statement is `lcl` (MessageBeep(X): Beep)
    VclStatement,  // a VCL class the LCL lacks (TStyleManager): every statement naming it is Delphi's alone
    Rename,        // the LCL's name for it (a message type or constant of LMessages, a routine of SysUtils)
    VclRename,     // a VCL class the LCL names otherwise, in any unit
    NoCounterpart, // left as it is and told
};

struct WindowsCall {
    std::string_view name;
    CallFate fate;
    std::string_view lcl = {};  // for Rename, VclRename and Statement; what is lost for SkipTold
};

// The row for a call of that name (case ignored), or null.
const WindowsCall* findWindowsCall(std::string_view name);

// A member of a VCL class that the LCL class the form now has in its place
// (TRichEdit became TMemo) lacks; the global Application is named so.
struct LostMember {
    std::string_view delphiClass;
    std::string_view member;
    std::string_view what;  // what is lost, told to the user; "" when nothing a user would miss
};

// The row for that member (case ignored), or null when the LCL class has it.
const LostMember* lostMember(std::string_view delphiClass, std::string_view member);
// Whether the table has a member of that class.
bool hasLostMembers(std::string_view delphiClass);

}  // namespace porter::lazarus
