/*
 * Feeds single lines to ConvertitLigneDFMPas and compares the whole line afterwards, so
 * indentation, button name and semicolon must survive the class change.
 */
#include "migrator/button_classes.h"

#include <gtest/gtest.h>

#include <string>

#include "common/host.h"
#include "migrator/migration_engine.h"
#include "testing/recording_host.h"

namespace porter::migrator {
namespace {

struct Case {
    const char* name;
    std::string line;
    std::string expected;
};

// The rule on one line. The chains that end with it (a Pascal source, a form
// file) are checked in pascal_migration_test.cpp and form_migration_test.cpp.
TEST(ButtonClasses, ClassChosenByTheButtonsName) {
    // Order matters where a name matches two rows: bt_insert_quit holds "_quit" and "_insert", and
    // once the earlier row has written TFWQuit, the later one finds no TJvXPButton left to
    // replace. Likewise bt_intot matches "intot" before "bt_in".
    const Case cases[] = {
        {"quit button", "    bt_quitter: TJvXPButton;", "    bt_quitter: TFWQuit;"},
        {"class name in other case", "bt_Ok: TJVXPBUTTON;", "bt_Ok: TFWOK;"},
        {"earlier row decides", "bt_insert_quit: TJvXPButton;", "bt_insert_quit: TFWQuit;"},
        {"all-in before select-in", "bt_intot: TJvXPButton;", "bt_intot: TFWInAll;"},
        {"select out", "bt_outils: TJvXPButton;", "bt_outils: TFWOutSelect;"},
        {"cancel by any fragment", "bt_abandon: TJvXPButton;", "bt_abandon: TFWCancel;"},
        {"print", "bt_imprimer: TJvXPButton;", "bt_imprimer: TFWPrint;"},
        {"no class name on the line", "bt_annuler.Caption := 'x';", "bt_annuler.Caption := 'x';"},
        {"no fragment", "bt_valider: TJvXPButton;", "bt_valider: TJvXPButton;"},
    };
    RecordingHost host;
    const MigrationEngine engine(host);
    for (const Case& c : cases) {
        // The engine edits its argument in place and the table is const, so each case works on a
        // copy.
        std::string line = c.line;
        engine.ConvertitLigneDFMPas(line);
        // EXPECT lets the remaining cases run after a mismatch; the name tells which one failed.
        EXPECT_EQ(line, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace porter::migrator
