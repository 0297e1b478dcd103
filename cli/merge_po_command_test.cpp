// Runs the built porter-cli merge-po on files in a temporary directory and
// checks what a script sees: standard output, standard error, exit status and
// the bytes of the written file.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"

namespace {

namespace fs = std::filesystem;
using porter::cli_test::CliOptions;
using porter::cli_test::CliRun;
using porter::cli_test::runPorterCli;
using porter::cli_test::TempDir;

// Drives merge-po through one table, where each case starts from a new directory holding FILE1, a
// chosen FILE2 and an older output file. The constants pair inputs with results: kFr and kEn give
// kMerged, while kFr and kEnMismatch stop after the first entry. Because the output file exists
// beforehand, its bytes tell a replaced result from an untouched one. The arguments are relative
// paths, so the program must run with that directory as its working directory.
const std::string kFr = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "#: unite1.rs_oui\nmsgid \"Oui\"\nmsgstr \"\"\n\n"
                        "#: tform1.bt_non.caption\n#, fuzzy\nmsgid \"Non\"\nmsgstr \"\"\n";
const std::string kEn = "#: unite1.rs_oui\nmsgid \"Yes\\ n\"\nmsgstr \"\"\n\n"
                        "#: TFORM1.bt_no.caption\nmsgid \"No\"\nmsgstr \"\"\n";
// Here the reference ends in hint where kFr has caption, which is enough to refuse the pair.
const std::string kEnMismatch = "#: unite1.rs_oui\nmsgid \"Yes\\ n\"\nmsgstr \"\"\n\n"
                                "#: tform1.bt_no.hint\nmsgid \"No\"\nmsgstr \"\"\n";
// FILE1's header, completed with the transfer encoding.
const std::string kHeader = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                            "\"Content-Transfer-Encoding: 8bit\\n\"\n\n";
// References and msgid come from FILE1, msgstr from the msgid of FILE2; the fuzzy mark is not
// carried over.
const std::string kMerged = kHeader +
                            "#: unite1.rs_oui\nmsgid \"Oui\"\nmsgstr \"Yes\\n\"\n\n"
                            "#: tform1.bt_non.caption\nmsgid \"Non\"\nmsgstr \"No\"\n\n";
// Expected again after every failure, as proof that the output was not touched.
const std::string kOld = "an older file that the merge replaces\n";

struct CliCase {
    const char* name;
    std::string file2;                   // content of lang/en.po
    std::vector<std::string> arguments;  // relative to the temporary directory
    int status;
    std::string out;
    std::string errStart;                // standard error must start with it ("" : must be empty)
    std::optional<std::string> result;  // content of out/merged.po afterwards
};

TEST(MergePoCommand, Table) {
    const std::string log = "  - Fichier fr.po converti...\n";
    const std::string done = "-> Tout est fini .\n";
    const std::vector<CliCase> cases = {
        {"merges and replaces the output", kEn, {"merge-po", "lang/fr.po", "lang/en.po", "-o", "out/merged.po"}, 0,
         log + done, "", kMerged},
        {"option before the files", kEn, {"merge-po", "--output", "out/merged.po", "lang/fr.po", "lang/en.po"}, 0,
         log + done, "", kMerged},
        {"mismatch: message, entries merged so far, status 3", kEnMismatch,
         {"merge-po", "lang/fr.po", "lang/en.po", "-o", "out/merged.po"}, 3, log + done,
         "Please update #: tform1. with correct name : \nfr.po, line 8\nen.po, line 5\n",
         kHeader + "#: unite1.rs_oui\nmsgid \"Oui\"\nmsgstr \"Yes\\n\"\n\n"},
        {"file 1 unreadable", kEn, {"merge-po", "lang/absent.po", "lang/en.po", "-o", "out/merged.po"}, 1,
         "  - Fichier absent.po converti...\n", "porter-cli : échec : lang/absent.po: ", kOld},
        {"file 2 unreadable", kEn, {"merge-po", "lang/fr.po", "lang/absent.po", "-o", "out/merged.po"}, 1, log,
         "porter-cli : échec : lang/absent.po: ", kOld},
        // Said before anything is read, as a usage error.
        {"output directory missing", kEn, {"merge-po", "lang/fr.po", "lang/en.po", "-o", "nowhere/merged.po"}, 2, "",
         "porter-cli : -o : le répertoire nowhere n'existe pas\nVoir « porter-cli merge-po --help ».\n", kOld},
        {"output directory is a file", kEn, {"merge-po", "lang/fr.po", "lang/en.po", "-o", "lang/fr.po/merged.po"}, 2,
         "", "porter-cli : -o : le répertoire lang/fr.po n'existe pas\n", kOld},
        {"quiet: no log", kEn, {"merge-po", "-q", "lang/fr.po", "lang/en.po", "-o", "out/merged.po"}, 0, "", "",
         kMerged},
        {"output option missing", kEn, {"merge-po", "lang/fr.po", "lang/en.po"}, 2, "", "", kOld},
        {"second file missing", kEn, {"merge-po", "lang/fr.po", "-o", "out/merged.po"}, 2, "", "", kOld},
    };
    for (const auto& c : cases) {
        TempDir dir;
        dir.put("lang/fr.po", kFr);
        dir.put("lang/en.po", c.file2);
        dir.put("out/merged.po", kOld);
        CliOptions inDir;
        inDir.workDir = dir.root();
        const CliRun run = runPorterCli(c.arguments, inDir);

        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.name;
        if (c.status == 2 && c.errStart.empty()) {
            EXPECT_FALSE(run.err.empty()) << c.name;  // the usage error explains itself
        } else if (c.errStart.empty()) {
            EXPECT_EQ(run.err, "") << c.name;
        } else {
            EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << c.name << ": " << run.err;
        }
        EXPECT_EQ(dir.getIfAny("out/merged.po"), c.result) << c.name;
        EXPECT_FALSE(fs::exists(dir.root() / "nowhere")) << c.name;
    }
}

}  // namespace
