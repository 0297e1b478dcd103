// The button classes, chosen by the button's name: the rows, the rule applied
// to one line, and the pass over a file's lines.

#include "migrator/button_classes.h"

#include <array>
#include <string>
#include <string_view>

#include "common/text_ops.h"
#include "migrator/migration_engine.h"

namespace porter::migrator {
namespace {

struct ButtonRow {
    std::array<std::string_view, 3> fragments;  // lower case; unused ones empty
    std::string_view className;
};

// The first row whose fragment occurs in the button's name decides, so a name
// holding two fragments gets the earlier row's class ("bt_insert_quit" quits).
constexpr std::array<ButtonRow, 13> kButtonRows{{
    {{"_ferme"}, "TFWClose"},
    {{"_quit"}, "TFWQuit"},
    {{"_copie"}, "TFWCopy"},
    {{"_aperc"}, "TFWPreview"},
    {{"bt_enr", "bt_ok"}, "TFWOK"},
    {{"_init"}, "TFWInit"},
    {{"_insert"}, "TFWInsert"},
    // Before the select rows, whose fragments are part of these.
    {{"in_total", "intot"}, "TFWInAll"},
    {{"out_total", "outtot"}, "TFWOutAll"},
    {{"bt_in"}, "TFWInSelect"},
    {{"bt_out"}, "TFWOutSelect"},
    {{"_annul", "_aband", "_cancel"}, "TFWCancel"},
    {{"_imprim", "_print"}, "TFWPrint"},
}};

constexpr std::string_view kGenericButton = "TJvXPButton";


}  // namespace

void MigrationEngine::ConvertitLigneDFMPas(std::string& AS_LIGNE) const {
    if (!contains(AS_LIGNE, kGenericButton, Case::Ignore)) return;
    // Every test looks at the line as it came, not as the rows change it.
    const std::string lower = lowerAscii(AS_LIGNE);
    for (const ButtonRow& row : kButtonRows) {
        for (const std::string_view fragment : row.fragments) {
            if (!fragment.empty() && lower.find(fragment) != std::string::npos) {
                replaceFirst(AS_LIGNE, kGenericButton, row.className, Case::Ignore);
                break;
            }
        }
    }
}

void findButtonLines(MigratingFile& file) {
    // The "J" is far rarer in sources than the "T".
    file.buttonLines = linesHolding(file.text, kGenericButton, Case::Ignore, 1);
}

void chooseButtonClasses(MigratingFile& file) {
    TStringList& lines = file.lines;
    TextLines::Pass pass(file.origins, file.buttonLines);
    for (int i = 0; i < lines.count(); ++i) {
        file.host.processMessages();
        // Only a line naming the generic class can change; the others are not
        // even read.
        if (!pass.mayHold(i)) continue;
        const std::string& current = lines.get(i);
        if (!contains(current, kGenericButton, Case::Ignore)) continue;
        std::string line = current;
        file.engine.ConvertitLigneDFMPas(line);
        lines.put(i, std::move(line));
    }
}

}  // namespace porter::migrator
