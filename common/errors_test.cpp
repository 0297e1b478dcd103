#include "common/errors.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace porter {
namespace {

// Every error the tools print has one shape; users and editors read the place
// from it ("path:line:column: message", as compilers write it).
TEST(Errors, OneWordingForEveryPlace) {
    struct Case {
        const char* name;
        FileError error;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"line and column", FileError("dir/Form1.dfm", 812, "fin de fichier avant « end »", 7),
         "dir/Form1.dfm:812:7: fin de fichier avant « end »"},
        {"line", FileError("Form1.dfm", 812, "pas de ligne « end » fermant le bloc ouvert ici"),
         "Form1.dfm:812: pas de ligne « end » fermant le bloc ouvert ici"},
        {"file alone", FileError("Unit1.pas", "lecture impossible : Permission denied"),
         "Unit1.pas: lecture impossible : Permission denied"},
        {"a column without a line is no place", FileError("Unit1.pas", 0, "m", 7), "Unit1.pas: m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(c.error.what()), c.text) << c.name;
        EXPECT_EQ(formatError(c.error.path(), c.error.line(), c.error.column(), c.error.message()), c.text) << c.name;
    }
    EXPECT_EQ(FileError("F.dfm", 3, "m", 4).message(), "m");
}

// A rule knows no file: its text is the message alone, its line a line of the
// list, which whoever ran it turns into a place in the file.
TEST(Errors, RuleErrorCarriesItsLineApart) {
    const RuleError e(12, "pas de ligne « end » fermant le bloc ouvert ici");
    EXPECT_EQ(e.line(), 12);
    EXPECT_EQ(std::string(e.what()), "pas de ligne « end » fermant le bloc ouvert ici");
    EXPECT_EQ(std::string(ListIndexError(3).what()), "List index (3) out of bounds");
}

}  // namespace
}  // namespace porter
