#include "migrator/replacement_list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "common/text_ops.h"

namespace porter::migrator {
namespace {

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

// Outcomes of the list alone; each is checked through the one-read form and the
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
    // A class row takes whole class names only; the label row the names that
    // start with its class name.
    {"class ending with an old class name", "g: TSoftDBGrid; e: TcxDBEdit;", "g: TSoftDBGrid; e: TcxDBEdit;"},
    {"class holding an old class name", "TMyTDBGridEh TDBGrid2", "TMyTDBGridEh TDBGrid2"},
    {"class names beside symbols", "(TDBGrid),TDBEdit.Create", "(TExtDBGrid),TFWDBEdit.Create"},
    {"label family only from the start", "TLabeledEdit MyTLabel", "TFWLabeledEdit MyTLabel"},
    {"query class qualified by its unit", "ADODB.TADOQuery", "ZDataset.TZQuery"},
    {"unit rows take whole unit names", "uses ADODB_TLB, MyADODB; f(rmQuantizeWindows, 1);",
     "uses ADODB_TLB, MyADODB; f(rmQuantizeWindows, 1);"},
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
        applySubstitutions(plain, replacementList());
        EXPECT_EQ(plain, c.expected) << c.name;
        std::string again = c.expected;
        applyReplacementList(again);
        EXPECT_EQ(again, c.expected) << c.name << " (applied again)";
    }
}

// Texts made of old texts, new texts and their halves, in random letter case
// and glued together: later rows' old texts appear across what earlier rows
// wrote and across the gaps that removed text leaves.
class RandomTexts {
public:
    RandomTexts() {
        pieces_ = {" ", "\n", "\r\n", ",", ", ", "T", "t", "x", "2", "?", "\xE9"};
        for (const Substitution& row : replacementList()) {
            const std::string oldText(row.oldText);
            const std::string newText(row.newText);
            pieces_.push_back(oldText);
            if (!newText.empty()) pieces_.push_back(newText);
            pieces_.push_back(oldText.substr(0, oldText.size() / 2));
            pieces_.push_back(oldText.substr(oldText.size() / 2));
        }
    }
    std::string next(int pieceCount) {
        std::uniform_int_distribution<std::size_t> pick(0, pieces_.size() - 1);
        std::bernoulli_distribution flip(0.2);
        std::string text;
        for (int i = 0; i < pieceCount; ++i) {
            std::string piece = pieces_[pick(random_)];
            for (char& ch : piece) {
                const auto u = static_cast<unsigned char>(ch);
                if (flip(random_)) ch = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
            }
            text += piece;
        }
        return text;
    }
    int length(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::vector<std::string> pieces_;
    std::mt19937 random_{20240601};
};

// The fast form skips rows it has proved cannot match, re-examines only the
// neighbourhood of what a row wrote, and works on one line at a time; it must
// agree with the plain form on every text.
TEST(ReplacementList, FastFormAgreesWithRowByRow) {
    RandomTexts texts;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = texts.next(texts.length(1, 40));
        std::string fast = text;
        applyReplacementList(fast);
        std::string plain = text;
        applySubstitutions(plain, replacementList());
        ASSERT_EQ(fast, plain) << "input: " << text;
    }
    // Long texts of many lines, one of them with a single very long line.
    std::vector<std::string> longTexts;
    for (int round = 0; round < 6; ++round) longTexts.push_back(texts.next(6000));
    std::string oneLine;
    while (oneLine.size() < 40000) oneLine += "TLabel TDBGrid TAdvNavigateBtn adoq_ ";
    longTexts.push_back(texts.next(50) + oneLine + texts.next(3000));
    for (const std::string& text : longTexts) {
        std::string fast = text;
        applyReplacementList(fast);
        std::string plain = text;
        applySubstitutions(plain, replacementList());
        ASSERT_EQ(fast, plain);
    }
}

// A chain where the only occurrence of a later row's old text is made by an
// earlier row's new text joined to the text after it.
TEST(ReplacementList, OccurrenceMadeAcrossAReplacement) {
    // Row 5 writes "JvXpButton"; followed by "s" it is row 6's "JvXpButtons".
    std::string text = "TdxButtons";
    applyReplacementList(text);
    EXPECT_EQ(text, "TJvXpButton");
    // Row 105 removes its text, joining "BeforeDico" and "Create" into row
    // 109's old text.
    text = "BeforeDico, gt_gestionEditCreate";
    applyReplacementList(text);
    EXPECT_EQ(text, "BeforeCreate");
}

}  // namespace
}  // namespace porter::migrator
