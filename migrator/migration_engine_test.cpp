/*
 * Runs the migration engine on real files in a temporary directory and compares the bytes on disk,
 * the log lines and the exceptions with literal expectations. The first tests hand
 * ConvertitFichier one path at a time and pin how the kind of file, line ends, encoding, binary
 * content and errors are treated. The later ones give migrateFileList a list of names and pin the
 * order of the log and what is on disk when a run ends early. A recording host collects messages
 * and yields, while subclasses and a faulty disk inject a failing rewriter, a stop request or a
 * refused rename.
 */
#include "migrator/migration_engine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/errors.h"
#include "common/file_io.h"
#include "testing/temp_dir.h"
#include "testing/recording_host.h"
#include "testing/faulty_disk.h"

namespace porter::migrator {
namespace {

namespace fs = std::filesystem;

using porter::testing::TempDir;

// A form file and a Pascal source differ on this content: only the form
// rewriter turns the table name into a query.
const std::string kKindProbe = "  TableName = 'T'\n";
const std::string kAsForm = "  SQL.Strings = ('SELECT * FROM T')\n";
// Same bytes as the probe, so a Pascal result cannot be told from a file that was not processed;
// the message count checked after the loop covers that.
const std::string kAsPascal = "  TableName = 'T'\n";

// The last extension decides, in either case, and only its beginning has to match: ".dfm~" and
// ".lfmxy" are forms, while "Unit1.dfm.bak" ends in ".bak" and is not.
TEST(ConvertitFichier, KindOfFileFromTheName) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Unit1.dfm", true},      {"Unit1.DFM", true},  {"Unit1.dfm~", true}, {"Unit1.lfmxy", true},
        {"Unit1.lfm", true},      {"Unit1.dfm.bak", false}, {"Unit1.pas", false}, {"Project1.dpr", false},
        {"notes.txt", false},
    };
    TempDir dir;
    RecordingHost host;
    MigrationEngine engine(host);
    for (const auto& [name, form] : cases) {
        const std::string path = dir.put(name, kKindProbe);
        engine.ConvertitFichier(path, name);
        EXPECT_EQ(readFile(path), form ? kAsForm : kAsPascal) << name;
    }
    // Fatal on purpose: the next check indexes the messages and must not run on a shorter list.
    ASSERT_EQ(host.messages.size(), cases.size());
    // Index 4 is the fifth case, Unit1.lfm; reordering the table means changing this line.
    EXPECT_EQ(host.messages[4], "  - Fichier Unit1.lfm converti...");
}

// CR, LF and CR LF each count as one line end, with CR LF taken as a pair first. In "a\r\r\nb" the
// first CR ends "a" and the following CR LF ends an empty line, giving "a\n\nb". A non-empty file
// comes out with a final LF even if it had none.
TEST(ConvertitFichier, LineEndsAndBytes) {
    const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
        {"CR LF becomes LF", "a\r\nb\r\n", "a\nb\n"},
        {"old Mac CR", "a\rb", "a\nb\n"},
        {"CR, CR LF and LF mixed, empty lines kept", "a\r\r\nb\n\n\rc\r\n\r", "a\n\nb\n\n\nc\n\n"},
        {"LF then CR is two line ends", "a\n\rb", "a\n\nb\n"},
        {"lone CR", "\r", "\n"},
        {"lone LF", "\n", "\n"},
        {"last line ended by CR", "uses ADODB;\r", "uses ZDataset;\n"},
        {"last line gets its end", "uses ADODB;", "uses ZDataset;\n"},
        {"high bytes kept without the option", "x := '\xE9t\xE9';\n", "x := '\xE9t\xE9';\n"},
        {"empty file stays empty", "", ""},
    };
    TempDir dir;
    RecordingHost host;
    MigrationEngine engine(host);
    for (const auto& [name, input, expected] : cases) {
        const std::string path = dir.put("Unit1.pas", input);
        engine.ConvertitFichier(path, "Unit1.pas");
        EXPECT_EQ(readFile(path), expected) << name;
    }
}

// A word already in UTF-8 must not be encoded twice: C3 A7 read as two Latin-1 bytes would become
// C3 83 C2 A7.
TEST(ConvertitFichier, Utf8OptionReencodesBeforeTheRules) {
    // A hex escape swallows all hex digits that follow it, so a letter from a to f right after one
    // would change the byte; here a quote, a space, another escape or a letter such as "o"
    // follows.
    const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
        {"latin-1 letter", "x := '\xE9';\n", "x := '\xC3\xA9';\n"},
        {"ISO-8859-1 word", "s := 'Observa\xE7\xE3o';\n", "s := 'Observa\xC3\xA7\xC3\xA3o';\n"},
        {"word already in UTF-8 kept", "s := 'Observa\xC3\xA7\xC3\xA3o';\n", "s := 'Observa\xC3\xA7\xC3\xA3o';\n"},
        {"pure ASCII", "uses ADODB;\n", "uses ZDataset;\n"},
        // The repaired accent is the ISO-8859-1 byte, written after the re-encoding.
        {"repaired accent", "// Modifi? le\n", "// Modifi\xE9 le\n"},
    };
    TempDir dir;
    RecordingHost host;
    MigrationEngine engine(host);
    engine.setUtf8Checked(true);
    for (const auto& [name, input, expected] : cases) {
        const std::string path = dir.put("Unit1.pas", input);
        engine.ConvertitFichier(path, "Unit1.pas");
        EXPECT_EQ(readFile(path), expected) << name;
    }
}

TEST(ConvertitFichier, FileWithNulBytesIsSkipped) {
    TempDir dir;
    // The explicit length is needed because a string built from the literal alone would end at the
    // first NUL. The leading high byte and the CR LF would both change if re-encoding or line
    // splitting touched the file.
    const std::string image("\x89PNG\r\n\x1A\n\0\0\0\rIHDR TADOTable", 25);
    const std::string path = dir.put("logo.png", image);
    RecordingHost host;
    MigrationEngine engine(host);
    engine.setUtf8Checked(true);
    engine.ConvertitFichier(path, "logo.png");
    EXPECT_EQ(readFile(path), image);
    EXPECT_EQ(host.messages, std::vector<std::string>{"  - Fichier logo.png ignoré..."});
}

TEST(ConvertitFichier, MissingFileCreatesNothing) {
    TempDir dir;
    RecordingHost host;
    MigrationEngine engine(host);
    // Built by hand instead of with put, so nothing exists at this path.
    const std::string path = dir.path() + "/absent.pas";
    EXPECT_THROW(engine.ConvertitFichier(path, "absent.pas"), FileError);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(host.messages.empty());
}

// A descendant window replaces the rewriters and supplies the option; the
// engine must go through both, and a failing rewriter must leave the file as
// it was, re-encoding included.
class FailingWindow : public MigrationEngine {
public:
    using MigrationEngine::MigrationEngine;
    // The list is filled and altered before the throw, so an engine that wrote the list despite
    // the error would leave "half done" in the file.
    void ConvertitLigneDFM(TStringList& list, const std::string& text) override {
        list.setText(text);
        list.put(0, "half done");
        throw RuleError(1, "règle en échec");
    }
    bool utf8Checked() const override {
        ++optionReads;
        return true;
    }
    // Mutable because the overridden getter that counts its calls is const.
    mutable int optionReads = 0;
};

TEST(ConvertitFichier, FailingRewriterWritesNothing) {
    TempDir dir;
    // CR LF, a Latin-1 byte and a missing final line end: each would differ after even a partial
    // conversion.
    const std::string original = "object F: TF\r\n  Caption = '\xE9'\r\nend";
    const std::string path = dir.put("Form1.dfm", original);
    RecordingHost host;
    FailingWindow window(host);
    try {
        window.ConvertitFichier(path, "Form1.dfm");
        FAIL() << "no error";
    } catch (const EngineError& e) {
        // The rewriter knows only the line number, 1; the engine has to put the path in front of
        // it.
        EXPECT_EQ(std::string(e.what()), path + ":1: règle en échec");
    }
    EXPECT_EQ(readFile(path), original);
    EXPECT_TRUE(host.messages.empty());
    // The option is read once for the file, through the virtual getter.
    EXPECT_EQ(window.optionReads, 1);
}

TEST(MigrateFileList, LogLinesOfARun) {
    TempDir dir;
    dir.put("a.pas", "uses ADODB;\n");
    dir.put("b.dfm", "object F: TF\nend\n");
    dir.put("c.pas", "x\n");
    RecordingHost host;
    MigrationEngine engine(host);

    // A run without files still logs its opening and closing lines.
    engine.migrateFileList(dir.path(), {});
    EXPECT_EQ(host.messages, (std::vector<std::string>{"-> Parcourt de " + dir.path(),
                                                        "-> Fin pour " + dir.path() + "."}));

    host.messages.clear();
    engine.migrateFileList(dir.path(), {"a.pas", "b.dfm", "c.pas"});
    EXPECT_EQ(host.messages, (std::vector<std::string>{
                                 "-> Parcourt de " + dir.path(), "  - Fichier a.pas converti...",
                                 "  - Fichier b.dfm converti...", "  - Fichier c.pas converti...",
                                 "-> Fin pour " + dir.path() + "."}));
    EXPECT_EQ(readFile(dir.path() + "/a.pas"), "uses ZDataset;\n");
    // Two yields per file, one per line and pass: none is skipped.
    EXPECT_GE(host.yields, 3 * 2 + 1 + 2 * 3 + 1);
}

TEST(MigrateFileList, FailureEndsTheRunAtThatFile) {
    TempDir dir;
    dir.put("a.pas", "uses ADODB;\n");
    dir.put("c.pas", "uses ADODB;\n");
    RecordingHost host;
    MigrationEngine engine(host);
    // b.pas was not created, so reading it fails after a.pas is done and before c.pas is reached.
    EXPECT_THROW(engine.migrateFileList(dir.path(), {"a.pas", "b.pas", "c.pas"}), FileError);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"-> Parcourt de " + dir.path(),
                                                        "  - Fichier a.pas converti..."}));
    EXPECT_EQ(readFile(dir.path() + "/c.pas"), "uses ADODB;\n");
    EXPECT_FALSE(fs::exists(dir.path() + "/b.pas"));
}

// Each file is written while the next one is migrated: a write that fails
// ends the run naming its file, and the file migrated meanwhile is not written.
TEST(MigrateFileList, FailedWriteEndsTheRunAndTheNextFileStaysAsItWas) {
    TempDir dir;
    dir.put("a.pas", "uses ADODB;\n");
    dir.put("b.pas", "uses ADODB;\n");
    dir.put("c.pas", "uses ADODB;\n");
    int renames = 0;
    FaultyDisk disk;
    // Lets the first rename through and refuses later ones, so a.pas is replaced and b.pas fails.
    disk.writeFaults.allowRename = [&renames] { return ++renames == 1; };
    RecordingHost host;
    MigrationEngine engine(host);
    engine.setDisk(disk);
    try {
        engine.migrateFileList(dir.path(), {"a.pas", "b.pas", "c.pas"});
        FAIL() << "the failed write must end the run";
    } catch (const FileError& e) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(std::string(e.what()).rfind(dir.path() + "/b.pas: ", 0), 0u) << e.what();
    }
    EXPECT_EQ(host.messages, (std::vector<std::string>{"-> Parcourt de " + dir.path(),
                                                        "  - Fichier a.pas converti..."}));
    EXPECT_EQ(readFile(dir.path() + "/a.pas"), "uses ZDataset;\n");
    EXPECT_EQ(readFile(dir.path() + "/b.pas"), "uses ADODB;\n");
    EXPECT_EQ(readFile(dir.path() + "/c.pas"), "uses ADODB;\n");
    // A temporary left by the refused rename would be a fourth entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3) << "no temporary left";
}

// Stopping comes between two files: each file the log names is migrated, the
// others are byte-identical, and the closing line does not come.
TEST(MigrateFileList, StopRequestedEndsTheRunBetweenTwoFiles) {
    // The user asks to stop while the file numbered `after` is migrated.
    class StoppingEngine : public MigrationEngine, public RecordingHost {
    public:
        // The engine base is constructed before the recorder base, so its constructor may keep
        // this host reference but must not call through it.
        explicit StoppingEngine(std::size_t after) : MigrationEngine(static_cast<Host&>(*this)), after_(after) {}
        void ConvertitLignePas(TStringList& lines, const std::string& text) override {
            ++migrated_;
            MigrationEngine::ConvertitLignePas(lines, text);
        }
        // With after_ at 0 this is true from the start, so the run stops before its first file.
        bool stopRequested() override { return migrated_ >= after_; }

    private:
        std::size_t after_;
        std::size_t migrated_ = 0;
    };
    const std::vector<std::string> names = {"A.pas", "B.pas", "C.pas"};
    for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(after);
        TempDir dir;
        for (const std::string& name : names) dir.put(name, "uses ADODB;\r\n");
        StoppingEngine engine(after);
        // As writing overlaps the next file's migration, the last migrated file must have reached
        // the disk before this exception leaves the call.
        EXPECT_THROW(engine.migrateFileList(dir.path(), names), RunStopped);
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(readFile(dir.path() + "/" + names[i]), i < after ? "uses ZDataset;\n" : "uses ADODB;\r\n")
                << names[i];
        EXPECT_EQ(engine.messages.size(), after + 1);  // the opening line and one per file migrated
    }
}

// A data module's component is the project's own in every unit of the run,
// where a form of the old set still has its property moved; a second run
// changes nothing.
TEST(MigrateFileList, NamesAnotherUnitExportsStay) {
    TempDir dir;
    // DataSource2 is a field in the interface and therefore exported; DataKey is only a parameter
    // here and must not protect the same name in main.pas.
    dir.put("dmo.pas",
            "unit dmo;\ninterface\ntype\n  TDM = class(TDataModule)\n    DataSource2: TDataSource;\n"
            "    procedure Open(DataKey: Integer);\n  end;\nimplementation\nend.\n");
    const std::string main =
        "unit main;\ninterface\nuses dmo;\nimplementation\nprocedure TForm1.Go;\nbegin\n"
        "  dm.DataSource2.DataSet := nil;\n  DataKey := 1;\nend;\nend.\n";
    dir.put("main.pas", main);
    const std::string migrated =
        "unit main;\ninterface\nuses dmo;\nimplementation\nprocedure TForm1.Go;\nbegin\n"
        "  dm.DataSource2.DataSet := nil;\n  Sources[0].Key := 1;\nend;\nend.\n";
    RecordingHost host;
    MigrationEngine engine(host);
    // The user of the name comes before the unit declaring it, so exports must be known before the
    // first file is rewritten.
    engine.migrateFileList(dir.path(), {"main.pas", "dmo.pas"});
    EXPECT_EQ(readFile(dir.path() + "/main.pas"), migrated);
    // "Sources[0].Key" holds no name a property row takes, so the second run finds nothing to
    // move.
    engine.migrateFileList(dir.path(), {"main.pas", "dmo.pas"});
    EXPECT_EQ(readFile(dir.path() + "/main.pas"), migrated);
}

TEST(MigrateFileList, EmptyDirectoryNameIsRefused) {
    RecordingHost host;
    MigrationEngine engine(host);
    EXPECT_THROW(engine.migrateFileList("", {"a.pas"}), EngineError);
    // The refusal comes before the opening log line.
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace porter::migrator
