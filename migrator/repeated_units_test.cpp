#include "migrator/repeated_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "migrator/test_support.h"

namespace porter::migrator {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> input;
    std::vector<std::string> expected;
};

// Through the whole chain of a Pascal source, as a unit of the old set would
// go, then once more, which must change nothing.
const std::vector<Case> kCases = {
    {"renamed unit already in the clause", {"uses ADODB, Forms, ZDataset;"}, {"uses ZDataset, Forms;"}},
    {"renamed unit after the new one", {"uses ZDataset, DB, ADODB;"}, {"uses ZDataset, DB;"}},
    {"one entry per line, trailing commas",
     {"uses", "  ZDataset,", "  Forms,", "  ADODB,", "  DB;"},
     {"uses", "  ZDataset,", "  Forms,", "  DB;"}},
    {"leading commas", {"uses", "    ZDataset", "  , ADODB", "  , Forms;"}, {"uses", "    ZDataset", "  , Forms;"}},
    {"implementation repeats the interface's unit",
     {"interface", "uses ZDataset, Forms;", "implementation", "uses ADODB, Dialogs;"},
     {"interface", "uses ZDataset, Forms;", "implementation", "uses Dialogs;"}},
    {"implementation clause holding only such a unit",
     {"interface", "uses ZDataset;", "implementation", "uses ADODB;", "end."},
     {"interface", "uses ZDataset;", "implementation", "end."}},
    {"branches of a conditional are different clauses",
     {"uses {$IFDEF FPC} ZDataset {$ELSE} ADODB {$ENDIF}, Forms;"},
     {"uses {$IFDEF FPC} ZDataset {$ELSE} ZDataset {$ENDIF}, Forms;"}},
    {"names in comments are not entries, and stay", {"uses ZDataset, { ZDataset, } Forms, {old} ADODB;"},
     {"uses ZDataset, { ZDataset, } Forms {old} ;"}},
    {"a program's clause", {"program P;", "uses ADODB, ZDataset;", "begin", "end."},
     {"program P;", "uses ZDataset;", "begin", "end."}},
    {"dotted names and file names", {"uses Data.Win.ADODB, Unit1 in 'Unit1.pas', ADODB in 'a.pas', ZDataset;"},
     {"uses Data.Win.ZDataset, Unit1 in 'Unit1.pas', ZDataset in 'a.pas';"}},
};

TEST(RepeatedUnits, TableOfCases) {
    for (const Case& c : kCases) {
        const std::vector<std::string> once = testing::migrateLines(c.input, false);
        EXPECT_EQ(once, c.expected) << c.name;
        EXPECT_EQ(testing::migrateLines(once, false), once) << c.name << " (migrated again)";
    }
}

}  // namespace
}  // namespace porter::migrator
