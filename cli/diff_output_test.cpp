// What a dry run prints, as a git user reads it: colour on a terminal or when
// asked, the user's pager on a terminal, every line in UTF-8 whatever the
// file's code page, a binary form as the diff of its text; and -q.

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"

namespace {

using porter::cli_test::CliRun;
using porter::cli_test::CliTreeTest;

// A unit in Windows-1252 whose uses line the current rules change, its
// comment accented, and a binary form holding a property the rules rename.
const std::string kUnit =
    "unit U;\r\ninterface\r\n// \xe9t\xe9\r\nuses Windows, Forms, cxGrid;\r\nimplementation\r\nend.\r\n";
const std::string kBinaryForm("TPF0\x06TForm1\x05" "Form1\x0c" "SauvePosForm\x09\0\0", 34);

class DiffOutputTest : public CliTreeTest {
protected:
    void SetUp() override {
        put("d/U.pas", kUnit);
        put("d/F.dfm", kBinaryForm);
    }

    // Runs porter-cli in the tree with a terminal as its standard output and
    // standard error, the environment given added; what the terminal shows.
    CliRun onTerminal(const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& environment) const {
        CliRun run;
        int master = -1;
        winsize size{};
        size.ws_row = 50;
        size.ws_col = 200;
        const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
        if (child == 0) {
            if (::chdir(root().c_str()) != 0) ::_exit(121);
            for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(PORTER_CLI)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(PORTER_CLI, argv.data());
            ::_exit(123);
        }
        if (child < 0) return run;
        // Read until the terminal closes (EIO once the child and its pager are gone).
        char buffer[4096];
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0) break;
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            run.out.append(buffer, static_cast<std::size_t>(n));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(master);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }
};

TEST_F(DiffOutputTest, TextInUtf8AndBinaryFormsAsTheirText) {
    const CliRun run = cli({"convert", "--dry-run", "d"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Not a terminal: no colour.
    EXPECT_EQ(run.out.find('\033'), std::string::npos) << run.out;
    // The lines of the Windows-1252 unit in UTF-8; its CR LF line ends become
    // LF as well, which the diff of its lines alone would not show.
    EXPECT_NE(run.out.find("--- d/U.pas\n+++ d/U.pas\n@@ fins de ligne ramenées à LF @@\n@@ -1,6 +1,6 @@\n unit U;\n"
                           " interface\n // \xc3\xa9t\xc3\xa9\n"
                           "-uses Windows, Forms, cxGrid;\n+uses Windows, Forms;\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("\xe9t\xe9"), std::string::npos) << "the Windows-1252 bytes are not printed as they are";
    // The current rules leave the form's text as it is: the heading alone.
    // The earlier ones rename a property of it: its diff follows the heading.
    EXPECT_NE(run.out.find("--- d/F.dfm\n+++ d/F.dfm\n@@ fiche binaire mise en texte @@\n-> Fin pour d.\n"),
              std::string::npos)
        << run.out;
    const CliRun earlier = cli({"convert", "--dry-run", "--revision", "earlier", "d/F.dfm"});
    EXPECT_NE(earlier.out.find("--- d/F.dfm\n+++ d/F.dfm\n@@ fiche binaire mise en texte @@\n@@ -1,3 +1,3 @@\n"
                               " object Form1: TForm1\n-  SauvePosForm = True\n+  SavePosForm = True\n end\n"),
              std::string::npos)
        << earlier.out;

    // The bytes written stay the file's.
    const CliRun real = cli({"convert", "d"});
    EXPECT_EQ(real.status, 0) << real.err;
    EXPECT_EQ(get("d/U.pas"), "unit U;\ninterface\n// \xe9t\xe9\nuses Windows, Forms;\nimplementation\nend.\n");
}

TEST_F(DiffOutputTest, ColourWhenAskedOrOnATerminal) {
    struct Row {
        const char* name;
        std::vector<std::string> options;
        bool terminal;
        bool coloured;
    };
    const Row rows[] = {
        {"auto, to a file", {}, false, false},
        {"always, to a file", {"--color=always"}, false, true},
        {"never, to a file", {"--color", "never"}, false, false},
        {"auto, on a terminal", {"--no-pager"}, true, true},
        {"never, on a terminal", {"--no-pager", "--color=never"}, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"convert", "--dry-run"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.push_back("d/U.pas");
        const CliRun run = row.terminal ? onTerminal(args, {}) : cli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        // The file names bold, the hunk header cyan, removed red, added green.
        for (const char* painted : {"\033[1m--- d/U.pas\033[m", "\033[1m+++ d/U.pas\033[m", "\033[36m@@ -1,6 +1,6 @@\033[m",
                                    "\033[31m-uses Windows, Forms, cxGrid;\033[m", "\033[32m+uses Windows, Forms;\033[m"})
            EXPECT_EQ(run.out.find(painted) != std::string::npos, row.coloured) << painted << "\n" << run.out;
        // The progress counter on a terminal has escapes of its own; a colour ends with a reset.
        EXPECT_EQ(run.out.find("\033[m") != std::string::npos, row.coloured) << run.out;
    }
    const CliRun wrong = cli({"convert", "--dry-run", "--color=sometimes", "d"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--color : sometimes ne fait pas partie de {auto,always,never}"), std::string::npos)
        << wrong.err;
}

// On a terminal the diff and the summary go through the pager; --no-pager,
// an empty PAGER and PAGER=cat leave them on the terminal.
TEST_F(DiffOutputTest, PagerOnATerminal) {
    const std::pair<std::string, std::string> marking{"PAGER", "sed 's/^/PAGE:/'"};
    const CliRun paged = onTerminal({"convert", "--dry-run", "--color=never", "d"}, {marking});
    EXPECT_EQ(paged.status, 0) << paged.out;
    EXPECT_NE(paged.out.find("PAGE:--- d/U.pas"), std::string::npos) << paged.out;
    EXPECT_NE(paged.out.find("PAGE:porter-cli : Essai à blanc : 2 fichiers seraient modifiés"), std::string::npos)
        << paged.out;
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::pair<std::string, std::string> pager;
    };
    const Row rows[] = {
        {"--no-pager", {"--no-pager"}, marking},
        {"empty PAGER", {}, {"PAGER", ""}},
        {"PAGER=cat", {}, {"PAGER", "cat"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> args{"convert", "--dry-run", "--color=never"};
        args.insert(args.end(), row.options.begin(), row.options.end());
        args.push_back("d");
        const CliRun run = onTerminal(args, {row.pager});
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("--- d/U.pas"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("PAGE:"), std::string::npos) << run.out;
    }
}

// -q keeps the errors and the summary: no log, no diff.
TEST_F(DiffOutputTest, QuietKeepsErrorsAndTheSummary) {
    put("m/Unit1.pas", "uses ADODB;\r\n");
    struct Row {
        std::vector<std::string> args;
        std::string err;
    };
    const Row rows[] = {
        {{"convert", "-q", "--dry-run", "d"},
         "porter-cli : Essai à blanc : 2 fichiers seraient modifiés, 0 inchangé, 1 fiche binaire serait convertie en "
         "texte, 0 fiche serait laissée inchangée par le contrôle, 0 erreur.\n"},
        {{"migrate", "--quiet", "m"},
         "porter-cli : 1 fichier modifié, 0 inchangé, 0 fiche laissée inchangée par le contrôle, 0 erreur.\n"},
        {{"convert", "-q", "d", "absent"},
         "porter-cli : échec : absent: fichier ou répertoire introuvable\nporter-cli : 0 fichier modifié, 0 inchangé, "
         "0 fiche laissée inchangée par le contrôle, 1 erreur.\n"},
        {{"form-text", "-q", "d/F.dfm"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.front() + " " + row.args.back());
        const CliRun run = cli(row.args);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, row.err);
    }
    EXPECT_EQ(get("m/Unit1.pas"), "uses ZDataset;\n");
    EXPECT_EQ(get("d/F.dfm").rfind("object Form1: TForm1\r\n", 0), 0u);
}

}  // namespace
