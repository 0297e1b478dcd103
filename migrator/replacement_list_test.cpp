#include "migrator/replacement_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace porter::migrator {
namespace {

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

// Outcomes of the list alone; each is checked through the fast form and the
// plain row-by-row form, so a row out of order or a skipped row shows in both.
const std::vector<Case> kCases = {
    {"lower case old text", "tadotable", "TZQuery"},
    {"upper case old text", "TADOTABLE", "TZQuery"},
    {"grid from dbgrid", "TDBGrid", "TExtDBGrid"},
    {"grid from fw grid", "TFWDBGrid", "TExtDBGrid"},
    {"grid from rx grid", "TExRxDBGrid", "TExtDBGrid"},
    {"new grid survives its own row", "TExtDBGrid", "TExtDBGrid"},
    {"old page control", "TQVPageControl", "TPageControl"},
    {"ext page control", "TExtPageControl", "TPageControl"},
    {"buttons through two rows", "TdxButtons", "TJvXpButton"},
    {"set labels kept", "fb_SetLabels", "fb_SetLabels"},
    {"set fw labels", "fb_SetFWLabels", "fb_SetLabels"},
    {"label", "TLabel", "TFWLabel"},
    {"labeled edit inside a word", "TLabeledEdit", "TFWLabeledEdit"},
    {"parameters inside a word", "MyParameters", "MyParams"},
    {"ado connection class kept", "TADOConnection", "TADOConnection"},
    {"ado connection name", "ADOConnection1", "Connection1"},
    {"connection class", "TConnection", "TADOConnection"},
    {"windows unit", "uses Windows, SysUtils;", "uses LCLType, SysUtils;"},
    {"key units with prefix", "DataSourceKeyUnits", "DataKeyUnit"},
    {"key units", "DataKeyUnits", "DataFieldUnit"},
    {"owner table loses comma", "DataSourceOwnerTable, ", "DataTableOwner "},
    {"owner table assignment", "DataSourceOwnerTable :=", "DataTableOwner :="},
    {"souris2 out of a list", "uses Forms, gt_gestionSouris2, Dialogs;", "uses Forms, Dialogs;"},
    {"edit2 before edit", "uses Forms, gt_gestionEdit2;", "uses Forms;"},
    {"edit without blank", "uses Forms,gt_gestionEdit;", "uses Forms;"},
    {"first of its list stays", "uses gt_gestionSouris, Forms;", "uses gt_gestionSouris, Forms;"},
    {"created by", "// Cr?? par moi", "// Cr\xE9\xE9 par moi"},
    {"modified", "Modifi? le", "Modifi\xE9 le"},
    {"question marks are plain", "Cree par", "Cree par"},
    {"navigate button removed", "b: TAdvNavigateBtn;", "b: ;"},
    {"outside text keeps its case", "xX tadoquery Yy", "xX TZQuery Yy"},
    {"several per line", "TADOQuery TADOTable adoq_a adot_b", "TZQuery TZQuery zq_a zq_b"},
    {"new text not rescanned", "DBOnLocate", "DataOnLocate"},
    {"bytes no row touches", std::string("\xC9t\xE9\0\r\n", 6) + "x", std::string("\xC9t\xE9\0\r\n", 6) + "x"},
    {"empty", "", ""},
};

TEST(ReplacementList, TableOfCases) {
    for (const Case& c : kCases) {
        std::string fast = c.input;
        applyReplacementList(fast);
        EXPECT_EQ(fast, c.expected) << c.name;
        std::string plain = c.input;
        applyReplacementListRowByRow(plain);
        EXPECT_EQ(plain, c.expected) << c.name;
    }
}

// The fast form skips rows it has proved cannot match and re-examines only the
// neighbourhood of what a row wrote. Texts made of old texts, new texts and
// their halves, in random letter case and glued together, make later rows'
// old texts appear across what earlier rows wrote and across the gaps that
// removed text leaves; the fast form must agree with the plain form on all.
TEST(ReplacementList, FastFormAgreesWithRowByRow) {
    std::vector<std::string> pieces = {" ", "\n", ",", ", ", "T", "t", "x", "2", "?", "\xE9"};
    for (const Substitution& row : kReplacementList) {
        const std::string oldText(row.oldText);
        const std::string newText(row.newText);
        pieces.push_back(oldText);
        if (!newText.empty()) pieces.push_back(newText);
        pieces.push_back(oldText.substr(0, oldText.size() / 2));
        pieces.push_back(oldText.substr(oldText.size() / 2));
    }
    std::mt19937 random(20240601);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 40);
    std::bernoulli_distribution flip(0.2);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            std::string piece = pieces[pick(random)];
            for (char& ch : piece) {
                if (flip(random)) ch = static_cast<char>(std::isupper(static_cast<unsigned char>(ch))
                                                             ? std::tolower(static_cast<unsigned char>(ch))
                                                             : std::toupper(static_cast<unsigned char>(ch)));
            }
            text += piece;
        }
        std::string fast = text;
        applyReplacementList(fast);
        std::string plain = text;
        applyReplacementListRowByRow(plain);
        ASSERT_EQ(fast, plain) << "input: " << text;
    }
}

// A chain where the only occurrence of a later row's old text is made by an
// earlier row's new text joined to the text after it.
TEST(ReplacementList, OccurrenceMadeAcrossAReplacement) {
    // Row 5 writes "JvXpButton"; followed by "s" it is row 6's "JvXpButtons".
    std::string text = "TdxButtons";
    applyReplacementList(text);
    EXPECT_EQ(text, "TJvXpButton");
    // Row 38 removes its text, joining "TLa" and "bel" into row 46's old text.
    text = "TLaTAdvNavigateBtnbel";
    applyReplacementList(text);
    EXPECT_EQ(text, "TFWLabel");
}

}  // namespace
}  // namespace porter::migrator
