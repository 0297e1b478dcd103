#include "converter/po_merge.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/file_io.h"
#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"
#include "testing/temp_dir.h"
#include "testing/recording_host.h"
#include "testing/faulty_disk.h"

namespace porter::converter {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Comparing the reference lines of a pair

struct ReferenceCase {
    // Printed when a row fails; the rows run in one loop, so this is what tells them apart.
    const char* name;
    // File 1's side. The dots that choose between FileNames and ComponentPath are counted here, so
    // the sides can't be swapped freely: "#: tform1.button1.caption" against "#: tform1.button1"
    // is ComponentPath, but the other way round r1 has one dot and the answer is FileNames.
    std::string r1;
    std::string r2;
    ReferenceMatch expected;
};

// Covers each result of matchReferences, with most rows placed at a boundary: the number of dots,
// the place of the difference, and the bytes next to the folded range.
TEST(PoReferences, MatchTable) {
    // For a renamed component, what counts is the text up to the first dot and the text from the
    // second dot on. With "tform1.listbox1.items.strings" and "tform1.lb_choix.items.strings"
    // these are "tform1" and "items.strings" on both sides, so the row is Same; a third dot
    // changes nothing. With one dot there is no component part to ignore, so "rs_fichier" against
    // "rs_file" is a mismatch.
    const std::vector<ReferenceCase> cases = {
        {"identical", "#: tform1.button1.caption", "#: tform1.button1.caption", ReferenceMatch::Same},
        {"equal but for case", "#: TFORM1.Button1.Caption", "#: tform1.button1.caption",
         ReferenceMatch::Same},
        {"component renamed", "#: tf_clients.bt_enregistrer.caption", "#: tf_clients.bt_save.caption",
         ReferenceMatch::Same},
        {"component renamed and case", "#: TF_Clients.BT_Valider.Caption", "#: tf_clients.bt_ok.caption",
         ReferenceMatch::Same},
        {"component renamed, deeper property path", "#: tform1.listbox1.items.strings",
         "#: tform1.lb_choix.items.strings", ReferenceMatch::Same},
        {"resource strings differ (one dot)", "#: unite_messages.rs_fichier", "#: unite_messages.rs_file",
         ReferenceMatch::FileNames},
        {"unit names differ (one dot)", "#: unite_messages.rs_fin", "#: unit_messages.rs_fin",
         ReferenceMatch::FileNames},
        {"no dot", "#: gestion", "#: gestion2", ReferenceMatch::FileNames},
        {"dot is the last character", "#: unite1.", "#: unite2.", ReferenceMatch::FileNames},
        {"property differs after the second dot", "#: tform1.button1.caption", "#: tform1.button1.hint",
         ReferenceMatch::ComponentPath},
        {"form differs before the first dot", "#: tform1.button1.caption", "#: tform2.button1.caption",
         ReferenceMatch::ComponentPath},
        {"partner lacks the second dot", "#: tform1.button1.caption", "#: tform1.button1",
         ReferenceMatch::ComponentPath},
        {"partner is an ordinary line", "#: tform1.button1.caption", "msgstr \"\"",
         ReferenceMatch::ComponentPath},
        {"partner is empty", "#: tform1.button1.caption", "", ReferenceMatch::ComponentPath},
        // Only A-Z fold: a Latin-1 or UTF-8 capital is another byte, and so are
        // the punctuation signs that lie 0x20 below lower-case letters.
        {"Latin-1 capital not folded", "#: unite1.rs_\xC9t\xC9", "#: unite1.rs_\xE9t\xE9",
         ReferenceMatch::FileNames},
        {"UTF-8 capital not folded", "#: tform1.b1.caption_\xC3\x89", "#: tform1.b1.caption_\xC3\xA9",
         ReferenceMatch::ComponentPath},
        {"bracket is not a brace", "#: unite1.rs[", "#: unite1.rs{", ReferenceMatch::FileNames},
        {"at sign is not a backquote", "#: tform1.b1.c@", "#: tform1.b1.c`", ReferenceMatch::ComponentPath},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after one has failed.
    for (const auto& c : cases) {
        EXPECT_EQ(matchReferences(c.r1, c.r2), c.expected) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Pairing whole files

struct MergeCase {
    // Says which rule the row is about, and is printed with each failed check.
    const char* name;
    Lines file1;
    Lines file2;
    // Written without the made header: the loop puts kCreatedHeader in front unless the list
    // itself starts with an empty msgid. An empty list therefore means an output holding nothing
    // but that header.
    Lines expected;
    std::string message;  // empty: the pairing went through
    // Number of accepted pairs, as the merge yields once after each. A mismatch on the second pair
    // gives 1, a mismatch on the first gives 0.
    long yields;
};

// Joins two line lists. The left one is taken by value, so the shared constants such as kHeader
// can stand on the left and remain unchanged.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A header that declares the charset but not the transfer encoding, and what
// the merged file makes of it.
const Lines kHeader = {
    "msgid \"\"",
    "msgstr \"\"",
    "\"Content-Type: text/plain; charset=UTF-8\\n\"",
    "",
};
// Same as kHeader with one line more: the charset was already declared, so only the transfer
// encoding is added, before the empty line that ends the entry.
const Lines kHeaderMerged = {
    "msgid \"\"",
    "msgstr \"\"",
    "\"Content-Type: text/plain; charset=UTF-8\\n\"",
    "\"Content-Transfer-Encoding: 8bit\\n\"",
    "",
};
// The header a merged file gets when file 1 has none.
const Lines kCreatedHeader = {
    "msgid \"\"",
    "msgstr \"\"",
    "\"Content-Type: text/plain; charset=UTF-8\\n\"",
    "\"Content-Transfer-Encoding: 8bit\\n\"",
    "",
};

// Puts kHeader before the entries. Both files of a row get it, which shows that file 2's header is
// neither paired nor copied.
Lines withHeader(Lines body) { return kHeader + body; }

// Runs mergePoLines over small line lists and checks its three effects together: the lines, the
// mismatch text and the number of yields.
TEST(PoMerge, PairingTable) {
    const std::vector<MergeCase> cases = {
        {"header and contexts kept; flags, comments and file 1's msgstr left out",
         withHeader({"#: tform1.button1.caption", "#, object-pascal-format", "#| msgctxt \"tform1.button\"",
                     "msgctxt \"tform1.button1.caption\"", "msgid \"Valider %s\"",
                     "msgstr \"ancienne traduction\"", "", "# commentaire du traducteur",
                     "#: unite_messages.rs_fin", "msgid \"Fin\"", "msgstr \"\"", ""}),
         withHeader({"#: tform1.button1.caption", "#, object-pascal-format", "msgctxt \"autre contexte\"",
                     "msgid \"Confirm %s\"", "msgstr \"\"", "", "#: unite_messages.rs_fin", "msgid \"End\"",
                     "msgstr \"\"", ""}),
         kHeaderMerged + Lines{"#: tform1.button1.caption", "msgctxt \"tform1.button1.caption\"",
                               "msgid \"Valider %s\"", "msgstr \"Confirm %s\"", "", "#: unite_messages.rs_fin",
                               "msgid \"Fin\"", "msgstr \"End\"", ""},
         "", 2},
        {"references equal but for case",
         {"#: TForm1.Button1.Caption", "msgid \"Oui\"", "msgstr \"\""},
         {"#: tform1.button1.caption", "msgid \"Yes\"", "msgstr \"\""},
         {"#: TForm1.Button1.Caption", "msgid \"Oui\"", "msgstr \"Yes\"", ""},
         "", 1},
        {"component renamed in file 2; file 1's reference is kept",
         {"#: tform1.bt_valider.caption", "msgid \"Valider\"", "msgstr \"\""},
         {"#: tform1.bt_ok.caption", "msgid \"OK\"", "msgstr \"\""},
         {"#: tform1.bt_valider.caption", "msgid \"Valider\"", "msgstr \"OK\"", ""},
         "", 1},
        {"resource strings that differ stop the pairing",
         {"#: unite1.rs_oui", "msgid \"Oui\"", "msgstr \"\"", "", "#: unite1.rs_non", "msgid \"Non\"",
          "msgstr \"\"", "", "#: unite1.rs_fin", "msgid \"Fin\"", "msgstr \"\""},
         {"#: unite1.rs_oui", "msgid \"Yes\"", "msgstr \"\"", "", "#: unite1.rs_no", "msgid \"No\"",
          "msgstr \"\"", "", "#: unite1.rs_fin", "msgid \"End\"", "msgstr \"\""},
         {"#: unite1.rs_oui", "msgid \"Oui\"", "msgstr \"Yes\"", ""},
         "Error at filenames : \nfr.po, line 5\nen.po, line 5", 1},
        {"a property that differs asks for an update, naming file 1's form as written",
         {"#: TForm1.Label1.Caption", "msgid \"Nom\"", "msgstr \"\""},
         {"", "#: tform1.label1.hint", "msgid \"Name\"", "msgstr \"\""},
         {},
         "Please update #: TForm1. with correct name : \nfr.po, line 1\nen.po, line 2", 0},
        {"backslash-space closed up in every line of file 2's block, msgid replaced once",
         {"#: unite1.rs_aide", "msgid \"\"", "\"Ligne 1\\n\"", "\"msgid \\\"x\\\"\\n\"", "msgstr \"\""},
         {"#: unite1.rs_aide", "msgid \"\"", "\"Line\\ n1\\ n\"", "\"msgid \\\"x\\\"\\\\ n\"", "msgstr \"\""},
         {"#: unite1.rs_aide", "msgid \"\"", "\"Ligne 1\\n\"", "\"msgid \\\"x\\\"\\n\"", "msgstr \"\"",
          "\"Line\\n1\\n\"", "\"msgid \\\"x\\\"\\\\n\"", ""},
         "", 1},
        {"msgid holding backslash, space, n on one line",
         {"#: unite1.rs_deux", "msgid \"Un\\nDeux\"", "msgstr \"\""},
         {"#: unite1.rs_deux", "msgid \"msgid One\\ nTwo\"", "msgstr \"\""},
         {"#: unite1.rs_deux", "msgid \"Un\\nDeux\"", "msgstr \"msgid One\\nTwo\"", ""},
         "", 1},
        {"file 2 with fewer references: the next one meets file 2's last line",
         {"#: tform1.b1.caption", "msgid \"Un\"", "msgstr \"\"", "", "#: tform1.b2.caption", "msgid \"Deux\"",
          "msgstr \"\""},
         {"#: tform1.b1.caption", "msgid \"One\"", "msgstr \"\""},
         {"#: tform1.b1.caption", "msgid \"Un\"", "msgstr \"One\"", ""},
         "Please update #: tform1. with correct name : \nfr.po, line 5\nen.po, line 4", 1},
        {"file 2 with fewer references, resource string",
         {"#: u1.rs_un", "msgid \"Un\"", "msgstr \"\"", "", "#: u1.rs_deux", "msgid \"Deux\"", "msgstr \"\""},
         {"#: u1.rs_un", "msgid \"One\"", "msgstr \"\""},
         {"#: u1.rs_un", "msgid \"Un\"", "msgstr \"One\"", ""},
         "Error at filenames : \nfr.po, line 5\nen.po, line 4", 1},
        {"empty file 2", {"#: u1.rs_un", "msgid \"Un\"", "msgstr \"\""}, {}, {},
         "Error at filenames : \nfr.po, line 1\nen.po, line 1", 0},
        {"empty file 1", {}, {"#: u1.rs_un", "msgid \"One\"", "msgstr \"\""}, {}, "", 0},
        {"file 2 ends at its reference: nothing of it is appended, not even the empty line",
         {"#: u1.rs_un", "msgid \"Un\"", "msgstr \"\""}, {"#: u1.rs_un"},
         {"#: u1.rs_un", "msgid \"Un\""}, "", 1},
        {"blocks without a closing msgstr run to the end of their file",
         {"#: u1.rs_un", "msgid \"\"", "\"Un\""}, {"#: u1.rs_un", "msgid \"\"", "\"One\""},
         {"#: u1.rs_un", "msgid \"\"", "\"Un\"", "msgstr \"\"", "\"One\"", ""}, "", 1},
        {"an entry without msgid starts its block at msgstr",
         {"#: u1.rs_un", "msgstr \"Un\"", "\"suite\"", "msgstr \"\""},
         {"#: u1.rs_un", "msgstr \"One\"", "msgstr \"\""},
         {"#: u1.rs_un", "msgstr \"Un\"", "\"suite\"", "msgstr \"One\"", ""}, "", 1},
        {"a reference without text block in file 1 swallows the next one",
         {"#: u1.rs_un", "#: u1.rs_deux", "msgid \"Deux\"", "msgstr \"\"", "#: u1.rs_trois",
          "msgid \"Trois\"", "msgstr \"\""},
         {"#: u1.rs_un", "msgid \"One\"", "msgstr \"\"", "#: u1.rs_trois", "msgid \"Three\"", "msgstr \"\""},
         {"#: u1.rs_un", "msgid \"Deux\"", "msgstr \"One\"", "", "#: u1.rs_trois", "msgid \"Trois\"",
          "msgstr \"Three\"", ""},
         "", 2},
    };
    // In the choice of the expected lines below, empty() is tested before front(), because front()
    // on an empty vector is undefined and several rows expect no entries.
    for (const auto& c : cases) {
        RecordingHost host;
        const PoMergeResult result =
            mergePoLines(TStringList(c.file1), "fr.po", TStringList(c.file2), "en.po", host);
        // Every merged file starts with a header; file 1 has none but in the first case.
        const Lines expected = !c.expected.empty() && c.expected.front() == "msgid \"\"" ? c.expected
                                                                                        : kCreatedHeader + c.expected;
        EXPECT_EQ(result.output.lines(), expected) << c.name;
        // An absent message is turned into the empty string, the table's mark for a pairing that
        // went through.
        EXPECT_EQ(result.mismatchMessage.value_or(""), c.message) << c.name;
        EXPECT_EQ(host.yields, c.yields) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The engine operation: loading, dialogs, saving, the log line

using testing::TempDir;

// Records what the merge asked of its host, in order, and answers the save
// dialog with `answer`.
class ScriptedDialogs : public MergeDialogs {
public:
    // Takes the path the save dialog will return, or std::nullopt to play a user who cancels.
    explicit ScriptedDialogs(std::optional<std::string> answer) : answer_(std::move(answer)) {}
    // The prefix separates messages from save requests in the one list, so a test can compare both
    // kinds and their order at once.
    void showMessage(const std::string& text) override { events.push_back("message: " + text); }
    // Records the starting directory before answering, so the request is seen even when the answer
    // is a cancellation.
    std::optional<std::string> askSavePath(const std::string& initialDirectory) override {
        events.push_back("save dialog in " + initialDirectory);
        return answer_;
    }
    // Public and in call order; an empty list proves that no dialog was shown.
    std::vector<std::string> events;

private:
    // Left in place when returned, so each request gets the same answer.
    std::optional<std::string> answer_;
};

const std::string kFile1 = "#: tform1.b1.caption\r\n#, fuzzy\r\nmsgid \"Oui\"\r\nmsgstr \"\"\r\n\r\n"
                           "#: tform1.b2.caption\r\nmsgid \"Non\"\r\nmsgstr \"\"";
// Plain LF line ends and no flag line, with the same two references as kFile1 in the same order,
// so both pairs are accepted.
const std::string kFile2 = "#: tform1.b1.caption\nmsgid \"Yes\"\nmsgstr \"\"\n\n"
                           "#: tform1.b2.caption\nmsgid \"No\"\nmsgstr \"\"\n";
// The text form of kCreatedHeader, with LF after each line; the last two line ends close the
// encoding line and add the empty line.
const std::string kCreatedHeaderText = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                       "\"Content-Transfer-Encoding: 8bit\\n\"\n\n";
// Expected bytes of the saved file: LF throughout although file 1 has CRLF, no "#, fuzzy" line,
// and an empty line after each entry, the last one included. It reads kCreatedHeaderText during
// initialisation and so has to be defined after it.
const std::string kMerged = kCreatedHeaderText +
                            "#: tform1.b1.caption\nmsgid \"Oui\"\nmsgstr \"Yes\"\n\n"
                            "#: tform1.b2.caption\nmsgid \"Non\"\nmsgstr \"No\"\n\n";

// The full successful run: both files loaded, one save dialog, the chosen file replaced, one log
// line.
TEST(PoMergeFiles, SavesWhereTheUserChoosesAndLogsTheFile) {
    TempDir dir;
    // The two inputs lie in different directories, so the expected "fr" in the dialog event proves
    // that the dialog starts beside file 1 and not beside file 2.
    const std::string f1 = dir.put("fr/fr.po", kFile1);
    const std::string f2 = dir.put("en/en.po", kFile2);
    // The target exists beforehand; the comparison of the whole content would fail if any of the
    // old text remained.
    const std::string out = dir.put("out/merged.po", "an older, longer content that must go entirely\n");
    RecordingHost host;
    ScriptedDialogs dialogs(out);
    ConverterEngine(host).ConvertitFichierPO(f1, "fr.po", f2, "en.po", dialogs);

    EXPECT_EQ(readFile(out), kMerged);
    // Comparing the whole list also proves that no mismatch message was shown.
    EXPECT_EQ(dialogs.events, std::vector<std::string>{"save dialog in " + dir.path("fr")});
    EXPECT_EQ(host.messages, std::vector<std::string>{"  - Fichier fr.po converti..."});
    // One yield for each of the two pairs.
    EXPECT_EQ(host.yields, 2);
}

// A mismatch doesn't end the operation: the user sees the message, is still asked for a path, and
// gets the pairs accepted so far.
TEST(PoMergeFiles, MismatchShowsTheMessageThenOffersThePairsMergedSoFar) {
    TempDir dir;
    const std::string f1 = dir.put("fr.po", kFile1);
    // The first pair agrees. The second differs after the second dot, "caption" against "hint",
    // which is a ComponentPath mismatch and so gives the "Please update" text.
    const std::string f2 = dir.put("en.po", "#: tform1.b1.caption\nmsgid \"Yes\"\nmsgstr \"\"\n\n"
                                              "#: tform1.b2.hint\nmsgid \"No\"\nmsgstr \"\"\n");
    // Only names the file; nothing exists there until the merge saves it.
    const std::string out = dir.path("merged.po");
    RecordingHost host;
    ScriptedDialogs dialogs(out);
    ConverterEngine(host).ConvertitFichierPO(f1, "fr.po", f2, "en.po", dialogs);

    EXPECT_EQ(readFile(out), kCreatedHeaderText + "#: tform1.b1.caption\nmsgid \"Oui\"\nmsgstr \"Yes\"\n\n");
    EXPECT_EQ(dialogs.events,
              (std::vector<std::string>{
                  "message: Please update #: tform1. with correct name : \nfr.po, line 6\nen.po, line 5",
                  "save dialog in " + dir.path()}));
    EXPECT_EQ(host.messages, std::vector<std::string>{"  - Fichier fr.po converti..."});
}

// Cancelling is not an error: the call returns normally, and the log line is written just as after
// a save.
TEST(PoMergeFiles, CancellingWritesNothingYetLogsTheFile) {
    TempDir dir;
    const std::string f1 = dir.put("fr.po", kFile1);
    const std::string f2 = dir.put("en.po", kFile2);
    RecordingHost host;
    ScriptedDialogs dialogs(std::nullopt);
    ConverterEngine(host).ConvertitFichierPO(f1, "fr.po", f2, "en.po", dialogs);

    EXPECT_EQ(dialogs.events, std::vector<std::string>{"save dialog in " + dir.path()});
    // Lists the whole directory instead of testing one path, so a leftover temporary file would be
    // noticed too. The order of a directory_iterator is unspecified, hence the sort before
    // comparing.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"en.po", "fr.po"}));
    EXPECT_EQ(host.messages, std::vector<std::string>{"  - Fichier fr.po converti..."});
}

// One way in which an input can't be loaded. File 2's log name is the same in every row, since
// only file 1's name appears in the log line.
struct UnreadableCase {
    const char* name;
    std::string file1;  // relative to the temporary directory; "" stays empty
    // Kept apart from the path because the engine receives both; the expected log line is built
    // from this one.
    std::string file1Name;
    std::string file2;
    // Relative like the inputs, and passed through the same helper, so an empty string again means
    // an empty path.
    std::string failingFile;  // the file the error must name
};

// Both files have to be loaded before anything is asked of the user: a failure in either one
// raises FileError with no dialog shown and nothing saved, yet file 1's line is logged.
TEST(PoMergeFiles, UnreadableInputEndsTheMergeBeforeAnyDialog) {
    const std::vector<UnreadableCase> cases = {
        {"file 1 missing", "absent.po", "absent.po", "en.po", "absent.po"},
        {"file 2 missing", "fr.po", "fr.po", "absent.po", "absent.po"},
        {"file 1 is a directory", "sub", "sub", "en.po", "sub"},
        {"nothing chosen as file 1", "", "", "en.po", ""},
        {"nothing chosen as file 2", "fr.po", "fr.po", "", ""},
    };
    for (const auto& c : cases) {
        // A new directory for each row, so the check that merged.po does not exist can't be upset
        // by an earlier row.
        TempDir dir;
        dir.put("fr.po", kFile1);
        dir.put("en.po", kFile2);
        // Creates "sub" as a directory, which the third row then passes as file 1.
        dir.put("sub/x.po", kFile1);
        // An empty name is passed on unchanged and not joined to the directory, because it stands
        // for no file having been chosen.
        auto full = [&](const std::string& rel) { return rel.empty() ? rel : dir.path(rel); };
        RecordingHost host;
        ScriptedDialogs dialogs(dir.path("merged.po"));
        // Caught by hand and not with EXPECT_THROW, because the error's path and text are checked
        // as well. An exception of another type is not caught here and fails the test.
        try {
            ConverterEngine(host).ConvertitFichierPO(full(c.file1), c.file1Name, full(c.file2), "en.po",
                                                     dialogs);
            // Reached only when the call returned normally.
            ADD_FAILURE() << c.name << ": no error raised";
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), full(c.failingFile)) << c.name;
            // rfind with position 0 can match only at the start, so this tests for a prefix. With
            // an empty path the text has to begin with ": ".
            EXPECT_EQ(std::string(e.what()).rfind(full(c.failingFile) + ": ", 0), 0u) << c.name << ": " << e.what();
        }
        EXPECT_TRUE(dialogs.events.empty()) << c.name;
        EXPECT_FALSE(fs::exists(dir.path("merged.po"))) << c.name;
        // The name is inserted as given: for the row with an empty name the expected line has two
        // spaces between "Fichier" and "converti".
        EXPECT_EQ(host.messages, std::vector<std::string>{"  - Fichier " + c.file1Name + " converti..."})
            << c.name;
    }
}

// When saving fails the error reaches the caller, the existing file keeps its content, and the log
// line is written all the same.
TEST(PoMergeFiles, FailedSaveLeavesTheOldFileAndStillLogs) {
    TempDir dir;
    const std::string f1 = dir.put("fr.po", kFile1);
    const std::string f2 = dir.put("en.po", kFile2);
    const std::string out = dir.put("merged.po", "old content\n");

    struct Case {
        const char* name;
        std::string target;
        // True makes the disk refuse the rename; the other row needs no injected fault, as its
        // directory is absent.
        bool refuseRename;
    };
    const std::vector<Case> cases = {
        {"rename refused", out, true},
        {"directory does not exist", dir.path("nowhere/merged.po"), false},
    };
    for (const auto& c : cases) {
        // Declared before the engine that is given it, and so destroyed after it.
        FaultyDisk disk;
        // Captures the row by reference, which holds because the disk lives no longer than the
        // loop pass.
        disk.writeFaults.allowRename = [&] { return !c.refuseRename; };
        RecordingHost host;
        ScriptedDialogs dialogs(c.target);
        ConverterEngine engine(host);
        engine.setDisk(disk);
        EXPECT_THROW(engine.ConvertitFichierPO(f1, "fr.po", f2, "en.po", dialogs), FileError) << c.name;
        // In the first row this file is the target itself; in the second it is a bystander that
        // must stay untouched.
        EXPECT_EQ(readFile(out), "old content\n") << c.name;
        EXPECT_EQ(host.messages, std::vector<std::string>{"  - Fichier fr.po converti..."}) << c.name;
    }
}

// ---------------------------------------------------------------------------
// What gettext's own compiler makes of a file

int runMsgfmt(const std::string& poFile) {
    // The option -c turns on msgfmt's extra checks, of the header among others. The compiled
    // catalogue and the diagnostics are thrown away, as only the exit status is wanted. The quotes
    // keep a path with spaces in one piece.
    const std::string command = "msgfmt -c -o /dev/null '" + poFile + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so it has to be decoded; on Linux, exit
    // code 1 arrives as 256. WEXITSTATUS has a meaning only after a normal exit, and -1 for the
    // other cases can't be mistaken for acceptance.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Callers ask this first, because without msgfmt the shell itself returns 127 and runMsgfmt would
// report that as a refusal.
bool hasMsgfmt() { return std::system("command -v msgfmt >/dev/null 2>&1") == 0; }

// What msgfmt -c says of the merged lines: 0 when it accepts them.
int msgfmtOn(const TStringList& lines) {
    // The directory has to outlive the msgfmt run; the result is computed before it is removed on
    // return.
    TempDir dir;
    const std::string file = dir.path("merged.po");
    lines.saveToFile(file);
    return runMsgfmt(file);
}

// ---------------------------------------------------------------------------
// The merged file as gettext reads it: one header entry that declares the
// encoding, each message once, with its context

struct CatalogueCase {
    const char* name;
    Lines file1;
    Lines file2;
    // Read differently by the two tests: the header test takes it as the whole output, the message
    // test puts kCreatedHeader in front of it.
    Lines expected;
};

// The smallest pair that merges, used where only the header is of interest. The inputs have no
// closing empty line; the merged form has one.
const Lines kOneEntry1 = {"#: u1.rs_oui", "msgid \"Oui\"", "msgstr \"\""};
const Lines kOneEntry2 = {"#: u1.rs_oui", "msgid \"Yes\"", "msgstr \"\""};
const Lines kOneMerged = {"#: u1.rs_oui", "msgid \"Oui\"", "msgstr \"Yes\"", ""};

// Each row varies only what precedes file 1's first reference and checks the header that results,
// with the one merged entry after it.
TEST(PoMergeCatalogue, HeaderIsFile1sOrAMadeOneAndDeclaresTheEncoding) {
    // A header is recognised by an empty msgid without a context; otherwise a bare one is made.
    // Declared values are left alone, so charset=ISO-8859-1 stays, while the placeholders CHARSET
    // and ENCODING become UTF-8 and 8bit. In the row with a missing field, the msgstr ends in
    // "Language: fr" without a line end, so \n is added there first; otherwise the new field would
    // run on in the same header line.
    const std::vector<CatalogueCase> cases = {
        {"file 1 without header: a bare one is made", kOneEntry1, kOneEntry2, kCreatedHeader + kOneMerged},
        {"a complete header is kept as it is, its comments and flags with it",
         Lines{"# Gestion, traduction française.", "#, fuzzy", "msgid \"\"", "msgstr \"\"",
               "\"Project-Id-Version: gestion 3.2\\n\"", "\"Content-Type: text/plain; charset=UTF-8\\n\"",
               "\"Content-Transfer-Encoding: 8bit\\n\"", "\"Language: fr\\n\"", ""} + kOneEntry1,
         kOneEntry2,
         Lines{"# Gestion, traduction française.", "#, fuzzy", "msgid \"\"", "msgstr \"\"",
               "\"Project-Id-Version: gestion 3.2\\n\"", "\"Content-Type: text/plain; charset=UTF-8\\n\"",
               "\"Content-Transfer-Encoding: 8bit\\n\"", "\"Language: fr\\n\"", ""} + kOneMerged},
        {"a template's placeholders are filled in",
         Lines{"msgid \"\"", "msgstr \"\"", "\"Content-Type: text/plain; charset=CHARSET\\n\"",
               "\"Content-Transfer-Encoding: ENCODING\\n\""} + kOneEntry1,
         kOneEntry2,
         Lines{"msgid \"\"", "msgstr \"\"", "\"Content-Type: text/plain; charset=UTF-8\\n\"",
               "\"Content-Transfer-Encoding: 8bit\\n\"", ""} + kOneMerged},
        {"a missing field goes on a line of its own, after a line end",
         Lines{"msgid \"\"", "msgstr \"Content-Type: text/plain; charset=ISO-8859-1\\nLanguage: fr\"", ""} +
             kOneEntry1,
         kOneEntry2,
         Lines{"msgid \"\"", "msgstr \"Content-Type: text/plain; charset=ISO-8859-1\\nLanguage: fr\\n\"",
               "\"Content-Transfer-Encoding: 8bit\\n\"", ""} + kOneMerged},
        {"an empty msgid with a context is a message, not the header",
         Lines{"msgctxt \"rs\"", "msgid \"\"", "msgstr \"Content-Type: text/plain; charset=CHARSET\\n\"", ""} +
             kOneEntry1,
         kOneEntry2, kCreatedHeader + kOneMerged},
        {"a first entry with a text is no header",
         Lines{"msgid \"Titre\"", "msgstr \"\"", ""} + kOneEntry1, kOneEntry2, kCreatedHeader + kOneMerged},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        const PoMergeResult result =
            mergePoLines(TStringList(c.file1), "fr.po", TStringList(c.file2), "en.po", host);
        EXPECT_EQ(result.output.lines(), c.expected) << c.name;
        // An extra check where msgfmt is installed; the comparison of the lines above is made
        // either way.
        if (hasMsgfmt()) {
            EXPECT_EQ(msgfmtOn(result.output), 0) << c.name;
        }
    }
}

// Checks what makes two entries the same message, and that joining them loses neither a reference
// nor a differing translation.
TEST(PoMergeCatalogue, EachMessageOnceWithItsContextAndNothingLost) {
    // Messages are compared by their joined text, not by their lines: "" + "Valider " + "la
    // saisie" equals "Valider la saisie", and the first spelling is the one kept. For "Annuler",
    // translated as Cancel, Abort and Cancel, the entry stays at its first place with three
    // references; Abort becomes a comment named after its reference, and the second Cancel adds
    // none because it equals the translation kept.
    const std::vector<CatalogueCase> cases = {
        {"a context on several lines is kept whole",
         {"#: tform1.b1.caption", "msgctxt \"\"", "\"tform1.b1.caption\"", "msgid \"Fermer\"", "msgstr \"\""},
         {"#: tform1.b1.caption", "msgid \"Close\"", "msgstr \"\""},
         {"#: tform1.b1.caption", "msgctxt \"\"", "\"tform1.b1.caption\"", "msgid \"Fermer\"", "msgstr \"Close\"",
          ""}},
        {"the same msgid in two contexts stays two messages",
         {"#: tform1.b1.caption", "msgctxt \"tform1.b1.caption\"", "msgid \"Fermer\"", "msgstr \"\"", "",
          "#: tform2.b1.caption", "msgctxt \"tform2.b1.caption\"", "msgid \"Fermer\"", "msgstr \"\""},
         {"#: tform1.b1.caption", "msgid \"Close\"", "msgstr \"\"", "", "#: tform2.b1.caption", "msgid \"Shut\"",
          "msgstr \"\""},
         {"#: tform1.b1.caption", "msgctxt \"tform1.b1.caption\"", "msgid \"Fermer\"", "msgstr \"Close\"", "",
          "#: tform2.b1.caption", "msgctxt \"tform2.b1.caption\"", "msgid \"Fermer\"", "msgstr \"Shut\"", ""}},
        {"one message three times: every reference, the first translation, the other one as a comment",
         {"#: u1.rs_annuler", "msgid \"Annuler\"", "msgstr \"\"", "", "#: u1.rs_oui", "msgid \"Oui\"", "msgstr \"\"",
          "", "#: u1.rs_abandon", "msgid \"Annuler\"", "msgstr \"\"", "", "#: u1.rs_stop", "msgid \"Annuler\"",
          "msgstr \"\""},
         {"#: u1.rs_annuler", "msgid \"Cancel\"", "msgstr \"\"", "", "#: u1.rs_oui", "msgid \"Yes\"", "msgstr \"\"",
          "", "#: u1.rs_abandon", "msgid \"Abort\"", "msgstr \"\"", "", "#: u1.rs_stop", "msgid \"Cancel\"",
          "msgstr \"\""},
         {"# u1.rs_abandon : msgstr \"Abort\"", "#: u1.rs_annuler", "#: u1.rs_abandon", "#: u1.rs_stop",
          "msgid \"Annuler\"", "msgstr \"Cancel\"", "", "#: u1.rs_oui", "msgid \"Oui\"", "msgstr \"Yes\"", ""}},
        {"the same context and msgid written over other lines are the same message",
         {"#: tform1.b1.caption", "msgctxt \"ok\"", "msgid \"Valider la saisie\"", "msgstr \"\"", "",
          "#: tform1.b2.caption", "msgctxt \"\"", "\"ok\"", "msgid \"\"", "\"Valider \"", "\"la saisie\"",
          "msgstr \"\""},
         {"#: tform1.b1.caption", "msgid \"Confirm\"", "msgstr \"\"", "", "#: tform1.b2.caption", "msgid \"\"",
          "\"Confirm\\ n\"", "\"the entry\"", "msgstr \"\""},
         {"# tform1.b2.caption : msgstr \"\"", "# \"Confirm\\n\"", "# \"the entry\"", "#: tform1.b1.caption",
          "#: tform1.b2.caption", "msgctxt \"ok\"", "msgid \"Valider la saisie\"", "msgstr \"Confirm\"", ""}},
        {"no context and an empty context are two messages",
         {"#: u1.rs_a", "msgid \"Non\"", "msgstr \"\"", "", "#: u1.rs_b", "msgctxt \"\"", "msgid \"Non\"",
          "msgstr \"\""},
         {"#: u1.rs_a", "msgid \"No\"", "msgstr \"\"", "", "#: u1.rs_b", "msgid \"Nope\"", "msgstr \"\""},
         {"#: u1.rs_a", "msgid \"Non\"", "msgstr \"No\"", "", "#: u1.rs_b", "msgctxt \"\"", "msgid \"Non\"",
          "msgstr \"Nope\"", ""}},
    };
    for (const auto& c : cases) {
        RecordingHost host;
        const PoMergeResult result =
            mergePoLines(TStringList(c.file1), "fr.po", TStringList(c.file2), "en.po", host);
        // None of these file 1 lists has a header, so each output begins with the made one.
        EXPECT_EQ(result.output.lines(), kCreatedHeader + c.expected) << c.name;
        EXPECT_FALSE(result.mismatchMessage) << c.name;
        if (hasMsgfmt()) {
            EXPECT_EQ(msgfmtOn(result.output), 0) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// A realistic pair: the French and English extractions of one application

TEST(PoMergeRealistic, MergedFileIsAcceptedByMsgfmt) {
    // GTEST_SKIP leaves the test at once, so nothing below runs without msgfmt, not even the
    // checks that don't use it.
    if (!hasMsgfmt()) GTEST_SKIP() << "msgfmt is not installed";
    // The macro must expand to a string literal or other string value naming the directory that
    // holds fr.po and en.po.
    const std::string data = PORTER_PO_TESTDATA;
    TempDir dir;
    // The result goes to a temporary directory, so the test data stay as they are.
    const std::string out = dir.path("fr_en.po");
    RecordingHost host;
    ScriptedDialogs dialogs(out);
    ConverterEngine(host).ConvertitFichierPO(data + "/fr.po", "fr.po", data + "/en.po", "en.po", dialogs);

    // No mismatch message: the save dialog is all the user sees.
    ASSERT_EQ(dialogs.events, std::vector<std::string>{"save dialog in " + data});
    // The merged file is read back from disk, so the checks below cover the saving as well as the
    // merge.
    TStringList fr, merged;
    fr.loadFromFile(data + "/fr.po");
    merged.loadFromFile(out);
    // Collects the reference lines in file order, using the same isReferenceLine as the header
    // offers to other code.
    auto references = [](const TStringList& l) {
        Lines refs;
        for (const auto& line : l.lines())
            if (isReferenceLine(line)) refs.push_back(line);
        return refs;
    };
    // Guards the comparisons that follow: with an empty or nearly empty fr.po they would hold
    // without proving much.
    EXPECT_GT(references(fr).size(), 200u);
    // Same references in the same order. Entries that repeat a message are joined at the first
    // one, which can move later references up, so new entries in fr.po that repeat a context and
    // msgid may break this line.
    EXPECT_EQ(references(merged), references(fr));
    // One yield for each reference, so every pair was accepted.
    EXPECT_EQ(host.yields, static_cast<long>(references(fr).size()));

    const std::string text = merged.text();
    // File 1's header comes first, as it was.
    EXPECT_EQ(text.rfind("msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: gestion 3.2\\n\"\n", 0), 0u);
    // A renamed component, an upper-case reference in file 2, and an escape
    // the translation tool had spaced.
    for (const char* entry : {"#: tf_clients.bt_enregistrer.caption\nmsgctxt \"tf_clients.bt_enregistrer.caption\"\n"
                              "msgid \"Enregistrer le client\"\nmsgstr \"Save the customer\"\n\n",
                              "#: tf_clients.bt_ajouter.caption\nmsgctxt \"tf_clients.bt_ajouter.caption\"\n"
                              "msgid \"Ajouter le client\"\nmsgstr \"Add the customer\"\n\n",
                              "msgid \"\"\n\"Supprimer définitivement la facture ?\\n\"\n"
                              "\"Cette action est irréversible.\"\nmsgstr \"\"\n"
                              "\"Delete the invoice for good?\\n\"\n\"This cannot be undone.\"\n\n"}) {
        // Each searched text ends with an empty line, so it matches a complete entry end and not
        // just the beginning of a longer translation.
        EXPECT_NE(text.find(entry), std::string::npos) << entry;
    }
    // Counts occurrences by searching again one character after each hit.
    auto count = [](const std::string& t, const std::string& what) {
        long n = 0;
        for (std::size_t at = t.find(what); at != std::string::npos; at = t.find(what, at + 1)) ++n;
        return n;
    };
    // The leading line break limits the count to lines that start with msgctxt, leaving out "#|
    // msgctxt" comments. A match on the very first line would be missed, but the header stands
    // there.
    EXPECT_EQ(count(text, "\nmsgctxt "), count(fr.text(), "\nmsgctxt "));
    // No flag line has come through; file 1's header has none before its msgid, as the prefix
    // check above shows.
    EXPECT_EQ(text.find("#,"), std::string::npos);

    // File 2 as extracted is refused for its spaced escapes; the merge is accepted.
    EXPECT_NE(runMsgfmt(data + "/en.po"), 0);
    EXPECT_EQ(runMsgfmt(out), 0);
}

}  // namespace
}  // namespace porter::converter
