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
