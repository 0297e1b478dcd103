// Runs the built porter-cli form-text and check on small trees of form files.

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "forms/binary_form.h"
#include "forms/form_text_parser.h"

namespace fs = std::filesystem;

namespace {

using porter::cli_test::CliRun;
using porter::cli_test::slurp;

class FormCommandsTest : public porter::cli_test::CliTreeTest {
protected:
    // Every entry of the tree with its bytes: check changes nothing, not even
    // by leaving a temporary file.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root())) {
            files[e.path().string()] = e.is_regular_file() ? slurp(e.path()) : "";
        }
        return files;
    }
};

const std::string kForm =
    "object Form1: TForm1\r\n"
    "  Caption = 'Fen\xeatre'\r\n"
    "  object Button1: TButton\r\n"
    "    Left = 8\r\n"
    "  end\r\n"
    "end\r\n";
// The text Delphi writes for kForm's binary stream.
const std::string kFormText =
    "object Form1: TForm1\r\n"
    "  Caption = 'Fen'#234'tre'\r\n"
    "  object Button1: TButton\r\n"
    "    Left = 8\r\n"
    "  end\r\n"
    "end\r\n";
// A stream cut short in the middle of the form's name.
const std::string kDamaged("TPF0\x06TForm1\x05" "Fo", 14);
const std::string kDamagedWhy =
    "octet 11 : flux tronqué : nom de composant incomplet (5 octets attendus, 2 restants)";

std::string binaryOf(const std::string& text) {
    return porter::forms::writeBinaryForm(porter::forms::parseFormText(text, "F.dfm"));
}

std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Each binary form is replaced by its text; a text form is left and said so;
// a damaged stream is named with its byte offset, left as it was, and makes the
// status 1 while the other files are still done.
TEST_F(FormCommandsTest, FormTextWritesBinaryFormsAsText) {
    put("Bin.dfm", binaryOf(kForm));
    put("Text.dfm", kForm);
    put("Damaged.dfm", kDamaged);
    put("After.dfm", binaryOf(kForm));
    const CliRun run = cli({"form-text", "Bin.dfm", "Text.dfm", "Damaged.dfm", "After.dfm"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(get("Bin.dfm"), kFormText);
    EXPECT_EQ(get("Text.dfm"), kForm);
    EXPECT_EQ(get("Damaged.dfm"), kDamaged);
    EXPECT_EQ(get("After.dfm"), kFormText);
    EXPECT_EQ(run.out,
              "  - Fichier Bin.dfm écrit en texte...\n"
              "  - Fichier Text.dfm déjà en texte : laissé tel quel...\n"
              "  - Fichier After.dfm écrit en texte...\n");
    EXPECT_EQ(run.err, "porter-cli : échec : Damaged.dfm: " + kDamagedWhy + "\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(root()), fs::directory_iterator()), 4) << "a temporary was left";
}

TEST_F(FormCommandsTest, FormTextToStandardOutputWritesNothing) {
    const std::string binary = binaryOf(kForm);
    put("Bin.dfm", binary);
    put("Text.dfm", kForm);
    put("Damaged.dfm", kDamaged);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"form-text", "--stdout", "Bin.dfm"}, 0, kFormText},
        {{"form-text", "--stdout", "Text.dfm"}, 0, kForm},
        {{"form-text", "--stdout", "Damaged.dfm"}, 1, ""},
        {{"form-text", "--stdout", "Bin.dfm", "Text.dfm"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(get("Bin.dfm"), binary);
    EXPECT_EQ(get("Damaged.dfm"), kDamaged);
}

// Every form file of the tree, walked as convert walks it, text or binary,
// is read; each that does not read is named with its place on standard
// output, and standard error ends with the summary, as convert's does;
// nothing changes.
TEST_F(FormCommandsTest, CheckNamesEachFormThatDoesNotRead) {
    put("p/Ok.dfm", kForm);
    put("p/Bin.dfm", binaryOf(kForm));
    put("p/Open.dfm", "object Form1: TForm1\r\n  Caption = 'x'\r\n");
    put("p/sub/Quote.lfm", "object F: TF\n  Left = 8\n  object B: TButton\n    Caption = 'ab\nend\n");
    put("p/sub/Damaged.dfm", kDamaged);
    put("p/sub/Nul.dfm", std::string("object F: TF\0\nend\n", 18));
    put("p/Unit1.pas", "not a form, not looked at\n");
    put("p/.svn/Hidden.dfm", "not looked at either\n");
    fs::create_directory_symlink("..", path("p/sub/up"));
    const auto before = snapshot();
    const CliRun run = cli({"check", "p"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "porter-cli : 6 fiches vérifiées : 4 ne se lisent pas.\n");
    EXPECT_EQ(snapshot(), before);
    std::vector<std::string> out = linesOf(run.out);
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<std::string>{
                       "p/Open.dfm:3:1: fin du texte : le bloc ouvert ligne 1 n'a pas de « end »",
                       "p/sub/Damaged.dfm: " + kDamagedWhy,
                       "p/sub/Nul.dfm: ni fiche en texte ni fiche binaire : le fichier contient un octet nul",
                       "p/sub/Quote.lfm:4:15: chaîne non terminée",
                   }));
}

TEST_F(FormCommandsTest, CheckOfReadableFormsAndOfMissingPaths) {
    put("a/Ok.dfm", kForm);
    put("b.dfm", binaryOf(kForm));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string errStart;
    };
    const std::vector<Case> cases = {
        {{"check", "a", "b.dfm"}, 0, "", "porter-cli : 2 fiches vérifiées : toutes se lisent.\n"},
        {{"check", "-q", "b.dfm"}, 0, "", "porter-cli : 1 fiche vérifiée : elle se lit.\n"},
        {{"check", "a", "nowhere"}, 1, "", "porter-cli : échec : nowhere: fichier ou répertoire introuvable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
    }
}

}  // namespace
