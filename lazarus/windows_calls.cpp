/*
 * Answers, from two tables fixed at compile time, what becomes of a Windows or VCL name met in
 * Delphi source, and which members of a class are lost with the LCL. findWindowsCall gives the row
 * of a name, with its fate and, for some fates, a text such as the replacement name. lostMember
 * gives the row of one member of a class, and hasLostMembers tells whether the class has such rows
 * at all. The three functions change no state and need no order of calls. Each scans its table
 * from the top, ignores case and stops at the first match.
 */
#include "lazarus/windows_calls.h"

#include <array>

#include "common/text_ops.h"

namespace porter::lazarus {
namespace {

// The LCL's LCLIntf keeps many Windows functions under their own names
// (SendMessage, PostMessage, GetKeyState, GetSystemMetrics...): those need
// only the uses mapping and have no row here.
constexpr auto kCalls = std::to_array<WindowsCall>({
    {"ShellExecute", CallFate::OpenDocument},
    {"ShellExecuteA", CallFate::OpenDocument},
    {"ShellExecuteW", CallFate::OpenDocument},
    // VCL styles: the program runs with the look of the desktop.
    {"TStyleManager", CallFate::VclStatement},
    {"StyleServices", CallFate::VclStatement},
    // A title bar drawn by the form itself: the desktop's stays.
    {"CustomTitleBar", CallFate::VclStatement},
    {"TPngImage", CallFate::VclRename, "TPortableNetworkGraphic"},
    {"TPNGObject", CallFate::VclRename, "TPortableNetworkGraphic"},
    // Delphi's memory manager's report at the end: Free Pascal's heaptrc
    // does it when the build asks.
    {"ReportMemoryLeaksOnShutdown", CallFate::VclStatement},
    {"SetThreadLocale", CallFate::Skip},
    {"InitCommonControls", CallFate::Skip},
    {"InitCommonControl", CallFate::Skip},
    {"InitCommonControlsEx", CallFate::Skip},
    {"GetLastError", CallFate::Rename, "GetLastOSError"},
    {"GetCurrentProcessId", CallFate::Rename, "GetProcessID"},
    // The LCL's GetKeyState tells the key's state when asked, as this one does.
    {"GetAsyncKeyState", CallFate::Rename, "GetKeyState"},
    {"timeGetTime", CallFate::Rename, "GetTickCount"},
    // The sound of the desktop, whatever the kind of beep asked for.
    {"MessageBeep", CallFate::Statement, "Beep"},
    {"Beep", CallFate::Statement, "Beep"},  // Windows' Beep(frequency, duration)
    // Drawing held back while a control is filled: the LCL draws once anyway.
    {"LockWindowUpdate", CallFate::Skip},
    // Text for a Windows debugger: none listens on Linux.
    {"OutputDebugString", CallFate::Skip},
    {"OutputDebugStringA", CallFate::Skip},
    {"OutputDebugStringW", CallFate::Skip},
    // Message handlers: the LCL's messages are LMessages' LM_ and TLM types.
    {"TMessage", CallFate::Rename, "TLMessage"},
    {"TWMKey", CallFate::Rename, "TLMKey"},
    {"TWMMouse", CallFate::Rename, "TLMMouse"},
    {"TWMMouseMove", CallFate::Rename, "TLMMouseMove"},
    {"TWMSize", CallFate::Rename, "TLMSize"},
    {"TWMMove", CallFate::Rename, "TLMMove"},
    {"TWMPaint", CallFate::Rename, "TLMPaint"},
    {"TWMEraseBkgnd", CallFate::Rename, "TLMEraseBkgnd"},
    {"TWMTimer", CallFate::Rename, "TLMTimer"},
    {"TWMCommand", CallFate::Rename, "TLMCommand"},
    {"TWMNCHitTest", CallFate::Rename, "TLMNCHitTest"},
    {"WM_PAINT", CallFate::Rename, "LM_PAINT"},
    {"WM_SIZE", CallFate::Rename, "LM_SIZE"},
    {"WM_MOVE", CallFate::Rename, "LM_MOVE"},
    {"WM_TIMER", CallFate::Rename, "LM_TIMER"},
    {"WM_KEYDOWN", CallFate::Rename, "LM_KEYDOWN"},
    {"WM_KEYUP", CallFate::Rename, "LM_KEYUP"},
    {"WM_CHAR", CallFate::Rename, "LM_CHAR"},
    {"WM_ERASEBKGND", CallFate::Rename, "LM_ERASEBKGND"},
    {"WM_LBUTTONDOWN", CallFate::Rename, "LM_LBUTTONDOWN"},
    {"WM_LBUTTONUP", CallFate::Rename, "LM_LBUTTONUP"},
    {"WM_RBUTTONDOWN", CallFate::Rename, "LM_RBUTTONDOWN"},
    {"WM_MOUSEMOVE", CallFate::Rename, "LM_MOUSEMOVE"},
    {"WM_COMMAND", CallFate::Rename, "LM_COMMAND"},
    {"WM_NCHITTEST", CallFate::Rename, "LM_NCHITTEST"},
    {"WM_NCPAINT", CallFate::Rename, "LM_NCPAINT"},
    {"WM_NCCALCSIZE", CallFate::Rename, "LM_NCCALCSIZE"},
    {"WM_NCACTIVATE", CallFate::Rename, "LM_NCACTIVATE"},
    {"WM_NCMOUSEMOVE", CallFate::Rename, "LM_NCMOUSEMOVE"},
    {"WM_NCLBUTTONDBLCLK", CallFate::Rename, "LM_NCLBUTTONDBLCLK"},
    {"WM_CTLCOLOREDIT", CallFate::Rename, "LM_CTLCOLOREDIT"},
    {"WM_CTLCOLORSTATIC", CallFate::Rename, "LM_CTLCOLORSTATIC"},
    {"WM_DPICHANGED", CallFate::Rename, "LM_DPICHANGED"},
    {"WM_MOUSELEAVE", CallFate::Rename, "LM_MOUSELEAVE"},
    {"WM_SETFONT", CallFate::Rename, "LM_SETFONT"},
    {"WM_WINDOWPOSCHANGING", CallFate::Rename, "LM_WINDOWPOSCHANGING"},
    {"WM_CAPTURECHANGED", CallFate::Rename, "LM_CAPTURECHANGED"},
    {"TWMGetText", CallFate::Rename, "TLMGetText"},
    {"TWMSetText", CallFate::Rename, "TLMSetText"},
    {"TWMNCActivate", CallFate::Rename, "TLMNCActivate"},
    {"TWMNCCalcSize", CallFate::Rename, "TLMNCCalcSize"},
    {"TWMWindowPosChanging", CallFate::Rename, "TLMWindowPosChanging"},
    {"WM_SETFOCUS", CallFate::Rename, "LM_SETFOCUS"},
    {"WM_KILLFOCUS", CallFate::Rename, "LM_KILLFOCUS"},
    {"TWMSysCommand", CallFate::Rename, "TLMSysCommand"},
    {"TWMGetDlgCode", CallFate::Rename, "TLMGetDlgCode"},
    {"TWMActivate", CallFate::Rename, "TLMActivate"},
    {"TWMScroll", CallFate::Rename, "TLMScroll"},
    {"TWMHScroll", CallFate::Rename, "TLMHScroll"},
    {"TWMVScroll", CallFate::Rename, "TLMVScroll"},
    {"TWMSetCursor", CallFate::Rename, "TLMSetCursor"},
    {"TWMShowWindow", CallFate::Rename, "TLMShowWindow"},
    {"TWMWindowPosChanged", CallFate::Rename, "TLMWindowPosChanged"},
    {"TWMChar", CallFate::Rename, "TLMChar"},
    {"TWMContextMenu", CallFate::Rename, "TLMContextMenu"},
    {"TWMKillFocus", CallFate::Rename, "TLMKillFocus"},
    {"TWMSetFocus", CallFate::Rename, "TLMSetFocus"},
    {"TWMNotify", CallFate::Rename, "TLMNotify"},
    {"TWMMeasureItem", CallFate::Rename, "TLMMeasureItem"},
    {"TWMNoParams", CallFate::Rename, "TLMNoParams"},
    {"TWMDrawItem", CallFate::Rename, "TLMDrawItems"},
    {"WM_SYSCOMMAND", CallFate::Rename, "LM_SYSCOMMAND"},
    {"WM_ACTIVATE", CallFate::Rename, "LM_ACTIVATE"},
    {"WM_DROPFILES", CallFate::Rename, "LM_DROPFILES"},
    {"WM_GETDLGCODE", CallFate::Rename, "LM_GETDLGCODE"},
    {"WM_HSCROLL", CallFate::Rename, "LM_HSCROLL"},
    {"WM_VSCROLL", CallFate::Rename, "LM_VSCROLL"},
    {"WM_MOUSEWHEEL", CallFate::Rename, "LM_MOUSEWHEEL"},
    {"WM_NCLBUTTONDOWN", CallFate::Rename, "LM_NCLBUTTONDOWN"},
    {"WM_SETCURSOR", CallFate::Rename, "LM_SETCURSOR"},
    {"WM_SHOWWINDOW", CallFate::Rename, "LM_SHOWWINDOW"},
    {"WM_WINDOWPOSCHANGED", CallFate::Rename, "LM_WINDOWPOSCHANGED"},
    {"WM_DESTROY", CallFate::Rename, "LM_DESTROY"},
    {"WM_CREATE", CallFate::Rename, "LM_CREATE"},
    {"WM_QUIT", CallFate::Rename, "LM_QUIT"},
    {"WM_LBUTTONDBLCLK", CallFate::Rename, "LM_LBUTTONDBLCLK"},
    {"WM_RBUTTONUP", CallFate::Rename, "LM_RBUTTONUP"},
    {"WM_MBUTTONDOWN", CallFate::Rename, "LM_MBUTTONDOWN"},
    {"WM_CONTEXTMENU", CallFate::Rename, "LM_CONTEXTMENU"},
    {"WM_CUT", CallFate::Rename, "LM_CUT"},
    {"WM_COPY", CallFate::Rename, "LM_COPY"},
    {"WM_PASTE", CallFate::Rename, "LM_PASTE"},
    {"WM_NOTIFY", CallFate::Rename, "LM_NOTIFY"},
    {"WM_DRAWITEM", CallFate::Rename, "LM_DRAWITEM"},
    {"WM_MEASUREITEM", CallFate::Rename, "LM_MEASUREITEM"},
    {"WM_SYSKEYDOWN", CallFate::Rename, "LM_SYSKEYDOWN"},
    {"WM_SYSKEYUP", CallFate::Rename, "LM_SYSKEYUP"},
    {"WM_SYSCHAR", CallFate::Rename, "LM_SYSCHAR"},
    {"WM_CANCELMODE", CallFate::Rename, "LM_CANCELMODE"},
    {"SetWindowsHookEx", CallFate::NoCounterpart},
    {"UnhookWindowsHookEx", CallFate::NoCounterpart},
    {"CallNextHookEx", CallFate::NoCounterpart},
    {"FindWindow", CallFate::NoCounterpart},
    {"FindWindowEx", CallFate::NoCounterpart},
    {"MapVirtualKey", CallFate::NoCounterpart},
    {"WinExec", CallFate::NoCounterpart},
    {"CreateProcess", CallFate::NoCounterpart},
    {"GetWindowsDirectory", CallFate::NoCounterpart},
    {"GetSystemDirectory", CallFate::NoCounterpart},
    {"GetVersionEx", CallFate::NoCounterpart},
    {"RegisterHotKey", CallFate::NoCounterpart},
    {"UnregisterHotKey", CallFate::NoCounterpart},
    {"GetModuleFileName", CallFate::NoCounterpart},
    {"GetComputerName", CallFate::NoCounterpart},
    {"GetUserName", CallFate::NoCounterpart},
    {"keybd_event", CallFate::NoCounterpart},
    {"mouse_event", CallFate::NoCounterpart},
    {"SendInput", CallFate::NoCounterpart},
    {"GetDriveType", CallFate::NoCounterpart},
    {"GetDiskFreeSpace", CallFate::NoCounterpart},
    {"GetDiskFreeSpaceEx", CallFate::NoCounterpart},
    {"GetLogicalDrives", CallFate::NoCounterpart},
    {"GetVolumeInformation", CallFate::NoCounterpart},
    {"GlobalMemoryStatus", CallFate::NoCounterpart},
    {"CreateMutex", CallFate::NoCounterpart},
    {"OpenProcess", CallFate::NoCounterpart},
    {"TerminateProcess", CallFate::NoCounterpart},
    // Sounds: the program runs silent.
    {"PlaySound", CallFate::SkipTold, "le son n'est pas joué"},
    {"PlaySoundA", CallFate::SkipTold, "le son n'est pas joué"},
    {"sndPlaySound", CallFate::SkipTold, "le son n'est pas joué"},
    // The rest of MMSystem: the timer's resolution is the system's; media,
    // wave and MIDI devices have no LCL interface.
    {"timeBeginPeriod", CallFate::Skip},
    {"timeEndPeriod", CallFate::Skip},
    {"timeSetEvent", CallFate::NoCounterpart},
    {"timeKillEvent", CallFate::NoCounterpart},
    {"mciSendString", CallFate::NoCounterpart},
    {"mciSendCommand", CallFate::NoCounterpart},
    {"waveOutOpen", CallFate::NoCounterpart},
    {"waveOutGetVolume", CallFate::NoCounterpart},
    {"waveOutSetVolume", CallFate::NoCounterpart},
    {"waveOutGetNumDevs", CallFate::NoCounterpart},
    {"midiOutOpen", CallFate::NoCounterpart},
    {"midiOutShortMsg", CallFate::NoCounterpart},
    {"joyGetPos", CallFate::NoCounterpart},
    {"joyGetPosEx", CallFate::NoCounterpart},
    {"auxSetVolume", CallFate::NoCounterpart},
    {"timeGetTime", CallFate::NoCounterpart},
    {"QueryPerformanceCounter", CallFate::NoCounterpart},
    {"QueryPerformanceFrequency", CallFate::NoCounterpart},
    {"OutputDebugString", CallFate::NoCounterpart},
    {"RegOpenKeyEx", CallFate::NoCounterpart},
    {"GetPrivateProfileString", CallFate::NoCounterpart},
    {"WritePrivateProfileString", CallFate::NoCounterpart},
    // COM is set up for Windows' own components alone.
    {"CoInitialize", CallFate::Skip},
    {"CoInitializeEx", CallFate::Skip},
    {"CoUninitialize", CallFate::Skip},
    {"OleInitialize", CallFate::Skip},
    {"OleUninitialize", CallFate::Skip},
    {"Shell_NotifyIcon", CallFate::NoCounterpart},  // the LCL's TTrayIcon does it
    {"SHGetSpecialFolderPath", CallFate::NoCounterpart},
    {"SHGetFolderPath", CallFate::NoCounterpart},
    {"SHBrowseForFolder", CallFate::NoCounterpart},
    {"DragAcceptFiles", CallFate::NoCounterpart},  // the form's AllowDropFiles and OnDropFiles
    {"DragQueryFile", CallFate::NoCounterpart},
    {"CreateOleObject", CallFate::NoCounterpart},
    // Not in the LCL's LCLIntf, whose build says so.
    {"FlashWindow", CallFate::NoCounterpart},
    {"GetWindowText", CallFate::NoCounterpart},
    {"SetWindowText", CallFate::NoCounterpart},
    {"BringWindowToTop", CallFate::NoCounterpart},
    {"GetDesktopWindow", CallFate::NoCounterpart},
    {"GetWindowDC", CallFate::NoCounterpart},
    {"GetVersion", CallFate::NoCounterpart},
    {"GetTempPath", CallFate::NoCounterpart},
    {"CopyFile", CallFate::NoCounterpart},
    {"MoveFile", CallFate::NoCounterpart},
    {"CreateFile", CallFate::NoCounterpart},
    {"CloseHandle", CallFate::NoCounterpart},
    {"WaitForSingleObject", CallFate::NoCounterpart},
    {"GetSystemTime", CallFate::NoCounterpart},
    {"ExtractIcon", CallFate::NoCounterpart},
    {"ZeroMemory", CallFate::NoCounterpart},
    {"CopyMemory", CallFate::NoCounterpart},
    {"MoveMemory", CallFate::NoCounterpart},
    {"lstrlen", CallFate::NoCounterpart},
    {"GetUserDefaultLCID", CallFate::NoCounterpart},
    {"GetSystemDefaultLangID", CallFate::NoCounterpart},
    {"GetUserDefaultLangID", CallFate::NoCounterpart},
    {"SetWindowTextA", CallFate::NoCounterpart},
    {"GetWindowTextA", CallFate::NoCounterpart},
});

// Rich text: the LCL's memo holds the lines, without their formatting.
constexpr auto kLostMembers = std::to_array<LostMember>({
    {"TRichEdit", "SelAttributes", "la mise en forme du texte"},
    {"TRichEdit", "DefAttributes", "la mise en forme du texte"},
    {"TRichEdit", "Paragraph", "la mise en forme des paragraphes"},
    {"TRichEdit", "FindText", "la recherche dans le texte riche"},
    {"TRichEdit", "PlainText", "la lecture en texte brut ou RTF"},
    {"TRichEdit", "Print", "l'impression du texte riche"},
    {"TRichEdit", "PageRect", "l'impression du texte riche"},
    {"TDBRichEdit", "SelAttributes", "la mise en forme du texte"},
    {"TDBRichEdit", "Paragraph", "la mise en forme des paragraphes"},
    // Images: the LCL decodes a JPEG whole, at once, and shows a GIF's
    // first picture.
    {"TJPEGImage", "DIBNeeded", ""},
    {"TJPEGImage", "Performance", ""},
    {"TJPEGImage", "ProgressiveDisplay", ""},
    {"TJPEGImage", "Smoothing", ""},
    {"TJPEGImage", "Scale", "le décodage à échelle réduite"},
    {"TGIFImage", "Animate", "l'animation du GIF"},
    {"TGIFImage", "AnimateLoop", "l'animation du GIF"},
    {"TGIFImage", "AnimationSpeed", "l'animation du GIF"},
    // The global Application: the LCL's passes no Windows message to it,
    // and keeps its windows' order and owners itself.
    {"Application", "OnMessage", "la lecture des messages Windows"},
    {"Application", "NormalizeTopMosts", ""},
    {"Application", "RestoreTopMosts", ""},
    {"Application", "ModalPopupMode", ""},
    {"Application", "ActionUpdateDelay", ""},
    {"Application", "CreateHandle", ""},
    {"Application", "DialogHandle", "la gestion des dialogues non modaux de Windows"},
    {"Application", "DefaultFont", "la police par défaut de l'application"},
});

}  // namespace

// Asks about the class alone, where lostMember needs a member too: true as soon as one row of
// kLostMembers names it. "tjpegimage" passes over the nine rich text rows and stops at the tenth;
// "TMemo" runs through to false. The first column also holds Application, a global variable and
// not a class, so that name answers true as well. Both functions read the same rows, so false here
// means that lostMember returns null for whatever member of that class is asked for.
bool hasLostMembers(std::string_view delphiClass) {
    // There is no separate list of classes to keep in step with the rows: the first row added for
    // a class makes this function report it, and removing its last row stops that.
    for (const LostMember& row : kLostMembers) {
        // The whole name is compared, without case as in Pascal. Ancestors are not looked up: a
        // class derived from TRichEdit is not recognised under its own name, so the name passed
        // has to be the one the table lists.
        if (equalsIgnoreCase(row.delphiClass, delphiClass)) return true;
    }
    // False means only that the table has no row for the class, not that the LCL has all of its
    // members.
    return false;
}

// Finds the row of one member of one class. ("TDBRichEdit", "Paragraph") gives the row about
// paragraph formatting, while ("TDBRichEdit", "FindText") gives null although TRichEdit has a
// FindText row: rows are not inherited from one class to another. The pointer leads to an element
// of a constant table with static storage, so it stays valid for the whole run and must not be
// freed. The two names are read only during the call and need not live longer.
const LostMember* lostMember(std::string_view delphiClass, std::string_view member) {
    // Each pair of class and member stands in one row, so the order of this table does not change
    // the result; a second row for the same pair would never be reached.
    for (const LostMember& row : kLostMembers) {
        // Both names must match in the same row. By member alone, TDBRichEdit's Paragraph would
        // stop at TRichEdit's row; by class alone, every member of TRichEdit would give the
        // SelAttributes row. The loop variable has to be a reference: its address is then that of
        // the table's element, where the address of a copy would dangle after the return.
        if (equalsIgnoreCase(row.delphiClass, delphiClass) && equalsIgnoreCase(row.member, member)) return &row;
    }
    // Null is the ordinary answer for a member without a row, so a caller must test for it before
    // reading the row's fields.
    return nullptr;
}

// Looks up one identifier of Delphi source: a function, but also a type such as TMessage, a
// constant such as WM_PAINT or a variable such as ReportMemoryLeaksOnShutdown. "wm_paint" gives
// the Rename row that leads to LM_PAINT, and "ShellExecuteW" an OpenDocument row. The name must
// come bare: "Windows.Beep", with its unit in front, matches no row. As with lostMember, the
// pointer leads into a static table, stays valid for the whole run and is not the caller's to
// free.
const WindowsCall* findWindowsCall(std::string_view name) {
    // The first match wins, so for a name that stands in two rows the earlier one decides:
    // timeGetTime gives the Rename to GetTickCount and OutputDebugString gives Skip. Sorting or
    // regrouping the table could change those answers. The scan is linear, and a name without a
    // row is the longest case, since it is compared with every row.
    for (const WindowsCall& row : kCalls) {
        // Names are compared whole, never by prefix, which is why variants ending in A or W need
        // rows of their own: SetWindowTextA is found through its own row and not that of
        // SetWindowText, and GetWindowTextW, which has none, gives null. Case is ignored because
        // Pascal ignores it: MESSAGEBEEP in a source is the same function as MessageBeep.
        if (equalsIgnoreCase(row.name, name)) return &row;
    }
    // Null covers two cases that are not told apart here: a function LCLIntf keeps under its own
    // name, such as SendMessage, and a name the table does not know, such as a procedure of the
    // project itself. It is therefore no proof that the name exists on Linux. A call known to have
    // no equivalent does have a row, as FlashWindow has with NoCounterpart.
    return nullptr;
}

}  // namespace porter::lazarus
