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
    {"GetLastError", CallFate::Rename, "GetLastOSError"},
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
    {"WM_SETFOCUS", CallFate::Rename, "LM_SETFOCUS"},
    {"WM_KILLFOCUS", CallFate::Rename, "LM_KILLFOCUS"},
    {"MessageBeep", CallFate::NoCounterpart},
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
    {"PlaySound", CallFate::NoCounterpart},
    {"sndPlaySound", CallFate::NoCounterpart},
    {"timeGetTime", CallFate::NoCounterpart},
    {"QueryPerformanceCounter", CallFate::NoCounterpart},
    {"QueryPerformanceFrequency", CallFate::NoCounterpart},
    {"OutputDebugString", CallFate::NoCounterpart},
    {"RegOpenKeyEx", CallFate::NoCounterpart},
    {"GetPrivateProfileString", CallFate::NoCounterpart},
    {"WritePrivateProfileString", CallFate::NoCounterpart},
    {"CoInitialize", CallFate::NoCounterpart},
    {"CreateOleObject", CallFate::NoCounterpart},
});

}  // namespace

const WindowsCall* findWindowsCall(std::string_view name) {
    for (const WindowsCall& row : kCalls) {
        if (equalsIgnoreCase(row.name, name)) return &row;
    }
    return nullptr;
}

}  // namespace porter::lazarus
