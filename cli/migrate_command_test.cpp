// Runs the built porter-cli migrate on a temporary directory and checks what a
// script sees: standard output, standard error, exit status and file bytes.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "forms/binary_form.h"
#include "forms/form_text_parser.h"

namespace {

namespace fs = std::filesystem;
using porter::cli_test::CliOptions;
using porter::cli_test::CliRun;
using porter::cli_test::TempDir;

// Puts small files in a temporary directory, runs migrate on it, then compares the log, the
// summary, the status and the bytes left on disk. Many cases use "uses ADODB;" as a marker: it
// becomes "uses ZDataset;" in a file that was migrated and stays as it was in one that was not.
// Successful runs are compared with the whole log built by logOf, so the order of the files is
// checked along with their names.
CliRun migrate(const std::vector<std::string>& args, const CliOptions& options = {}) {
    std::vector<std::string> all{"migrate"};
    all.insert(all.end(), args.begin(), args.end());
    return porter::cli_test::runPorterCli(all, options);
}

// Expects fileLines in the order the files are handled. It always adds the closing line, so it
// does not suit a run that a failure cuts short.
std::string logOf(const std::string& dir, const std::vector<std::string>& fileLines) {
    std::string log = "-> Parcourt de " + dir + "\n";
    for (const std::string& l : fileLines) log += l + "\n";
    return log + "-> Fin pour " + dir + ".\n";
}

// Only the form rewriter turns a table name into a query.
const std::string kProbe = "  TableName = 'T'\r\n";
// The two results tell which rewriter handled a file. Both end in "\n" alone, since the "\r\n" of
// kProbe is changed in either case.
const std::string kAsForm = "  SQL.Strings = ('SELECT * FROM T')\n";
const std::string kAsPascal = "  TableName = 'T'\n";

TEST(MigrateCommand, FileKindsLineEndsAndNameOrder) {
    TempDir dir;
    const std::vector<std::pair<std::string, bool>> files = {
        {"Unit1.DFM", true},      {"Unit1.dfm~", true}, {"Unit1.lfmxy", true},
        {"Unit1.dfm.bak", false}, {"Unit1.pas", false}, {"Project1.dpr", false},
    };
    for (const auto& [name, form] : files) dir.put(name, kProbe);
    const CliRun r = migrate({"--mask", "*", dir.path()});
    EXPECT_EQ(r.status, 0);
    // The units and the project file only lose their CR: their line ends alone change.
    EXPECT_EQ(r.err, "porter-cli : 6 fichiers modifiés (dont 3 seulement par leurs fins de ligne), 0 inchangé, "
                     "0 fiche laissée inchangée par le contrôle, 0 erreur.\n");
    EXPECT_EQ(r.out, logOf(dir.path(), {"  - Fichier Project1.dpr converti...", "  - Fichier Unit1.DFM converti...",
                                        "  - Fichier Unit1.dfm.bak converti...", "  - Fichier Unit1.dfm~ converti...",
                                        "  - Fichier Unit1.lfmxy converti...", "  - Fichier Unit1.pas converti..."}));
    for (const auto& [name, form] : files) EXPECT_EQ(dir.get(name), form ? kAsForm : kAsPascal) << name;
}

TEST(MigrateCommand, Utf8OptionAndBinaryFile) {
    TempDir dir;
    const std::string image("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xE9", 17);
    dir.put("logo.png", image);
    dir.put("Unit1.pas", "// \xE9t\xE9\n");
    // A binary form becomes the text Delphi writes, then is migrated as text.
    dir.put("Form1.dfm", porter::forms::writeBinaryForm(porter::forms::parseFormText(
                             "object Form1: TForm1\r\n  Caption = 'Fen\xeatre'\r\nend\r\n", "Form1.dfm")));
    const CliRun r = migrate({"--utf8", "--mask", "*", dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, logOf(dir.path(), {"  - Fichier Form1.dfm converti...", "  - Fichier logo.png ignoré...",
                                        "  - Fichier Unit1.pas converti..."}));
    EXPECT_EQ(dir.get("Unit1.pas"), "// \xC3\xA9t\xC3\xA9\n");
    EXPECT_EQ(dir.get("logo.png"), image);
    EXPECT_EQ(dir.get("Form1.dfm"), "object Form1: TForm1\n  Caption = 'Fen'#234'tre'\nend\n");
}

TEST(MigrateCommand, EmptyAndThreeFileRuns) {
    // An empty directory is not an error: the log has just its opening and closing lines.
    TempDir empty;
    CliRun r = migrate({empty.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, logOf(empty.path(), {}));

    TempDir dir;
    // Created out of order, so that the sorted log cannot come from the order of creation.
    for (const char* name : {"c.pas", "a.pas", "b.dfm"}) dir.put(name, "uses ADODB;\n");
    r = migrate({dir.path()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, logOf(dir.path(), {"  - Fichier a.pas converti...", "  - Fichier b.dfm converti...",
                                        "  - Fichier c.pas converti..."}));
    EXPECT_EQ(dir.get("c.pas"), "uses ZDataset;\n");
}

// The files a mask picks, and their order, are those of the migration window's
// list: letter case ignored in both, hidden files and subdirectories left out.
TEST(MigrateCommand, MaskPicksAndOrdersLikeTheWindowsList) {
    const std::vector<std::string> names = {"Unit1.DFM", "unit2.pas", "Beta.PAS", "alpha.dfm",
                                            "readme",    "notes.txt", ".hidden.pas"};
    const std::vector<std::string> everyFile = {"alpha.dfm", "Beta.PAS", "notes.txt", "readme", "Unit1.DFM",
                                                "unit2.pas"};
    struct Row {
        std::vector<std::string> maskArgs;
        std::vector<std::string> migrated;
    };
    const Row rows[] = {
        {{"--mask", "*.pas;*.dfm"}, {"alpha.dfm", "Beta.PAS", "Unit1.DFM", "unit2.pas"}},
        {{"--mask", "*.PAS"}, {"Beta.PAS", "unit2.pas"}},
        {{"--mask", " *.txt ; read?e"}, {"notes.txt", "readme"}},
        {{"--mask", "*"}, everyFile},
        {{"--mask", "*.*"}, everyFile},
        // Without --mask, the window's first entry, "Fichiers DELPHI et LAZARUS".
        {{}, {"alpha.dfm", "Beta.PAS", "Unit1.DFM", "unit2.pas"}},
        {{"--mask", "*.po"}, {}},
    };
    for (const Row& row : rows) {
        const std::string mask = row.maskArgs.empty() ? "(none)" : row.maskArgs[1];
        SCOPED_TRACE(mask);
        TempDir dir;
        for (const std::string& name : names) dir.put(name, "uses ADODB;\n");
        dir.put("sub/Unit3.pas", "uses ADODB;\n");
        std::vector<std::string> args = row.maskArgs;
        args.push_back(dir.path());
        const CliRun r = migrate(args);
        EXPECT_EQ(r.status, 0);
        const std::size_t n = row.migrated.size();
        EXPECT_EQ(r.err, "porter-cli : " + std::to_string(n) + (n > 1 ? " fichiers modifiés" : " fichier modifié") +
                             ", 0 inchangé, 0 fiche laissée inchangée par le contrôle, 0 erreur.\n");
        std::vector<std::string> lines;
        for (const std::string& name : row.migrated) lines.push_back("  - Fichier " + name + " converti...");
        EXPECT_EQ(r.out, logOf(dir.path(), lines));
        for (const std::string& name : names) {
            const bool picked = std::find(row.migrated.begin(), row.migrated.end(), name) != row.migrated.end();
            EXPECT_EQ(dir.get(name), picked ? "uses ZDataset;\n" : "uses ADODB;\n") << name;
        }
        EXPECT_EQ(dir.get("sub/Unit3.pas"), "uses ADODB;\n");
    }
}

// A linked file of the directory is migrated through when it leads to a file
// of the directory, and left alone, named in the log, when it leads outside.
TEST(MigrateCommand, LinkedFileLeadingOutsideIsLeftAlone) {
    TempDir dir;
    dir.put("proj/Unit1.pas", "uses ADODB;\n");
    dir.put("proj/sub/Inner.pas", "uses ADODB;\n");
    dir.put("outside/Victim.pas", "uses ADODB;\n");
    // A relative target is resolved from the directory that holds the link, here proj. The first
    // link therefore leads out of proj, and the second to a file below it.
    fs::create_symlink("../outside/Victim.pas", dir.path("proj/Victim.pas"));
    fs::create_symlink("sub/Inner.pas", dir.path("proj/Inner.pas"));
    const std::string proj = dir.path("proj");
    const CliRun r = migrate({proj});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, logOf(proj, {"  - Fichier Inner.pas converti...", "  - Fichier Unit1.pas converti...",
                                  "  - Lien Victim.pas ignoré (hors de l'arborescence)..."}));
    EXPECT_EQ(dir.get("outside/Victim.pas"), "uses ADODB;\n");
    // The directory sub is not migrated by itself, so this file can only have changed through its
    // link. The link must survive: the new content goes to its target and does not replace the
    // link with a regular file.
    EXPECT_EQ(dir.get("proj/sub/Inner.pas"), "uses ZDataset;\n");
    EXPECT_TRUE(fs::is_symlink(dir.path("proj/Inner.pas")));
}

// The limit on the size of written files makes the write of the big file fail,
// whoever runs the test: that file and the ones after it stay as they were.
TEST(MigrateCommand, FailingFileEndsTheRun) {
    TempDir dir;
    dir.put("a.pas", "uses ADODB;\n");
    std::string big;
    // 4000 lines of 14 bytes make 56000 bytes, far above the limit of 16 * 512 = 8192 set below,
    // while a.pas stays well under it.
    for (int i = 0; i < 4000; ++i) big += "q: TADOQuery;\n";
    dir.put("b.pas", big);
    dir.put("c.pas", "uses ADODB;\n");
    CliOptions limited;
    limited.fileSizeLimit = 16 * 512;
    const CliRun r = migrate({dir.path()}, limited);
    EXPECT_EQ(r.status, 1);
    // The log stops after a.pas, without a line for b.pas or the closing line; the failing file is
    // named on standard error instead.
    EXPECT_EQ(r.out, "-> Parcourt de " + dir.path() + "\n  - Fichier a.pas converti...\n");
    EXPECT_NE(r.err.find(dir.path() + "/b.pas"), std::string::npos) << r.err;
    EXPECT_EQ(dir.get("a.pas"), "uses ZDataset;\n");
    EXPECT_EQ(dir.get("b.pas"), big);
    EXPECT_EQ(dir.get("c.pas"), "uses ADODB;\n");
    // Also checks that the failed write leaves no partial or temporary file in the directory.
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
        EXPECT_TRUE(e.path().filename() == "a.pas" || e.path().filename() == "b.pas" || e.path().filename() == "c.pas")
            << "left behind: " << e.path();
    }
}

// --backup keeps the original of each file the migration writes, at its name
// in the backup directory; --dry-run writes nothing, backups included, and
// shows what would change.
TEST(MigrateCommand, BackupAndDryRun) {
    TempDir dir;
    dir.put("proj/a.pas", "uses ADODB;\r\n");
    dir.put("proj/b.dfm", "  TableName = 'T'\r\n");
    dir.put("proj/c.pas", "unit c;\n");       // unchanged: not copied
    dir.put("proj/d.txt", "uses ADODB;\r\n");  // left out by the mask
    const std::string proj = dir.path("proj");
    const std::string bak = dir.path("proj/sub");  // a subdirectory: not migrated, so fine

    CliRun r = migrate({"--dry-run", "--backup", bak, "--mask", "*.pas;*.dfm", proj});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(bak));
    EXPECT_EQ(dir.get("proj/a.pas"), "uses ADODB;\r\n");
    EXPECT_NE(r.out.find("  - Fichier a.pas converti...\n--- " + proj + "/a.pas\n+++ " + proj +
                         "/a.pas\n@@ fins de ligne ramenées à LF @@\n@@ -1,1 +1,1 @@\n-uses ADODB;\n+uses ZDataset;\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err,
              "porter-cli : Essai à blanc : 2 fichiers seraient modifiés, 1 inchangé, 0 fiche serait laissée "
              "inchangée par le contrôle, 0 erreur.\n");

    r = migrate({"--backup", bak, "--mask", "*.pas;*.dfm", proj});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.get("proj/a.pas"), "uses ZDataset;\n");
    EXPECT_EQ(dir.get("proj/sub/a.pas"), "uses ADODB;\r\n");
    EXPECT_EQ(dir.get("proj/sub/b.dfm"), "  TableName = 'T'\r\n");
    EXPECT_FALSE(fs::exists(dir.path("proj/sub/c.pas")));
    EXPECT_FALSE(fs::exists(dir.path("proj/sub/d.txt")));
    EXPECT_EQ(r.err, "porter-cli : sauvegarde dans " + bak + " : 2 originaux copiés.\n"
                     "porter-cli : 2 fichiers modifiés, 1 inchangé, 0 fiche laissée inchangée par le contrôle, "
                     "0 erreur.\n");

    // The directory migrated cannot hold its own backups.
    r = migrate({"--backup", proj + "/.", proj});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "porter-cli : --backup : " + proj + "/. est le répertoire des fichiers eux-mêmes : chaque "
                     "sauvegarde prendrait la place de son original\nVoir « porter-cli migrate --help ».\n");
    EXPECT_EQ(dir.get("proj/d.txt"), "uses ADODB;\r\n");
}

// A missing directory argument, a directory that does not exist and an unknown option all end with
// status 2, whereas a failure during the migration gives 1.
TEST(MigrateCommand, UsageErrors) {
    TempDir dir;
    EXPECT_EQ(migrate({}).status, 2);
    EXPECT_EQ(migrate({dir.path() + "/absent"}).status, 2);
    EXPECT_EQ(migrate({"--bogus", dir.path()}).status, 2);
}

}  // namespace
