// What a user pointing the tools at a project must be able to count on: a file
// system that refuses a read, a write or a rename, and a file of any shape, cost
// no data. Each run ends with the rewritten file, or with an error that names the
// file, exit status 1 and the file exactly as it was.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/cli_test_support.h"
#include "common/disk.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"
#include "converter/driver.h"
#include "migrator/migration_engine.h"
#include "testing/faulty_disk.h"

namespace fs = std::filesystem;

namespace {

using porter::cli_test::CliRun;
using porter::cli_test::slurp;

class Robustness : public porter::cli_test::CliTreeTest {
protected:
    void SetUp() override {
        // The unprivileged child of cli(..., true) walks the tree.
        fs::permissions(root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    }

    // Every entry of the tree with its bytes and mode: a leftover temporary file
    // shows up here as well as a changed byte.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> entries;
        for (const auto& e : fs::recursive_directory_iterator(root())) {
            const auto mode = std::to_string(static_cast<unsigned>(fs::status(e.path()).permissions()));
            entries[e.path().string()] = mode + ":" + (e.is_regular_file() ? slurp(e.path()) : "");
        }
        return entries;
    }
};

// Inputs each tool really changes, so that a write is always attempted.
const std::string kUnit =
    "unit Unit1;\ninterface\nuses Forms, cxGrid, ADODB;\nvar q: TADOQuery;\nimplementation\nend.\n";
const std::string kForm =
    "object Form1: TForm1\n  object Q: TADOQuery\n    Left = 8\n    object QNOM: TStringField\n"
    "      FieldName = 'NOM'\n    end\n  end\n  object B: TJvXPButton\n"
    "    Properties.OnClick = BClick\n  end\nend\n";
const std::string kPo1 = "#: tform1.caption\nmsgid \"Fichier\"\nmsgstr \"\"\n";
const std::string kPo2 = "#: tform1.caption\nmsgid \"File\"\nmsgstr \"\"\n";

// One run of a subcommand on the tree: the file it must leave alone when the
// file system refuses, relative to the root.
struct FaultCase {
    const char* name;
    std::vector<std::string> args;  // "@" stands for the root directory
    std::string target;             // the file whose bytes must survive
};

std::vector<FaultCase> faultCases() {
    return {
        {"convert a tree", {"convert", "@/t"}, "t/Unit1.pas"},
        {"convert a form named on the line", {"convert", "@/p/Form1.dfm"}, "p/Form1.dfm"},
        {"lfm over an existing Lazarus form", {"lfm", "@/p/Form1.dfm"}, "p/Form1.lfm"},
        {"migrate a directory", {"migrate", "@/m"}, "m/Unit1.pas"},
        {"merge-po over an existing output", {"merge-po", "@/p/fr.po", "@/p/en.po", "-o", "@/p/out.po"}, "p/out.po"},
    };
}

std::vector<std::string> expand(const std::vector<std::string>& args, const std::string& root) {
    std::vector<std::string> out;
    for (std::string a : args) {
        if (a.rfind("@", 0) == 0) a = root + a.substr(1);
        out.push_back(a);
    }
    return out;
}

class FileSystemFaults : public Robustness {
protected:
    void putProject() {
        put("p/Unit1.pas", kUnit);
        put("p/Form1.dfm", kForm);
        put("p/Form1.lfm", "object Form1: TForm1\nend\n");
        put("p/fr.po", kPo1);
        put("p/en.po", kPo2);
        put("p/out.po", "# an earlier merge\n");
        // The walks get a directory of their own, so the file they meet first
        // is the one refused.
        put("t/Unit1.pas", kUnit);
        put("m/Unit1.pas", kUnit);
        for (const auto& e : fs::recursive_directory_iterator(root())) {
            if (e.is_regular_file()) fs::permissions(e.path(), fs::perms(0666));
        }
    }

    // Runs every case with the fault `refuse` applied (it returns the file the
    // error must name) and checks the outcome a user relies on.
    void expectRefused(const std::function<std::string(const FaultCase&)>& refuse) {
        for (const FaultCase& c : faultCases()) {
            SCOPED_TRACE(c.name);
            for (const char* d : {"p", "t", "m"}) {
                if (fs::exists(path(d))) fs::permissions(path(d), fs::perms::owner_all, fs::perm_options::add);
                fs::remove_all(path(d));
            }
            putProject();
            const std::string named = refuse(c);
            const auto before = snapshot();
            const CliRun r = cli(expand(c.args, root().string()), true);
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_NE(r.err.find(path(named)), std::string::npos) << r.err;
            EXPECT_EQ(snapshot(), before) << "a file changed, or a temporary file was left";
        }
    }
};

TEST_F(FileSystemFaults, UnreadableFileIsLeftAloneAndNamed) {
    // merge-po and lfm read their inputs: refuse those instead of the target.
    expectRefused([this](const FaultCase& c) {
        std::string refused = c.target;
        if (c.args[0] == "lfm") refused = "p/Form1.dfm";
        if (c.args[0] == "merge-po") refused = "p/en.po";
        fs::permissions(path(refused), fs::perms::none);
        return refused;
    });
}

TEST_F(FileSystemFaults, UnwritableDirectoryKeepsEveryFile) {
    // The files themselves stay writable: only the temporary file that would
    // replace them atomically cannot be made.
    expectRefused([this](const FaultCase& c) {
        fs::permissions(porter::dirName(path(c.target)), fs::perms(0555));
        return c.target;
    });
}

TEST_F(FileSystemFaults, RefusedRenameKeepsTheFileAndRemovesTheTemporary) {
    // In a sticky directory another user's file cannot be replaced, though new
    // files can be made: the temporary is written, the rename is refused.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
    expectRefused([this](const FaultCase& c) {
        fs::permissions(porter::dirName(path(c.target)), fs::perms(01777));
        return c.target;
    });
}

// A write that fails half way and a refused rename, through a disk that
// fails so, for each way the engines save a file.
struct SeamCase {
    const char* name;
    std::string file;
    std::function<void(const std::string& path, porter::Disk& disk)> save;
};

std::string bigUnit() {
    std::string s = "unit Big;\ninterface\nuses Forms, cxGrid;\nimplementation\n";
    while (s.size() < (3u << 19)) s += "  Query1NOM.Value := 'x'; // TADOQuery ADODB\n";
    return s + "end.\n";
}

std::string bigForm() {
    // The query is what the migration changes, the buttons what the converter does.
    std::string s = "object Form1: TForm1\n  object Q: TADOQuery\n  end\n";
    for (int i = 0; s.size() < (3u << 19); ++i) {
        s += "  object B" + std::to_string(i) + ": TJvXPButton\n    Properties.OnClick = BClick\n  end\n";
    }
    return s + "end\n";
}

std::vector<SeamCase> seamCases() {
    using namespace porter;
    return {
        {"line list", "Big.pas",
         [](const std::string& p, Disk& disk) {
             TStringList l;
             l.setText(disk.read(p));
             l.put(0, "changed");
             disk.write(p, l.text());
         }},
        {"converter, unit", "Big.pas",
         [](const std::string& p, Disk& disk) {
             NullHost h;
             converter::ConverterEngine e(h);
             e.setDisk(disk);
             e.ConvertitFichier(p, baseName(p));
         }},
        {"converter, form", "Big.dfm",
         [](const std::string& p, Disk& disk) {
             NullHost h;
             converter::ConverterEngine e(h);
             e.setDisk(disk);
             e.ConvertitFichier(p, baseName(p));
         }},
        {"Lazarus form over an existing one", "Big.lfm",
         [](const std::string& p, Disk& disk) {
             NullHost h;
             converter::ConverterEngine e(h);
             e.setDisk(disk);
             converter::Driver(e, h).convertToLazarusForm(p);
         }},
        {"migration, unit", "Big.pas",
         [](const std::string& p, Disk& disk) {
             NullHost h;
             migrator::MigrationEngine e(h);
             e.setDisk(disk);
             e.ConvertitFichier(p, baseName(p));
         }},
        {"migration, form", "Big.dfm",
         [](const std::string& p, Disk& disk) {
             NullHost h;
             migrator::MigrationEngine e(h);
             e.setDisk(disk);
             e.ConvertitFichier(p, baseName(p));
         }},
    };
}

TEST_F(Robustness, WriteFailingHalfWayOrRefusedRenameLosesNothing) {
    const std::string unit = bigUnit();
    const std::string form = bigForm();
    struct Fault {
        const char* name;
        porter::WriteFaults faults;
    };
    const std::vector<Fault> faults = {
        {"disk full after the first megabyte", {[](std::size_t written) { return written < (1u << 20); }, {}}},
        {"rename refused", {{}, [] { return false; }}},
    };
    for (const Fault& f : faults) {
        for (const SeamCase& c : seamCases()) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            fs::remove_all(path("s"));
            const bool isUnit = c.file.ends_with(".pas");
            put("s/" + c.file, isUnit ? unit : form);
            const std::string p = path("s/" + c.file);
            const auto before = snapshot();
            porter::FaultyDisk disk;
            disk.writeFaults = f.faults;
            try {
                c.save(p, disk);
                ADD_FAILURE() << "the save went through";
            } catch (const porter::EngineError& e) {
                EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            }
            EXPECT_EQ(snapshot(), before) << "a file changed, or a temporary file was left";
        }
    }
}

// Files of hostile shapes, each through every subcommand that takes it. Each
// run either rewrites the file or stops with status 1, naming the file and
// leaving it as it was; a crash or a hang fails the test (ctest's timeout).
struct HostileCase {
    const char* name;
    std::string file;
    std::function<std::string()> content;
};

std::string repeat(std::string_view piece, std::size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

std::string nested(int depth) {
    // The indentation wraps every 50 levels so the file stays small, which also
    // puts many "end" lines at the column of an open block.
    std::string s;
    for (int i = 0; i < depth; ++i) {
        s += std::string(2 * (i % 50), ' ') + "object P" + std::to_string(i) +
             (i % 3 == 0 ? ": TcxGridDBTableView\n" : i % 3 == 1 ? ": TPanel\n" : ": TADOQuery\n");
    }
    for (int i = depth - 1; i >= 0; --i) s += std::string(2 * (i % 50), ' ') + "end\n";
    return s;
}

std::vector<HostileCase> hostileCases() {
    return {
        {"50 MB single line, unit", "Long.pas",
         [] { return "uses " + repeat("cxGrid, Query1NOM.Value TADOQuery ", 50'000'000 / 34); }},
        {"50 MB single line, form", "Long.dfm",
         [] { return repeat("object A: TcxGrid Properties.OnClick ", 50'000'000 / 37); }},
        {"200,000 block headers never closed", "Open.dfm",
         [] {
             return "object Form1: TForm1\n" +
                    repeat("  object G: TcxGridDBTableView\n  object F: TStringField\n", 100'000);
         }},
        {"200,000 uses lines never closed", "Open.pas",
         [] { return "unit U;\ninterface\nuses\n" + repeat("  cxGrid,\n", 200'000); }},
        {"10,000 nested blocks", "Deep.dfm", [] { return nested(10'000); }},
        {"lines of 0xFF bytes, unit", "Ff.pas", [] { return repeat(std::string(1000, '\xFF') + "\n", 1000); }},
        {"lines of 0xFF bytes, form", "Ff.dfm", [] { return repeat(std::string(1000, '\xFF') + "\n", 1000); }},
        {"a uses clause of 100,000 units", "Uses.pas",
         [] {
             std::string s = "unit U;\ninterface\nuses Forms";
             for (int i = 0; i < 100'000; ++i)
                 s += i % 10 == 0 ? ",\n  cxGrid" + std::to_string(i) : ",\n  Unit" + std::to_string(i);
             return s + ";\nimplementation\nend.\n";
         }},
    };
}

std::vector<std::vector<std::string>> commandsFor(const std::string& file) {
    std::vector<std::vector<std::string>> commands = {{"convert", "@/h/" + file}, {"migrate", "@/h", "--utf8"}};
    if (file.ends_with(".dfm")) commands.push_back({"lfm", "@/h/" + file});
    return commands;
}

TEST_F(Robustness, HostileFilesEndRewrittenOrUntouched) {
    for (const HostileCase& c : hostileCases()) {
        const std::string content = c.content();
        for (const auto& command : commandsFor(c.file)) {
            SCOPED_TRACE(std::string(c.name) + ", " + command[0]);
            fs::remove_all(path("h"));
            put("h/" + c.file, content);
            const CliRun r = cli(expand(command, root().string()));
            ASSERT_TRUE(r.status == 0 || r.status == 1) << "status " << r.status << "\n" << r.err.substr(0, 2000);
            if (r.status == 1) {
                EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err.substr(0, 2000);
                EXPECT_EQ(slurp(path("h/" + c.file)), content) << "failed, yet the file changed";
            } else if (command[0] == "lfm") {
                EXPECT_TRUE(fs::exists(path("h/" + c.file.substr(0, c.file.size() - 3) + "lfm")));
            } else {
                EXPECT_NE(r.out.find(c.file), std::string::npos) << "no log line for the file";
            }
            // Nothing but the file and, for lfm, its Lazarus form.
            std::size_t entries = 0;
            for (const auto& e : fs::directory_iterator(path("h"))) {
                ++entries;
                EXPECT_EQ(e.path().filename().string()[0] == '.', false) << "temporary file left: " << e.path();
            }
            EXPECT_LE(entries, command[0] == "lfm" ? 2u : 1u);
        }
    }
}

TEST_F(Robustness, UsesClauseOf100000UnitsLosesOnlyTheUnwantedUnits) {
    const HostileCase c = hostileCases().back();
    put("h/" + c.file, c.content());
    const CliRun r = cli({"convert", path("h/" + c.file)});
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
    porter::TStringList out;
    out.loadFromFile(path("h/" + c.file));
    int units = 0;
    for (const std::string& line : out.lines()) {
        EXPECT_EQ(line.find("cxGrid"), std::string::npos) << line;
        if (line.find("  Unit") == 0) ++units;
    }
    EXPECT_EQ(units, 90'000);
    EXPECT_EQ(out.get(out.count() - 1), "end.");
}

// A file with CR line ends converts to what the same file with LF line ends
// gives: nothing is merged into one line, nothing split.
TEST_F(Robustness, CrOnlyFilesConvertLikeLfFiles) {
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> command;
    };
    const std::vector<Case> cases = {
        {"Unit1.pas", kUnit, {"convert", "@/x/Unit1.pas"}},
        {"Form1.dfm", kForm, {"convert", "@/x/Form1.dfm"}},
        {"Unit1.pas", kUnit, {"migrate", "@/x"}},
        {"Form1.dfm", kForm, {"migrate", "@/x"}},
        {"Form1.dfm", kForm, {"lfm", "@/x/Form1.dfm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ", " + c.command[0]);
        std::string cr = c.text;
        std::replace(cr.begin(), cr.end(), '\n', '\r');
        std::map<std::string, std::string> results;
        for (const std::string& text : {c.text, cr}) {
            fs::remove_all(path("x"));
            put(std::string("x/") + c.file, text);
            const CliRun r = cli(expand(c.command, root().string()));
            ASSERT_EQ(r.status, 0) << r.err;
            results[text == cr ? "cr" : "lf"] =
                slurp(path(c.command[0] == "lfm" ? "x/Form1.lfm" : std::string("x/") + c.file));
        }
        EXPECT_EQ(results["cr"], results["lf"]);
        EXPECT_NE(results["lf"], c.text) << "the case must make the tool change something";
    }
}

}  // namespace
