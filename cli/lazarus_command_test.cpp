// porter-cli lazarus from a shell: a small Delphi project becomes a Lazarus
// project; a dry run writes nothing and shows every new and changed file;
// --backup keeps the originals of the files rewritten; what is left by hand
// makes the status 1; a path that leads nowhere and a backup directory the run
// would reach stop it before anything is written.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"

namespace porter::cli_test {
namespace {

class LazarusCliTest : public CliTreeTest {
protected:
    void SetUp() override {
        put("proj/Demo.dpr", "program Demo;\nuses\n  Forms,\n  Main in 'Main.pas' {MainForm};\n{$R *.res}\nbegin\nend.\n");
        put("proj/Demo.res", std::string("\0\0\0\0", 4));
        put("proj/Main.pas", "unit Main;\ninterface\nuses Windows, Forms;\ntype\n  TMainForm = class(TForm)\n  end;\n"
                             "implementation\n{$R *.dfm}\nend.\n");
        put("proj/Main.dfm", "object MainForm: TMainForm\n  Caption = 'A'\nend\n");
    }
};

TEST_F(LazarusCliTest, DryRunShowsEveryNewAndChangedFileAndWritesNothing) {
    const std::string unit = get("proj/Main.pas");
    const CliRun run = cli({"lazarus", "--dry-run", "--no-pager", "proj"});
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* file : {"proj/Main.lfm", "proj/Main.pas", "proj/Demo.lpr", "proj/Demo.lpi"})
        EXPECT_NE(run.out.find("+++ " + std::string(file) + "\n"), std::string::npos) << file << "\n" << run.out;
    EXPECT_NE(run.out.find("\n+{$IFDEF FPC}{$R *.lfm}{$ELSE}{$R *.dfm}{$ENDIF}\n"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(path("proj/Demo.lpi")));
    EXPECT_FALSE(fs::exists(path("proj/Main.lfm")));
    EXPECT_EQ(get("proj/Main.pas"), unit);
}

TEST_F(LazarusCliTest, BackupKeepsTheOriginalsAndASecondRunChangesNothing) {
    const std::string unit = get("proj/Main.pas");
    const CliRun first = cli({"lazarus", "--backup", "saved", "proj"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(get("saved/Main.pas"), unit);
    EXPECT_FALSE(fs::exists(path("saved/Demo.lpi")));  // new: nothing to keep
    EXPECT_TRUE(fs::exists(path("proj/Demo.lpi")));
    const CliRun second = cli({"lazarus", "proj"});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.err.find("porter-cli : 0 fichier modifié, 4 inchangés"), std::string::npos) << second.err;
}

TEST_F(LazarusCliTest, WhatIsLeftByHandIsNamedCountedAndEndsWithStatusOne) {
    put("proj/Main.pas", "unit Main;\ninterface\nuses Windows, Forms, Gone;\nimplementation\n{$R *.dfm}\nend.\n");
    const CliRun run = cli({"lazarus", "proj"});
    EXPECT_EQ(run.status, 1);
    const std::string step = "proj/Main.pas:3: unité Gone introuvable dans le projet, et inconnue de Free Pascal et de la LCL";
    EXPECT_NE(run.out.find("  - Fichier Main.pas converti...\n" + step + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("1 point à reprendre à la main"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(path("proj/Demo.lpi")));
}

TEST_F(LazarusCliTest, MissingPathOrUnusableBackupDirectoryWritesNothing) {
    struct Case {
        std::vector<std::string> args;  // after "lazarus"
        int status;
        std::string err;
    };
    const std::string missing =
        ": fichier ou répertoire introuvable\nporter-cli : 0 fichier modifié, 0 inchangé, "
        "0 fiche laissée inchangée par le contrôle, 1 erreur.\n";
    const std::vector<Case> cases = {
        {{"proj", "absent"}, 1, "porter-cli : échec : absent" + missing},
        {{"proj", "dangling"}, 1, "porter-cli : échec : dangling" + missing},
        {{""}, 1, "porter-cli : échec : " + missing},
        {{"--backup", "proj/bak", "proj"},
         2,
         "porter-cli : --backup : proj/bak est dans proj, que la conversion parcourt : les sauvegardes seraient "
         "converties à leur tour ; choisir un répertoire hors de proj ou caché (.sauvegarde)\n"
         "Voir « porter-cli lazarus --help ».\n"},
        {{"--backup", "proj", "proj/Demo.dpr"},
         2,
         "porter-cli : --backup : proj est le répertoire des fichiers eux-mêmes : chaque sauvegarde prendrait la "
         "place de son original\nVoir « porter-cli lazarus --help ».\n"},
    };
    fs::create_symlink("nowhere", path("dangling"));
    const std::string unit = get("proj/Main.pas");
    for (const Case& c : cases) {
        std::vector<std::string> args{"lazarus"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        const CliRun run = cli(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
        EXPECT_FALSE(fs::exists(path("proj/Demo.lpi")));
        EXPECT_FALSE(fs::exists(path("proj/Main.lfm")));
        EXPECT_FALSE(fs::exists(path("proj/bak")));
        EXPECT_EQ(get("proj/Main.pas"), unit);
    }
}

}  // namespace
}  // namespace porter::cli_test
