#include "lazarus/uses_mapping.h"

#include <array>

#include "common/text_ops.h"
#include "lazarus/support_units.h"

namespace porter::lazarus {
namespace {

// Scopes Delphi puts before its own units' names.
constexpr auto kScopes = std::to_array<std::string_view>({
    "System.", "Vcl.", "Winapi.", "Data.", "Xml.", "Soap.", "Web.", "Datasnap.", "Bde.", "Vcl.Imaging.",
    "System.Win.", "Data.Win.", "Vcl.Touch.", "Vcl.Samples.", "Vcl.Shell.",
});

// Dotted names that are units of their own in Free Pascal, or whose plain
// name would mislead.
struct ScopedRow {
    std::string_view delphi;
    std::string_view plain;
};
constexpr auto kScopedNames = std::to_array<ScopedRow>({
    {"System.Generics.Collections", "Generics.Collections"},
    {"System.Generics.Defaults", "Generics.Defaults"},
    {"System.UITypes", "System.UITypes"},
    {"System.Rtti", "Rtti"},
    {"System.Character", "Character"},
    {"System.NetEncoding", "System.NetEncoding"},
});

struct UnitRow {
    std::string_view delphi;
    UnitFate fate;
    std::string_view fpc;      // comma-separated, for Replaced
    std::string_view package;  // required by the project once the unit is used
};

// Looked up without regard to case, first row that matches. Units Free Pascal
// or the LCL has under the same name are listed so that any other unit not
// found in the project can be told to the user.
constexpr auto kUnits = std::to_array<UnitRow>({
    // The Windows API: the LCL's portable subset.
    {"Windows", UnitFate::Replaced, "LCLIntf,LCLType", ""},
    {"Messages", UnitFate::Replaced, "LMessages", ""},
    {"ShellAPI", UnitFate::Replaced, "LCLIntf", ""},  // ShellExecute becomes OpenDocument
    {"UITypes", UnitFate::Replaced, "System.UITypes", ""},
    {"Mask", UnitFate::Replaced, "MaskEdit", ""},
    {"DBTables", UnitFate::Replaced, "BufDataset", ""},
    {"DBClient", UnitFate::Replaced, "BufDataset", ""},
    {"Printers", UnitFate::Same, "", "Printer4Lazarus"},
    // Units whose content the LCL holds elsewhere, or that only tune Windows.
    {"System", UnitFate::Dropped, "", ""},  // always there; named, a duplicate identifier for FPC
    {"XPMan", UnitFate::Dropped, "", ""},
    {"jpeg", UnitFate::Dropped, "", ""},
    {"pngimage", UnitFate::Dropped, "", ""},
    {"GIFImg", UnitFate::Dropped, "", ""},
    {"ImageList", UnitFate::Dropped, "", ""},
    {"Actions", UnitFate::Dropped, "", ""},
    {"CommCtrl", UnitFate::Dropped, "", ""},
    {"ShlObj", UnitFate::Dropped, "", ""},
    {"Consts", UnitFate::Dropped, "", ""},
    {"MidasLib", UnitFate::Dropped, "", ""},
    {"Provider", UnitFate::Dropped, "", ""},
    {"Themes", UnitFate::Same, "", ""},
    {"Styles", UnitFate::Dropped, "", ""},
    {"AppEvnts", UnitFate::Replaced, "Forms", ""},  // TApplicationEvents is in Forms
    {"ExtActns", UnitFate::Replaced, "StdActns", ""},
    // Units of the Win 3.1 and Samples pages: the form step gives their
    // controls the nearest LCL class and adds its unit (TGauge becomes a
    // TProgressBar of ComCtrls), or names the class it cannot give.
    {"Outline", UnitFate::Dropped, "", ""},  // not Free Vision's unit of that name
    {"Gauges", UnitFate::Dropped, "", ""},
    {"Tabs", UnitFate::Dropped, "", ""},
    {"DockTabSet", UnitFate::Dropped, "", ""},
    // Windows alone has these.
    // Its calls are each replaced or told (windows_calls.cpp).
    {"MMSystem", UnitFate::Dropped, "", ""},
    {"ActiveX", UnitFate::Missing, "", ""},
    {"ComObj", UnitFate::Missing, "", ""},
    {"OleCtrls", UnitFate::Missing, "", ""},
    {"OleServer", UnitFate::Missing, "", ""},
    {"ADODB", UnitFate::Missing, "", ""},
    {"SHDocVw", UnitFate::Missing, "", ""},
    {"WinXCtrls", UnitFate::Missing, "", ""},
    {"WinXPanels", UnitFate::Missing, "", ""},
    {"WinXCalendars", UnitFate::Missing, "", ""},
    {"WinSock", UnitFate::Missing, "", ""},
    {"Winsock2", UnitFate::Missing, "", ""},
    {"Edge", UnitFate::Missing, "", ""},
    {"TlHelp32", UnitFate::Missing, "", ""},
    {"PsAPI", UnitFate::Missing, "", ""},
    {"Sensors", UnitFate::Missing, "", ""},
    {"Notification", UnitFate::Missing, "", ""},
    {"TitleBarCtrls", UnitFate::Missing, "", ""},
    {"WinXPickers", UnitFate::Missing, "", ""},
    {"GestureMgr", UnitFate::Missing, "", ""},
    {"Gestures", UnitFate::Missing, "", ""},
    {"TaskbarCore", UnitFate::Missing, "", ""},
    {"Taskbar", UnitFate::Missing, "", ""},
    {"ShareContract", UnitFate::Missing, "", ""},
    {"WebView2", UnitFate::Missing, "", ""},
    {"ImageHlp", UnitFate::Missing, "", ""},
    {"MPlayer", UnitFate::Missing, "", ""},
    {"Sharing", UnitFate::Missing, "", ""},
    // Data access the LCL does otherwise: the forms' components become
    // SQLdb and BufDataset ones, whose units the form step adds.
    {"BDE", UnitFate::Missing, "", ""},
    {"DBXpress", UnitFate::Missing, "", ""},
    {"SqlExpr", UnitFate::Missing, "", ""},
    {"DBLocal", UnitFate::Missing, "", ""},
    {"SimpleDS", UnitFate::Missing, "", ""},
    {"MConnect", UnitFate::Missing, "", ""},
    {"Midas", UnitFate::Missing, "", ""},
    {"DBCGrids", UnitFate::Missing, "", ""},
    {"IBDatabase", UnitFate::Missing, "", ""},
    {"IBTable", UnitFate::Missing, "", ""},
    {"IBQuery", UnitFate::Missing, "", ""},
    {"IBCustomDataSet", UnitFate::Missing, "", ""},
    {"mxgrid", UnitFate::Missing, "", ""},
    {"mxDB", UnitFate::Missing, "", ""},
    {"mxstore", UnitFate::Missing, "", ""},
    {"mxpivsrc", UnitFate::Missing, "", ""},
    // Windows' Internet, printing, theme and screen API.
    {"WinInet", UnitFate::Missing, "", ""},
    {"WinSpool", UnitFate::Missing, "", ""},
    {"UxTheme", UnitFate::Missing, "", ""},
    {"DwmApi", UnitFate::Missing, "", ""},
    {"MultiMon", UnitFate::Missing, "", ""},
    {"CommDlg", UnitFate::Missing, "", ""},
    // Delphi's XML documents (Free Pascal's DOM is another interface).
    {"XMLDoc", UnitFate::Missing, "", ""},
    {"XMLIntf", UnitFate::Missing, "", ""},
    {"xmldom", UnitFate::Missing, "", ""},
    {"msxmldom", UnitFate::Missing, "", ""},
    {"AxCtrls", UnitFate::Missing, "", ""},
    {"OleCtnrs", UnitFate::Missing, "", ""},
    // The action manager and its bars, the button groups.
    {"ActnMan", UnitFate::Missing, "", ""},
    {"ActnCtrls", UnitFate::Missing, "", ""},
    {"ActnMenus", UnitFate::Missing, "", ""},
    {"XPStyleActnCtrls", UnitFate::Missing, "", ""},
    {"StdStyleActnCtrls", UnitFate::Missing, "", ""},
    {"PlatformDefaultStyleActnCtrls", UnitFate::Missing, "", ""},
    {"ButtonGroup", UnitFate::Missing, "", ""},
    {"CategoryButtons", UnitFate::Missing, "", ""},
    // Later RTL units Free Pascal 3.2 lacks, or has under another interface.
    {"Threading", UnitFate::Missing, "", ""},
    {"Diagnostics", UnitFate::Missing, "", ""},
    {"JSON", UnitFate::Missing, "", ""},
    {"Zip", UnitFate::Missing, "", ""},
    {"RegularExpressions", UnitFate::Missing, "", ""},
    {"Hash", UnitFate::Missing, "", ""},
    // COM servers and their type libraries.
    {"ComServ", UnitFate::Missing, "", ""},
    {"VCLCom", UnitFate::Missing, "", ""},
    {"StdVCL", UnitFate::Missing, "", ""},
    {"DataBkr", UnitFate::Missing, "", ""},
    // The same unit under the same name.
    {"SysUtils", UnitFate::Same, "", ""},
    {"Classes", UnitFate::Same, "", ""},
    {"Variants", UnitFate::Same, "", ""},
    {"Types", UnitFate::Same, "", ""},
    {"Math", UnitFate::Same, "", ""},
    {"StrUtils", UnitFate::Same, "", ""},
    {"DateUtils", UnitFate::Same, "", ""},
    {"IniFiles", UnitFate::Same, "", ""},
    {"Registry", UnitFate::Same, "", ""},
    {"Contnrs", UnitFate::Same, "", ""},
    {"SyncObjs", UnitFate::Same, "", ""},
    {"TypInfo", UnitFate::Same, "", ""},
    {"Masks", UnitFate::Same, "", ""},
    {"ZLib", UnitFate::Replaced, "ZStream", ""},
    {"Rtti", UnitFate::Same, "", ""},
    {"Character", UnitFate::Same, "", ""},
    {"Generics.Collections", UnitFate::Same, "", ""},
    {"Generics.Defaults", UnitFate::Same, "", ""},
    {"System.UITypes", UnitFate::Same, "", ""},
    {"System.NetEncoding", UnitFate::Same, "", ""},
    {"DB", UnitFate::Same, "", ""},
    {"BufDataset", UnitFate::Same, "", ""},
    {"FmtBcd", UnitFate::Same, "", ""},
    {"Graphics", UnitFate::Same, "", ""},
    {"Controls", UnitFate::Same, "", ""},
    {"Forms", UnitFate::Same, "", ""},
    {"Dialogs", UnitFate::Same, "", ""},
    {"StdCtrls", UnitFate::Same, "", ""},
    {"ExtCtrls", UnitFate::Same, "", ""},
    {"ComCtrls", UnitFate::Same, "", ""},
    {"Buttons", UnitFate::Same, "", ""},
    {"Menus", UnitFate::Same, "", ""},
    {"Grids", UnitFate::Same, "", ""},
    {"DBGrids", UnitFate::Same, "", ""},
    {"DBCtrls", UnitFate::Same, "", ""},
    {"ActnList", UnitFate::Same, "", ""},
    {"StdActns", UnitFate::Same, "", ""},
    {"DBActns", UnitFate::Same, "", ""},
    {"CheckLst", UnitFate::Same, "", ""},
    {"Clipbrd", UnitFate::Same, "", ""},
    {"ExtDlgs", UnitFate::Same, "", ""},
    {"FileCtrl", UnitFate::Same, "", ""},
    {"ImgList", UnitFate::Same, "", ""},
    {"ToolWin", UnitFate::Same, "", ""},
    {"Spin", UnitFate::Same, "", ""},
    {"ValEdit", UnitFate::Same, "", ""},
    {"Calendar", UnitFate::Same, "", ""},
    {"MaskEdit", UnitFate::Same, "", ""},
    {"GraphUtil", UnitFate::Same, "", ""},
    {"ComboEx", UnitFate::Same, "", ""},
    {"Interfaces", UnitFate::Same, "", ""},
    {"LCLIntf", UnitFate::Same, "", ""},
    {"LCLType", UnitFate::Same, "", ""},
});

std::vector<std::string> splitCommas(std::string_view list) {
    std::vector<std::string> out;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        out.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string plainUnitName(std::string_view name) {
    for (const ScopedRow& row : kScopedNames) {
        if (equalsIgnoreCase(name, row.delphi)) return std::string(row.plain);
    }
    // The longest scope first: Vcl.Imaging.jpeg is jpeg, not Imaging.jpeg.
    std::size_t longest = 0;
    for (std::string_view scope : kScopes) {
        if (scope.size() > longest && startsWithIgnoreCase(name, scope) && name.size() > scope.size()) longest = scope.size();
    }
    return std::string(name.substr(longest));
}

std::optional<UnitMapping> mapDelphiUnit(std::string_view name) {
    // FireDAC's many units: its components become SQLdb ones.
    if (startsWithIgnoreCase(name, "FireDAC.")) return UnitMapping{UnitFate::Missing, {}, ""};
    const std::string plain = plainUnitName(name);
    if (const SupportUnit* support = supportUnitFor(plain))
        return UnitMapping{UnitFate::Replaced, {std::string(support->unit)}, ""};
    for (const UnitRow& row : kUnits) {
        if (!equalsIgnoreCase(plain, row.delphi)) continue;
        UnitMapping mapping{row.fate, {}, std::string(row.package)};
        switch (row.fate) {
            case UnitFate::Same:
                mapping.units = {plain};
                if (plain != name) mapping.fate = UnitFate::Replaced;
                break;
            case UnitFate::Replaced:
                mapping.units = splitCommas(row.fpc);
                break;
            case UnitFate::Dropped:
            case UnitFate::Missing:
                break;
        }
        return mapping;
    }
    return std::nullopt;
}

}  // namespace porter::lazarus
