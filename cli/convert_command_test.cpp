// Runs the built porter-cli on small trees and checks what a user sees: the
// log on standard output, the error on standard error, the exit status and
// the bytes of every file afterwards.

#include <filesystem>
#include <map>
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

class ConvertCliTest : public porter::cli_test::CliTreeTest {
protected:
    // Every file of the tree with its bytes, to show that nothing changed.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root())) {
            if (e.is_regular_file() && !e.is_symlink()) files[e.path().string()] = slurp(e.path());
        }
        return files;
    }

    // Opens the tree to the unprivileged user of cli(..., true).
    void openToAll() const {
        fs::permissions(root(), fs::perms::all);
        for (const auto& e : fs::recursive_directory_iterator(root())) {
            if (!e.is_symlink()) fs::permissions(e.path(), e.is_directory() ? fs::perms::all : fs::perms::owner_read |
                fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write | fs::perms::others_read |
                fs::perms::others_write);
        }
    }
};

std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

// A unit and a form that both rewriters change in a way that shows.
const std::string kUnit =
    "unit Unit1;\r\n"
    "interface\r\n"
    "uses Windows, Forms, cxGrid;\r\n"
    "type\r\n"
    "  TForm1 = class(TForm)\r\n"
    "    Query1: TQuery;\r\n"
    "    Query1NOM: TStringField;\r\n"
    "  end;\r\n"
    "implementation\r\n"
    "procedure P;\r\n"
    "begin\r\n"
    "  S := Query1NOM.Value;\r\n"
    "end;\r\n"
    "end.";  // no final line end
const std::string kUnitConverted =
    "unit Unit1;\n"
    "interface\n"
    "uses Windows, Forms;\n"
    "type\n"
    "  TForm1 = class(TForm)\n"
    "    Query1: TQuery;\n"
    "{$IFNDEF FPC}\n"
    "    Query1NOM: TStringField;\n"
    "{$ENDIF}\n"
    "  end;\n"
    "implementation\n"
    "procedure P;\n"
    "begin\n"
    "  S := Query1.FieldByName('NOM').Value;\n"
    "end;\n"
    "end.\n";
const std::string kForm =
    "object Form1: TForm1\r\n"
    "  object BtnFermer: TJvXPButton\r\n"
    "    Properties.OnClick = BtnFermerClick\r\n"
    "  end\r\n"
    "end\r\n";
const std::string kFormConverted =
    "object Form1: TForm1\n"
    "  object BtnFermer: TFWClose\n"
    "    OnClick = BtnFermerClick\n"
    "  end\n"
    "end\n";

TEST_F(ConvertCliTest, TreeIsConvertedWithTheLogInWalkOrder) {
    put("proj/Unit1.pas", kUnit);
    put("proj/forms/Form1.dfm", kForm);
    fs::create_directories(path("proj/empty"));
    const CliRun run = cli({"convert", "proj"});
    EXPECT_EQ(run.status, 0) << run.err;
    // No progress when standard error is not a terminal: the run's summary alone.
    EXPECT_EQ(run.err, "porter-cli : 2 fichiers modifiés, 0 inchangé, 0 fiche laissée inchangée par le contrôle, "
                       "0 erreur.\n");
    EXPECT_EQ(get("proj/Unit1.pas"), kUnitConverted);
    EXPECT_EQ(get("proj/forms/Form1.dfm"), kFormConverted);
    // The two subdirectories come in the file system's order; each block is whole.
    const std::string forms = lines({"-> Parcours de proj/forms", "  - Fichier Form1.dfm converti...",
                                     "-> Fin pour proj/forms."});
    const std::string empty = lines({"-> Parcours de proj/empty", "-> Fin pour proj/empty."});
    const std::string head = "-> Parcours de proj\n";
    const std::string tail = lines({"  - Fichier Unit1.pas converti...", "-> Fin pour proj.", "-> Tout est fini ."});
    EXPECT_TRUE(run.out == head + forms + empty + tail || run.out == head + empty + forms + tail) << run.out;
}

TEST_F(ConvertCliTest, FileKindsHiddenEntriesAndLineEnds) {
    put("k/Unit1.PAS", "interface\r\nuses Forms, cxGrid;\r\n");
    put("k/Form1.dfm~", "  object BtnFermer: TJvXPButton\r\n    Properties.OnClick = BtnFermerClick");
    put("k/Form1.dfmx", "object F: TF\rend");
    put("k/.x.pas", "interface\nuses Forms, dxBar;");
    put("k/.svn/text-base/Unit9.pas", "interface\nuses Forms, cxGrid;\n");
    const std::vector<std::string> untouched = {"k/Project1.dpr", "k/Unit1.pas.old", "k/readme.txt"};
    for (const std::string& f : untouched) put(f, "uses Forms, cxGrid;\r\n");
    openToAll();
    // Unreadable to the run: reading any of them would end it with an error.
    for (const std::string& f : untouched) fs::permissions(path(f), fs::perms::none);
    const CliRun run = cli({"convert", "k"}, /*unprivileged=*/true);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::pair<std::string, std::string>> converted = {
        {"k/Unit1.PAS", "interface\nuses Forms;\n"},
        {"k/Form1.dfm~", "  object BtnFermer: TFWClose\n    OnClick = BtnFermerClick\n"},
        {"k/Form1.dfmx", "object F: TF\nend\n"},
        {"k/.x.pas", "interface\nuses Forms;\n"},
        {"k/.svn/text-base/Unit9.pas", "interface\nuses Forms, cxGrid;\n"},
    };
    for (const auto& [file, content] : converted) EXPECT_EQ(get(file), content) << file;
    for (const std::string& f : untouched) {
        fs::permissions(path(f), fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(get(f), "uses Forms, cxGrid;\r\n") << f;
        EXPECT_EQ(run.out.find(fs::path(f).filename().string()), std::string::npos) << f << " is not logged";
    }
    for (const char* name : {"Unit1.PAS", "Form1.dfm~", "Form1.dfmx", ".x.pas"}) {
        EXPECT_NE(run.out.find(std::string("  - Fichier ") + name + " converti...\n"), std::string::npos) << name;
    }
    EXPECT_EQ(run.out.find(".svn"), std::string::npos) << "the hidden directory is not entered";
}

// A binary form in the tree is turned into text and then converted as the
// text form would be; a damaged one is named in the log with its byte offset
// and left as it was, the run goes on to its end, and the status is 1. A cycle
// of links still ends.
TEST_F(ConvertCliTest, BinaryFormsBecomeTextAndDamagedOnesAreLeftAlone) {
    put("c/sub/deep/Unit1.pas", "interface\nuses Forms, cxGrid;\n");
    fs::create_directory_symlink("..", path("c/sub/back"));
    put("c/sub/Form1.dfm", porter::forms::writeBinaryForm(porter::forms::parseFormText(kForm, "Form1.dfm")));
    const std::string damaged("TPF0\x07TButton\x00\x00\x01\xe9\r\n", 16);
    put("c/Form2.dfm", damaged);
    const CliRun run = cli({"convert", "c"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(get("c/sub/deep/Unit1.pas"), "interface\nuses Forms;\n");
    EXPECT_EQ(get("c/sub/Form1.dfm"), kFormConverted);
    EXPECT_EQ(get("c/Form2.dfm"), damaged);
    const std::string why =
        "c/Form2.dfm: octet 16 : flux tronqué : nom de composant incomplet (1 octets attendus, 0 restants)";
    EXPECT_EQ(run.out, lines({"-> Parcours de c", "-> Parcours de c/sub", "-> Parcours de c/sub/deep",
                              "  - Fichier Unit1.pas converti...", "-> Fin pour c/sub/deep.",
                              "  - Fichier Form1.dfm converti...", "-> Fin pour c/sub.",
                              "  - Fichier Form2.dfm laissé tel quel : la fiche binaire ne se lit pas (" + why + ")",
                              "-> Fin pour c.", "-> Tout est fini ."}));
    EXPECT_EQ(run.err, "porter-cli : 1 fiche laissée telle quelle :\n  " + why +
                           "\nporter-cli : 2 fichiers modifiés, 0 inchangé, 1 fiche binaire convertie en texte, "
                           "1 fiche laissée inchangée par le contrôle, 0 erreur.\n");
}

// A form the rules would leave unreadable (here a banded view at the form's
// own level, whose columns would become a collection after the form's
// children) stays byte for byte as it was; the log says why and where, the
// files after it are converted, and the status is 1.
TEST_F(ConvertCliTest, FormTheRulesWouldBreakIsLeftAsItWasAndTheRunGoesOn) {
    const std::string form =
        "object Form1: TForm1\r\n"
        "  object P: TPanel\r\n"
        "  end\r\n"
        "  object GBanded: TExtDBGridDBBandedTableView\r\n"
        "    object GBandedB: TExtDBGridDBBandedColumn\r\n"
        "      DataBinding.FieldName = 'B'\r\n"
        "    end\r\n"
        "  end\r\n"
        "end\r\n";
    put("c/Unit1.dfm", form);
    put("c/Unit2.pas", "interface\nuses Forms, cxGrid;\n");
    const CliRun run = cli({"convert", "c"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(get("c/Unit1.dfm"), form);
    EXPECT_EQ(get("c/Unit2.pas"), "interface\nuses Forms;\n");
    const std::string why = "c/Unit1.dfm:4:15: propriété après les composants enfants : « object » ou « end » attendu";
    EXPECT_EQ(run.out, lines({"-> Parcours de c",
                              "  - Fichier Unit1.dfm laissé tel quel : la fiche convertie ne se lit plus (" + why + ")",
                              "  - Fichier Unit2.pas converti...", "-> Fin pour c.", "-> Tout est fini ."}));
    EXPECT_EQ(run.err, "porter-cli : 1 fiche laissée telle quelle :\n  " + why +
                           "\nporter-cli : 1 fichier modifié, 0 inchangé, 1 fiche laissée inchangée par le contrôle, "
                           "0 erreur.\n");
}

// A downloaded project holding links to a folder and a unit outside it: without
// --follow-links nothing outside is touched and the log names both links; a
// link into another PATH given stays inside the run.
TEST_F(ConvertCliTest, LinksOutOfThePathsGivenAreFollowedOnlyOnRequest) {
    const std::string kVictim = "interface\r\nuses Forms, cxGrid;\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool outsideConverted;
        std::vector<std::string> logHas;
    };
    const std::vector<Case> cases = {
        {"links ignored", {"convert", "proj"}, false,
         {"  - Lien lib ignoré (hors de l'arborescence)...\n",
          "  - Lien Victim.pas ignoré (hors de l'arborescence)...\n"}},
        {"links into another PATH given", {"convert", "proj", "outside"}, true,
         {"-> Parcours de proj/lib\n", "  - Fichier Victim.pas converti...\n"}},
        {"--follow-links", {"convert", "--follow-links", "proj"}, true,
         {"-> Parcours de proj/lib\n", "-> Parcours de proj/lib/deep\n", "  - Fichier Deep.pas converti...\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root());
        fs::create_directories(root());
        put("proj/Unit1.pas", kVictim);
        put("outside/Victim.pas", kVictim);
        put("outside/deep/Deep.pas", kVictim);
        fs::create_directory_symlink("../outside", path("proj/lib"));
        fs::create_symlink("../outside/Victim.pas", path("proj/Victim.pas"));
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(get("proj/Unit1.pas"), "interface\nuses Forms;\n");
        const std::string outside = c.outsideConverted ? "interface\nuses Forms;\n" : kVictim;
        EXPECT_EQ(get("outside/Victim.pas"), outside);
        EXPECT_EQ(get("outside/deep/Deep.pas"), outside);
        EXPECT_TRUE(fs::is_symlink(path("proj/Victim.pas")));
        for (const std::string& line : c.logHas) EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
        EXPECT_EQ(run.out.find(" - Lien ") == std::string::npos, c.outsideConverted) << run.out;
    }
}

TEST_F(ConvertCliTest, FailuresEndTheRunWithStatusOneAndTheFileNamed) {
    struct Case {
        const char* name;
        std::string file;     // the failing file, x/a/Bad.*
        std::string content;
        bool locked;          // unreadable to the run
        std::string messageStart;  // standard error starts with this after the command prefix
        std::string logTail;       // last line of standard output
    };
    const std::vector<Case> cases = {
        {"unreadable file", "x/a/Bad.pas", "uses Forms, cxGrid;\n", true,
         "x/a/Bad.pas: lecture impossible", "-> Parcours de x/a"},
        // The unwanted pipeline block has no closing line: its removal cannot finish.
        {"rule that cannot finish names the line", "x/a/Bad.dfm",
         "object F: TF\n  Caption = 'x'\n  object P: TppDBPipeline\n    Left = 1\n", false,
         "x/a/Bad.dfm:3: ", "  - Fichier Bad.dfm converti..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root());
        fs::create_directories(root());
        put("x/Unit2.pas", "uses Forms, cxGrid;\n");
        put(c.file, c.content);
        openToAll();
        const auto before = snapshot();
        if (c.locked) fs::permissions(path(c.file), fs::perms::none);
        const CliRun run = cli({"convert", "x"}, /*unprivileged=*/true);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.messageStart), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("-> Tout est fini ."), std::string::npos);
        EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1), c.logTail + "\n") << run.out;
        EXPECT_NE(run.err.find(", 1 erreur.\n"), std::string::npos) << "the summary counts the failure\n" << run.err;
        fs::permissions(path(c.file), fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(snapshot(), before) << "nothing written, nothing half-written, no temporary file left";
    }
}

TEST_F(ConvertCliTest, EarlierRevisionOnlyRenamesTheFormStateProperties) {
    put("e/Unit1.pas", "interface\r\nuses Forms, cxGrid;\r\n  SauvePosForm := True;\r\n");
    put("e/Form1.dfm", "  object BtnFermer: TJvXPButton\r\n    SauvePosObjet = True\r\n");
    const CliRun run = cli({"convert", "--revision", "earlier", "e"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(get("e/Unit1.pas"), "interface\nuses Forms, cxGrid;\n  SavePosForm := True;\n");
    EXPECT_EQ(get("e/Form1.dfm"), "  object BtnFermer: TJvXPButton\n    SavePosObjects = True\n");
}

TEST_F(ConvertCliTest, DryRunWritesNothingAndShowsEachFilesDiffAfterItsLine) {
    put("d/Unit1.pas", kUnit);
    put("d/Same.pas", "unit Same;\n");
    put("d/Ends.pas", "unit Ends;\r\n");
    const auto before = snapshot();
    const CliRun run = cli({"convert", "--dry-run", "d"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(snapshot(), before);
    const std::string unitLine = "  - Fichier Unit1.pas converti...\n";
    const auto at = run.out.find(unitLine);
    ASSERT_NE(at, std::string::npos) << run.out;
    const std::string diff = run.out.substr(at + unitLine.size());
    EXPECT_EQ(diff.rfind("--- d/Unit1.pas\n+++ d/Unit1.pas\n@@ ", 0), 0u) << diff;
    for (const char* change : {"\n-uses Windows, Forms, cxGrid;\n", "\n+uses Windows, Forms;\n",
                               "\n-  S := Query1NOM.Value;\n", "\n+  S := Query1.FieldByName('NOM').Value;\n"}) {
        EXPECT_NE(diff.find(change), std::string::npos) << change;
    }
    EXPECT_EQ(run.out.find("--- d/Same.pas"), std::string::npos) << "an unchanged file shows no diff";
    EXPECT_NE(run.out.find("  - Fichier Ends.pas converti...\n--- d/Ends.pas\n+++ d/Ends.pas\n@@ fins de ligne"),
              std::string::npos) << "a change of line ends alone is still shown";
    EXPECT_EQ(run.out.substr(run.out.size() - 19), "-> Tout est fini .\n");
    EXPECT_EQ(run.err, "porter-cli : Essai à blanc : 2 fichiers seraient modifiés (dont 1 seulement par ses fins "
                       "de ligne), 1 inchangé, 0 fiche serait laissée inchangée par le contrôle, 0 erreur.\n");

    // Nor does a dry run make backups, or the directory for them.
    const CliRun backedUp = cli({"convert", "--dry-run", "--backup", "bak", "d"});
    EXPECT_EQ(backedUp.status, 0) << backedUp.err;
    EXPECT_EQ(backedUp.out, run.out);
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(fs::exists(path("bak")));
}

TEST_F(ConvertCliTest, FilePathIsConvertedAloneAndPathsAreCheckedFirst) {
    put("Unit1.pas", "interface\nuses Forms, cxGrid;\n");
    put("notes.txt", "interface\nuses Forms, cxGrid;\n");
    CliRun run = cli({"convert", "Unit1.pas", "notes.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "  - Fichier Unit1.pas converti...\n-> Tout est fini .\n");
    EXPECT_EQ(get("Unit1.pas"), "interface\nuses Forms;\n");
    EXPECT_EQ(get("notes.txt"), "interface\nuses Forms, cxGrid;\n");

    put("Unit2.pas", "uses Forms, cxGrid;\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"convert", "Unit2.pas", "missing"}, {"convert", "Unit2.pas", ""}}) {
        run = cli(args);
        EXPECT_EQ(run.status, 1) << args.back();
        EXPECT_EQ(run.out, "") << "nothing is converted when one PATH is wrong";
        EXPECT_EQ(get("Unit2.pas"), "uses Forms, cxGrid;\n");
    }
    EXPECT_NE(run.err.find("nom de répertoire vide"), std::string::npos) << run.err;
}

// The PATHs of a command make one run: a unit uses the fields that a data
// module named by another PATH declares.
TEST_F(ConvertCliTest, FieldsDeclaredUnderAnyPathAreReferencedFromEveryUnit) {
    const std::string dataModule =
        "interface\ntype\n  TDM1 = class(TDataModule)\n    Qry: TQuery;\n    QryNOM: TStringField;\n  end;\n"
        "implementation\nend.\n";
    const std::string formUnit = "implementation\nbegin\n  S := DM1.QryNOM.AsString;\nend.\n";
    put("dm/DM.pas", dataModule);
    put("app/Form1.pas", formUnit);
    CliRun run = cli({"convert", "app/Form1.pas"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(get("app/Form1.pas"), formUnit) << "alone, the unit declares no field";
    run = cli({"convert", "app/Form1.pas", "dm"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(get("app/Form1.pas"), "implementation\nbegin\n  S := DM1.Qry.FieldByName('NOM').AsString;\nend.\n");
}

// Before a file is first written its original goes to the backup directory,
// at its path relative to the directory given (a file given alone: its name).
// Files the run does not change are not copied, and a later run keeps the
// backup an earlier one made: it is the true original.
TEST_F(ConvertCliTest, BackupKeepsTheOriginalOfEachFileWritten) {
    put("proj/Unit1.pas", kUnit);
    put("proj/forms/Form1.dfm", kForm);
    put("proj/Same.pas", "unit Same;\n");
    put("lone/Unit2.pas", "interface\r\nuses Forms, cxGrid;\r\n");
    CliRun run = cli({"convert", "--backup", "bak", "proj", "lone/Unit2.pas"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(get("proj/Unit1.pas"), kUnitConverted);
    EXPECT_EQ(get("proj/forms/Form1.dfm"), kFormConverted);
    EXPECT_EQ(get("lone/Unit2.pas"), "interface\nuses Forms;\n");
    std::map<std::string, std::string> backups;
    for (const auto& e : fs::recursive_directory_iterator(path("bak"))) {
        if (e.is_regular_file()) backups[fs::relative(e.path(), path("bak")).string()] = slurp(e.path());
    }
    EXPECT_EQ(backups, (std::map<std::string, std::string>{{"Unit1.pas", kUnit},
                                                          {"forms/Form1.dfm", kForm},
                                                          {"Unit2.pas", "interface\r\nuses Forms, cxGrid;\r\n"}}));
    EXPECT_NE(run.err.find("porter-cli : sauvegarde dans bak : 3 originaux copiés.\n"), std::string::npos) << run.err;

    // Edited again by hand, then converted again.
    put("proj/Unit1.pas", "interface\nuses Forms, dxBar;\n");
    put("proj/Same.pas", "interface\nuses Forms, dxBar;\n");
    run = cli({"convert", "--backup", "bak", "proj"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(get("proj/Unit1.pas"), "interface\nuses Forms;\n");
    EXPECT_EQ(get("bak/Unit1.pas"), kUnit);
    EXPECT_EQ(get("bak/Same.pas"), "interface\nuses Forms, dxBar;\n");
    EXPECT_NE(run.err.find("porter-cli : sauvegarde dans bak : 1 original copié, 1 sauvegarde d'une exécution "
                           "précédente gardée telle quelle.\n"),
              std::string::npos)
        << run.err;
}

// A backup directory the run would write into as it converts is refused
// before anything is done; a hidden one, never walked, and one outside are
// fine.
TEST_F(ConvertCliTest, BackupDirectoryTheRunWouldReachIsAUsageError) {
    struct Case {
        std::vector<std::string> args;  // after "convert"
        bool refused;
        std::string why;  // in the message, when refused
    };
    const std::vector<Case> cases = {
        {{"--backup", "proj", "proj"}, true, "proj est le répertoire des fichiers eux-mêmes"},
        {{"--backup", "proj/./", "proj/"}, true, "proj/./ est le répertoire des fichiers eux-mêmes"},
        {{"--backup", "proj/sub", "proj"}, true, "proj/sub est dans proj, que la conversion parcourt"},
        {{"--backup", "proj/new/bak", "proj"}, true, "proj/new/bak est dans proj, que la conversion parcourt"},
        {{"--backup", "other/bak", "other", "proj"}, true, "other/bak est dans other, que la conversion parcourt"},
        {{"--backup", "proj", "proj/Unit1.pas"}, true, "proj est le répertoire des fichiers eux-mêmes"},
        {{"--backup", "proj/Unit1.pas", "proj/sub"}, true, "proj/Unit1.pas n'est pas un répertoire"},
        {{"--backup", "", "proj"}, true, "nom de répertoire vide"},
        {{"--backup", "proj/.bak", "proj"}, false, ""},
        {{"--backup", "proj/sub", "proj/Unit1.pas"}, false, ""},
        {{"--backup", "bak", "proj"}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        fs::remove_all(root());
        put("proj/Unit1.pas", "interface\nuses Forms, cxGrid;\n");
        put("proj/sub/Unit2.pas", "interface\nuses Forms, cxGrid;\n");
        put("other/Unit3.pas", "unit Unit3;\n");
        const auto before = snapshot();
        std::vector<std::string> args{"convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = cli(args);
        if (c.refused) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.rfind("porter-cli : --backup : " + c.why, 0), 0u) << run.err;
            EXPECT_EQ(run.err.substr(run.err.find('\n')), "\nVoir « porter-cli convert --help ».\n");
            EXPECT_EQ(snapshot(), before);
            EXPECT_FALSE(fs::exists(path("proj/new"))) << "nothing made";
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(get("proj/Unit1.pas"), "interface\nuses Forms;\n");
            EXPECT_EQ(get(c.args[1] + "/Unit1.pas"), "interface\nuses Forms, cxGrid;\n");
        }
    }
}

// A backup that cannot be made leaves its file as it was and ends the run,
// the error naming the file.
TEST_F(ConvertCliTest, FailedBackupLeavesTheFileUnwrittenAndEndsTheRun) {
    put("proj/a/Unit1.pas", "interface\nuses Forms, cxGrid;\n");
    fs::create_directories(path("bak"));
    openToAll();
    fs::permissions(path("bak"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const auto before = snapshot();
    const CliRun run = cli({"convert", "--backup", "bak", "proj"}, /*unprivileged=*/true);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(run.out.find("-> Tout est fini ."), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("porter-cli : échec : proj/a/Unit1.pas: sauvegarde dans bak/a/Unit1.pas impossible : "
                           "création du répertoire impossible : permission refusée\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("porter-cli : sauvegarde dans bak : 0 original copié.\n"), std::string::npos) << run.err;
}

TEST_F(ConvertCliTest, UsageErrorsExitWithTwo) {
    put("u/Unit1.pas", "uses Forms, cxGrid;\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"convert"}, {"convert", "--revision", "latest", "u"}, {"convert", "--bogus", "u"}, {"lfm"}}) {
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(get("u/Unit1.pas"), "uses Forms, cxGrid;\n");
}

TEST_F(ConvertCliTest, LfmWritesTheLazarusFormNextToTheDelphiForm) {
    const std::string dfm =
        "object Form1: TForm1\r\n"
        "  Caption = 'R\xe9sum\xe9'\r\n"
        "  object Query1: TQuery\r\n"
        "    object Query1NOM: TStringField\r\n"
        "      FieldName = 'NOM'\r\n"
        "    end\r\n"
        "  end\r\n"
        "end\r\n";
    put("f/Form1.dfm", dfm);
    const CliRun run = cli({"lfm", "f/Form1.dfm"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(get("f/Form1.dfm"), dfm);
    EXPECT_EQ(get("f/Form1.lfm"),
              "object Form1: TForm1\n"
              "  Caption = 'R\xc3\xa9sum\xc3\xa9'\n"
              "  object Query1: TQuery\n"
              "  end\n"
              "end\n");

    // A binary form is turned into text first; a damaged one is named with
    // its byte offset and passed over, the forms after it still written.
    const std::string binaryForm = porter::forms::writeBinaryForm(porter::forms::parseFormText(dfm, "Form1.dfm"));
    put("f/Form2.dfm", binaryForm);
    put("f/Bin.dfm", std::string("TPF0\0\x01", 6));
    const CliRun binary = cli({"lfm", "f/Bin.dfm", "f/Form2.dfm"});
    EXPECT_EQ(binary.status, 1);
    EXPECT_NE(binary.err.find("f/Bin.dfm: octet "), std::string::npos) << binary.err;
    EXPECT_FALSE(fs::exists(path("f/Bin.lfm")));
    EXPECT_EQ(get("f/Form2.dfm"), binaryForm);
    EXPECT_EQ(get("f/Form2.lfm"),
              "object Form1: TForm1\n"
              "  Caption = 'R'#233'sum'#233\n"
              "  object Query1: TQuery\n"
              "  end\n"
              "end\n");
}

}  // namespace
