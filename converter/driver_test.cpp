#include "converter/driver.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/file_io.h"
#include "converter/file_count.h"
#include "forms/binary_form.h"
#include "forms/form_text_parser.h"
#include "testing/delphi_gen.h"
#include "testing/temp_dir.h"
#include "testing/recording_host.h"
#include "testing/faulty_disk.h"

namespace fs = std::filesystem;

namespace porter::converter {
namespace {

using Log = std::vector<std::string>;

// Stands in for the real rewriters: marks every line with the rewriter that
// saw it, so a file's bytes show which one ran (and that the driver reached it
// through the engine's dispatch), and fails on request. A form's mark is an
// indentation, which leaves a form readable: the driver leaves a form the
// rules make unreadable as it was.
constexpr const char* kPasMark = "pas:";
constexpr const char* kFormMark = "  ";

class MarkingEngine : public ConverterEngine {
public:
    using ConverterEngine::ConverterEngine;

    void ConvertitLignePas(TStringList& ast_Lignes, const std::string& as_Lignes) override {
        mark(ast_Lignes, as_Lignes, kPasMark);
    }
    void ConvertitLigneDFM(TStringList& ast_Lignes, const std::string& as_Lignes) override {
        mark(ast_Lignes, as_Lignes, kFormMark);
    }

    // Name of the file to fail on, and what to throw there.
    std::string failOn;
    std::function<void()> failure;
    std::vector<std::string> seen;

private:
    std::mutex seenMutex_;
    void mark(TStringList& lines, const std::string& path, const std::string& tag) {
        {
            // Rewritten on several threads at once in a run on every core.
            std::lock_guard lock(seenMutex_);
            seen.push_back(baseName(path));
        }
        for (int i = 0; i < lines.count(); ++i) lines.put(i, tag + lines.get(i));
        if (!failOn.empty() && baseName(path) == failOn) failure();
    }
};

class DriverTest : public ::testing::Test {
protected:
    // The unprivileged child of asUnprivileged walks the tree.
    void SetUp() override { fs::permissions(root_, fs::perms(0755)); }
    std::string path(const std::string& rel) const { return tmp_.path(rel); }
    void put(const std::string& rel, const std::string& content) const { tmp_.put(rel, content); }
    std::string get(const std::string& rel) const { return readFile(path(rel)); }

    testing::TempDir tmp_{"porter_driver"};
    const fs::path root_ = tmp_.root();
    RecordingHost host_;
    MarkingEngine engine_{host_};
};

// Each case builds a tree with at most one entry per listing group where the
// order matters, so the expected log does not depend on the file system's order.
struct WalkCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // relative path, content ("/" suffix: directory)
    std::string top;                                         // relative to the test root
    Log expected;                                            // "@" stands for the test root
    std::map<std::string, std::string> after;                // expected content of files
};

TEST_F(DriverTest, WalkLogsEachDirectoryAndFileInOrder) {
    const std::vector<WalkCase> cases = {
        {"empty directory gives its two lines", {{"empty/", ""}}, "empty",
         {"-> Parcours de @/empty", "-> Fin pour @/empty."}, {}},
        {"subdirectory walked whole before the parent's first file",
         {{"p/Unit1.pas", "u\n"}, {"p/sub/Form1.dfm", "f\n"}}, "p",
         {"-> Parcours de @/p", "-> Parcours de @/p/sub", "  - Fichier Form1.dfm converti...",
          "-> Fin pour @/p/sub.", "  - Fichier Unit1.pas converti...", "-> Fin pour @/p."},
         {{"p/Unit1.pas", "pas:u\n"}, {"p/sub/Form1.dfm", "  f\n"}}},
        {"top given with a trailing slash keeps it; children get one slash",
         {{"q/sub/a.pas", "x\n"}}, "q/",
         {"-> Parcours de @/q/", "-> Parcours de @/q/sub", "  - Fichier a.pas converti...",
          "-> Fin pour @/q/sub.", "-> Fin pour @/q/."},
         {{"q/sub/a.pas", "pas:x\n"}}},
        {"hidden directory not entered, hidden file converted",
         {{"h/.svn/x.pas", "s\n"}, {"h/.x.pas", "y\n"}}, "h",
         {"-> Parcours de @/h", "  - Fichier .x.pas converti...", "-> Fin pour @/h."},
         {{"h/.svn/x.pas", "s\n"}, {"h/.x.pas", "pas:y\n"}}},
        {"CR LF and a missing final line end become LF",
         {{"e/Unit1.pas", "a\r\nb\rc"}}, "e",
         {"-> Parcours de @/e", "  - Fichier Unit1.pas converti...", "-> Fin pour @/e."},
         {{"e/Unit1.pas", "pas:a\npas:b\npas:c\n"}}},
        {"a directory that does not exist gives the two lines",
         {}, "missing", {"-> Parcours de @/missing", "-> Fin pour @/missing."}, {}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& [rel, content] : c.files) {
            if (rel.back() == '/') fs::create_directories(path(rel));
            else put(rel, content);
        }
        host_.messages.clear();
        engine_.ConvertirDir(path(c.top));
        Log expected = c.expected;
        for (std::string& line : expected) {
            if (const auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, root_.string());
        }
        EXPECT_EQ(host_.messages, expected);
        for (const auto& [rel, content] : c.after) EXPECT_EQ(get(rel), content) << rel;
    }
}

TEST_F(DriverTest, FileKindDecidesTheRewriterAndWhatIsLeftAlone) {
    const std::vector<std::tuple<std::string, std::string>> cases = {
        {"Unit1.PAS", "pas:"}, {"Form1.dfm~", kFormMark}, {"Form1.dfmx", kFormMark}, {"Form2.LFM", kFormMark},
        {"Unit2.pas~", "pas:"}, {"Project1.dpr", ""}, {"Unit1.pas.old", ""}, {"readme.txt", ""},
    };
    for (const auto& [name, tag] : cases) put("k/" + name, "line\n");
    engine_.ConvertirDir(path("k"));
    for (const auto& [name, tag] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(get("k/" + name), tag + "line\n");
        const bool logged = std::count(host_.messages.begin(), host_.messages.end(),
                                       "  - Fichier " + name + " converti...") == 1;
        EXPECT_EQ(logged, !tag.empty());
        EXPECT_EQ(std::count(engine_.seen.begin(), engine_.seen.end(), name), tag.empty() ? 0 : 1);
    }
    EXPECT_EQ(host_.yields, 5) << "the yield hook runs once after each converted file";
}

TEST_F(DriverTest, ConvertingOneFileAloneUsesTheSameKindTest) {
    put("Form1.dfm", "object Form1: TForm1\r\nend");
    put("Project1.dpr", "program Project1;\n");
    engine_.ConvertitFichier(path("Form1.dfm"), "Form1.dfm");
    engine_.ConvertitFichier(path("Project1.dpr"), "Project1.dpr");
    EXPECT_EQ(get("Form1.dfm"), "  object Form1: TForm1\n  end\n");
    EXPECT_EQ(get("Project1.dpr"), "program Project1;\n");
    EXPECT_EQ(host_.messages, Log{"  - Fichier Form1.dfm converti..."});
    // A pipe named like a unit would block the run for ever if it were read;
    // the attempt runs in a child that an alarm ends, so a fault cannot hang the tests.
    ::mkfifo(path("Pipe.pas").c_str(), 0600);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(10);
        try {
            engine_.ConvertitFichier(path("Pipe.pas"), "Pipe.pas");
        } catch (const FileError&) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the pipe was read, or no error was raised";
}

TEST_F(DriverTest, EmptyDirectoryNameIsRefusedBeforeAnythingIsWalked) {
    try {
        engine_.ConvertirDir("");
        FAIL() << "an empty name would walk from /";
    } catch (const EngineError& e) {
        EXPECT_EQ(std::string(e.what()), kEmptyDirectoryMessage);
    }
    EXPECT_TRUE(host_.messages.empty());
    EXPECT_TRUE(engine_.seen.empty());
}

TEST_F(DriverTest, FileHoldingANulByteIsLoggedAsIgnoredAndLeftByteIdentical) {
    // Text with a NUL byte in it: no binary form either.
    const std::string binary("object Form1: TForm1\x00\x00\r\n\xff", 25);
    put("b/sub/Form1.dfm", binary);
    put("b/Unit1.pas", "u\n");
    engine_.ConvertirDir(path("b"));
    EXPECT_EQ(get("b/sub/Form1.dfm"), binary);
    EXPECT_EQ(get("b/Unit1.pas"), "pas:u\n") << "the run goes on after the binary file";
    const Log expected = {"-> Parcours de " + path("b"), "-> Parcours de " + path("b/sub"),
                          "  - Fichier Form1.dfm ignoré...", "-> Fin pour " + path("b/sub") + ".",
                          "  - Fichier Unit1.pas converti...", "-> Fin pour " + path("b") + "."};
    EXPECT_EQ(host_.messages, expected);
    EXPECT_EQ(engine_.seen, std::vector<std::string>{"Unit1.pas"});
}

TEST_F(DriverTest, SymbolicLinkCycleEndsAndEveryRealFileIsConvertedOnce) {
    put("c/a/Unit1.pas", "u\n");
    fs::create_directory_symlink("..", path("c/a/up"));        // c/a/up -> c
    fs::create_directory_symlink("../c", path("c/a/again"));   // another way back to c
    engine_.ConvertirDir(path("c"));
    EXPECT_EQ(get("c/a/Unit1.pas"), "pas:u\n");
    EXPECT_EQ(engine_.seen, std::vector<std::string>{"Unit1.pas"});
    const auto walks = std::count_if(host_.messages.begin(), host_.messages.end(),
                                     [](const std::string& l) { return l.rfind("-> Parcours de ", 0) == 0; });
    EXPECT_EQ(walks, 2) << "c and c/a, each once";
    EXPECT_EQ(host_.messages.back(), "-> Fin pour " + path("c") + ".");
}

TEST_F(DriverTest, LinkedFileInsideTheRunIsWrittenThroughAndNotConvertedTwice) {
    put("lib/Shared.pas", "s\n");
    put("t/Unit1.pas", "u\n");
    fs::create_symlink("../lib/Shared.pas", path("t/Shared.pas"));  // into another tree of the run
    fs::create_symlink("Unit1.pas", path("t/Alias.pas"));            // the same file under two names
    Driver driver(engine_, host_);
    driver.addTree(path("lib"));
    driver.ConvertirDir(path("t"));
    driver.ConvertirDir(path("lib"));
    EXPECT_TRUE(fs::is_symlink(path("t/Shared.pas")));
    EXPECT_EQ(get("lib/Shared.pas"), "pas:s\n") << "written through the link, then not again";
    EXPECT_EQ(get("t/Unit1.pas"), "pas:u\n") << "converted once, whichever name came first";
    EXPECT_EQ(std::count(engine_.seen.begin(), engine_.seen.end(), "Shared.pas"), 1);
    EXPECT_EQ(engine_.seen.size(), 2u);
    EXPECT_EQ(std::count_if(host_.messages.begin(), host_.messages.end(),
                            [](const std::string& l) { return l.find(" ignoré...") != std::string::npos; }),
              2);
}

// Every file below dir with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) files[e.path().string()] = readFile(e.path().string());
    }
    return files;
}

// proj/lib leads to a folder outside the tree, proj/Victim.pas to a unit there:
// neither is entered nor converted unless links are followed, and the log names
// each where the walk met it. A link to a file the walk would not convert
// anyway is not worth a line.
TEST_F(DriverTest, LinksLeadingOutOfTheTreeAreLeftAloneUnlessFollowed) {
    struct Case {
        bool follow;
        std::vector<std::string> seen;  // sorted
        Log middle;                     // the log between proj's two lines, sorted
    };
    const std::vector<Case> cases = {
        {false, {"Unit1.pas"},
         {"  - Fichier Unit1.pas converti...", "  - Lien Victim.pas ignoré (hors de l'arborescence)...",
          "  - Lien lib ignoré (hors de l'arborescence)..."}},
        {true, {"Deep.dfm", "Unit1.pas", "Victim.pas"},
         {"  - Fichier Deep.dfm converti...", "  - Fichier Unit1.pas converti...", "  - Fichier Victim.pas converti...",
          "  - Fichier Victim.pas ignoré...", "-> Fin pour @/proj/lib.", "-> Fin pour @/proj/lib/deep.",
          "-> Parcours de @/proj/lib", "-> Parcours de @/proj/lib/deep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.follow ? "followed" : "not followed");
        fs::remove_all(root_);
        put("outside/Victim.pas", "v\r\n");
        put("outside/deep/Deep.dfm", "object F: TF\r\nend");
        put("outside/notes.txt", "n\n");
        put("proj/Unit1.pas", "u\n");
        fs::create_directory_symlink("../outside", path("proj/lib"));
        fs::create_symlink("../outside/Victim.pas", path("proj/Victim.pas"));
        fs::create_symlink("../outside/notes.txt", path("proj/notes.txt"));
        const auto outside = snapshot(path("outside"));
        host_.messages.clear();
        engine_.seen.clear();

        Driver driver(engine_, host_);
        driver.setFollowLinks(c.follow);
        driver.ConvertirDir(path("proj"));

        EXPECT_EQ(get("proj/Unit1.pas"), "pas:u\n");
        if (c.follow) {
            EXPECT_EQ(get("outside/Victim.pas"), "pas:v\n");
            EXPECT_EQ(get("outside/deep/Deep.dfm"), "  object F: TF\n  end\n");
        } else {
            EXPECT_EQ(snapshot(path("outside")), outside);
        }
        std::sort(engine_.seen.begin(), engine_.seen.end());
        EXPECT_EQ(engine_.seen, c.seen);
        ASSERT_GE(host_.messages.size(), 2u);
        EXPECT_EQ(host_.messages.front(), "-> Parcours de " + path("proj"));
        EXPECT_EQ(host_.messages.back(), "-> Fin pour " + path("proj") + ".");
        Log middle(host_.messages.begin() + 1, host_.messages.end() - 1);
        std::sort(middle.begin(), middle.end());
        Log expected = c.middle;
        for (std::string& line : expected) {
            if (const auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, root_.string());
        }
        EXPECT_EQ(middle, expected);
    }
}

// The engine's own walk, which the window runs, keeps to the directory it was given.
TEST_F(DriverTest, EngineWalkKeepsToItsDirectory) {
    put("outside/Victim.pas", "v\n");
    put("proj/sub/Unit1.pas", "u\n");
    fs::create_directory_symlink("../../outside", path("proj/sub/lib"));
    fs::create_directory_symlink("sub", path("proj/again"));  // inside: walked once, as ever
    engine_.ConvertirDir(path("proj"));
    EXPECT_EQ(get("outside/Victim.pas"), "v\n");
    EXPECT_EQ(engine_.seen, std::vector<std::string>{"Unit1.pas"});
    EXPECT_EQ(std::count(host_.messages.begin(), host_.messages.end(),
                         "  - Lien lib ignoré (hors de l'arborescence)..."),
              1);
}

// The progress bar's total: the count of files the walk hands over (one log
// line each) on a tree with every kind of entry the walk treats apart.
TEST_F(DriverTest, FileCountIsTheNumberOfFilesTheWalkReports) {
    put("outside/Victim.pas", "v\n");
    put("proj/Unit1.pas", "u\n");
    put("proj/Project1.dpr", "p\n");
    put("proj/notes.txt", "n\n");
    put("proj/Binary.dfm", std::string("TPF0\0x", 6));
    put("proj/.hidden/Hidden.pas", "h\n");
    put("proj/sub/Form1.dfm", "object F: TF\nend\n");
    put("proj/sub/Form1.lfm", "object F: TF\nend\n");
    fs::create_directory_symlink("..", path("proj/sub/up"));               // a cycle: walked once
    fs::create_directory_symlink("../outside", path("proj/lib"));         // out of the tree
    fs::create_symlink("../outside/Victim.pas", path("proj/Victim.pas"));  // out of the tree
    fs::create_symlink("Unit1.pas", path("proj/Alias.pas"));               // in: reported as ignored

    const long count = countFilesToConvert(path("proj"));
    engine_.ConvertirDir(path("proj"));
    const long reported = std::count_if(host_.messages.begin(), host_.messages.end(),
                                        [](const std::string& line) { return line.rfind("  - Fichier ", 0) == 0; });
    EXPECT_EQ(count, 5);  // Unit1.pas, Alias.pas, Binary.dfm, Form1.dfm, Form1.lfm
    EXPECT_EQ(count, reported);
    EXPECT_EQ(countFilesToConvert(path("missing")), 0);
    EXPECT_EQ(countFilesToConvert(""), 0);
}

// A host whose user asks to stop when the test says.
class StoppingHost : public RecordingHost {
public:
    bool stopRequested() override { return stop(); }
    std::function<bool()> stop;
};

// Stopping comes between two files: the files rewritten before are on disk
// and logged, the others untouched.
TEST_F(DriverTest, StopRequestedEndsTheWalkBetweenTwoFiles) {
    for (const long after : {0L, 1L, 2L}) {
        SCOPED_TRACE(after);
        fs::remove_all(root_);
        for (const char* name : {"A.pas", "B.pas", "C.pas"}) put(std::string("s/") + name, "x\r\n");
        StoppingHost host;
        MarkingEngine engine(host);
        // Pressed while the file numbered `after` is rewritten.
        host.stop = [&] { return static_cast<long>(engine.seen.size()) >= after; };
        EXPECT_THROW(engine.ConvertirDir(path("s")), RunStopped);
        long converted = 0;
        for (const char* name : {"A.pas", "B.pas", "C.pas"}) {
            const std::string content = get(std::string("s/") + name);
            if (content == "pas:x\n") ++converted;
            else EXPECT_EQ(content, "x\r\n") << name;
        }
        EXPECT_EQ(converted, after);
        EXPECT_EQ(static_cast<long>(engine.seen.size()), after);
        EXPECT_EQ(std::count_if(host.messages.begin(), host.messages.end(),
                                [](const std::string& l) { return l.rfind("  - Fichier ", 0) == 0; }),
                  after);
        EXPECT_NE(host.messages.back(), "-> Fin pour " + path("s") + ".");
    }
}

// A failing rewriter: the file keeps its content, its "converti..." line is
// still written, then the run ends with an error that names the file.
TEST_F(DriverTest, RewriterFailureEndsTheRunWithTheFileNamed) {
    struct Case {
        const char* name;
        std::function<void()> failure;
        std::string message;  // "@" stands for the failing file's path
        long line;
    };
    const std::vector<Case> cases = {
        {"rule error names the line", [] { throw RuleError(812, "pas de \"end\" pour ce bloc"); },
         "@:812: pas de \"end\" pour ce bloc", 812},
        {"index error names the file only", [] { throw ListIndexError(3); }, "@: List index (3) out of bounds", 0},
        {"any other failure names the file", [] { throw std::length_error("trop long"); }, "@: trop long", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root_);
        put("f/sub/Form1.dfm", "object Form1: TForm1\r\nend\r\n");
        put("f/Unit1.pas", "u\n");
        host_.messages.clear();
        engine_.seen.clear();
        engine_.failOn = "Form1.dfm";
        engine_.failure = c.failure;
        try {
            engine_.ConvertirDir(path("f"));
            FAIL() << "the failure must end the run";
        } catch (const FileError& e) {
            std::string expected = c.message;
            expected.replace(expected.find('@'), 1, path("f/sub/Form1.dfm"));
            EXPECT_EQ(std::string(e.what()), expected);
            EXPECT_EQ(e.path(), path("f/sub/Form1.dfm"));
            EXPECT_EQ(e.line(), c.line);
            EXPECT_TRUE(dynamic_cast<const EngineError*>(&e) != nullptr);
        }
        EXPECT_EQ(get("f/sub/Form1.dfm"), "object Form1: TForm1\r\nend\r\n");
        EXPECT_EQ(get("f/Unit1.pas"), "u\n") << "no file after the failure is visited";
        const Log expected = {"-> Parcours de " + path("f"), "-> Parcours de " + path("f/sub"),
                              "  - Fichier Form1.dfm converti..."};
        EXPECT_EQ(host_.messages, expected);
    }
}

TEST_F(DriverTest, FileThatCannotBeWrittenEndsTheRunAndKeepsItsContent) {
    put("w/a/Unit1.pas", "old\n");
    put("w/Unit2.pas", "two\n");
    FaultyDisk disk;
    disk.writeFaults.allowRename = [] { return false; };
    engine_.setDisk(disk);
    EXPECT_THROW(engine_.ConvertirDir(path("w")), FileError);
    EXPECT_EQ(get("w/a/Unit1.pas"), "old\n");
    EXPECT_EQ(get("w/Unit2.pas"), "two\n");
    EXPECT_EQ(host_.messages, (Log{"-> Parcours de " + path("w"), "-> Parcours de " + path("w/a")}));
    EXPECT_EQ(fs::directory_iterator(path("w/a"))->path().filename(), "Unit1.pas") << "no temporary left";
}

// When a write fails, no file after it is written, the file that failed is
// not logged as converted, and the error names it (on several threads, see
// DriverWorkers).
TEST_F(DriverTest, FailedWriteStopsTheFileRewrittenMeanwhile) {
    put("w/Unit1.pas", "one\n");
    put("w/Unit2.pas", "two\n");
    put("w/Unit3.pas", "three\n");
    int renames = 0;
    FaultyDisk disk;
    disk.writeFaults.allowRename = [&renames] { return ++renames == 1; };  // the second write fails
    engine_.setDisk(disk);
    std::string failed;
    try {
        engine_.ConvertirDir(path("w"));
        FAIL() << "the failed write must end the run";
    } catch (const FileError& e) {
        failed = e.what();
    }
    ASSERT_GE(engine_.seen.size(), 2u);
    const std::string first = engine_.seen[0];
    const std::string second = engine_.seen[1];
    EXPECT_EQ(failed.rfind(path("w/" + second) + ": ", 0), 0u) << failed;
    EXPECT_EQ(host_.messages, (Log{"-> Parcours de " + path("w"), "  - Fichier " + first + " converti..."}));
    const std::map<std::string, std::string> before = {
        {"Unit1.pas", "one\n"}, {"Unit2.pas", "two\n"}, {"Unit3.pas", "three\n"}};
    for (const auto& [name, content] : before) {
        EXPECT_EQ(get("w/" + name), name == first ? "pas:" + content : content) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(path("w")), fs::directory_iterator()), 3) << "no temporary left";
}

// Permissions do not stop root, so these run in a child that has given them up.
int asUnprivileged(const std::function<int()>& attempt) {
    if (::geteuid() != 0) return attempt();
    const pid_t child = ::fork();
    if (child < 0) return 90;
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(91);
        ::_exit(attempt());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 92;
}

TEST_F(DriverTest, UnreadableFileEndsTheRunNamingItAndUnreadableDirectoryIsEmpty) {
    put("locked/Unit0.pas", "z\n");
    put("r/sub/Unit1.pas", "secret\n");
    put("r/Unit2.pas", "two\n");
    fs::permissions(path("locked"), fs::perms::none);
    fs::permissions(path("r/sub/Unit1.pas"), fs::perms::none);
    const std::string locked = path("locked");
    const std::string top = path("r");
    const int result = asUnprivileged([&] {
        RecordingHost host;
        MarkingEngine engine(host);
        engine.ConvertirDir(locked);
        if (host.messages != Log{"-> Parcours de " + locked, "-> Fin pour " + locked + "."}) return 1;
        host.messages.clear();
        try {
            engine.ConvertirDir(top);
            return 2;
        } catch (const FileError& e) {
            if (e.path() != top + "/sub/Unit1.pas") return 3;
            if (std::string(e.what()).rfind(top + "/sub/Unit1.pas: ", 0) != 0) return 3;
        }
        if (host.messages != Log{"-> Parcours de " + top, "-> Parcours de " + top + "/sub"}) return 4;
        return engine.seen.empty() ? 0 : 5;
    });
    fs::permissions(path("locked"), fs::perms::owner_all);
    fs::permissions(path("r/sub/Unit1.pas"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(result, 0) << "1: unreadable directory, 2: no failure, 3: error does not name the file, "
                            "4: log, 5: a rewriter ran";
    EXPECT_EQ(get("r/sub/Unit1.pas"), "secret\n");
    EXPECT_EQ(get("r/Unit2.pas"), "two\n");
    EXPECT_EQ(get("locked/Unit0.pas"), "z\n");
}

TEST_F(DriverTest, ListingPutsDirectoriesFirstAndSkipsWhatIsNeitherFileNorDirectory) {
    put("l/b.pas", "");
    put("l/.hidden.pas", "");
    fs::create_directories(path("l/d1"));
    fs::create_directories(path("l/.git"));
    fs::create_directory_symlink("d1", path("l/d2"));
    fs::create_symlink("nowhere.pas", path("l/dangling.pas"));
    ::mkfifo(path("l/pipe.pas").c_str(), 0600);
    const DirectoryListing listing = fb_FindFiles(path("l"));
    auto sorted = [](std::vector<std::string> v) { std::sort(v.begin(), v.end()); return v; };
    EXPECT_EQ(sorted(listing.directories), (std::vector<std::string>{path("l/d1"), path("l/d2")}));
    EXPECT_EQ(sorted(listing.files), (std::vector<std::string>{path("l/.hidden.pas"), path("l/b.pas")}));
    EXPECT_TRUE(fb_FindFiles(path("l/none")).files.empty());
}

// A dry run's disk records each write, with the file's content, and writes
// nothing; a file the rules leave as it was is not written at all.
TEST_F(DriverTest, DryRunDiskReceivesEveryWriteAndTheDiskStaysUntouched) {
    put("d/Unit1.pas", "a\r\nb");
    DryRunDisk disk;
    engine_.setDisk(disk);
    Driver driver(engine_, host_);
    driver.ConvertirDir(path("d"));
    EXPECT_EQ(get("d/Unit1.pas"), "a\r\nb");
    const std::vector<DryRunDisk::Write> writes = disk.takeWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].path, path("d/Unit1.pas"));
    EXPECT_EQ(writes[0].before, "a\r\nb");
    EXPECT_EQ(writes[0].after, "pas:a\npas:b\n");
    EXPECT_EQ(host_.messages[1], "  - Fichier Unit1.pas converti...");
    EXPECT_TRUE(disk.takeWrites().empty()) << "taken once";
}

TEST_F(DriverTest, OneDriverConvertsATreeNamedTwiceOnlyOnce) {
    put("o/Unit1.pas", "u\n");
    Driver driver(engine_, host_);
    driver.ConvertirDir(path("o"));
    driver.ConvertirDir(path("o") + "/");
    driver.ConvertitFichier(path("o/Unit1.pas"), "Unit1.pas");
    EXPECT_EQ(get("o/Unit1.pas"), "pas:u\n");
    EXPECT_EQ(host_.messages.back(), "  - Fichier Unit1.pas ignoré...");
}

// A form unit uses the fields of a data module in another directory of the
// tree; the data module's form tells each field's dataset and FieldName.
TEST_F(DriverTest, FieldReferencesReachTheFieldsOfEveryUnitOfTheRun) {
    const std::string dataModule =
        "unit DM;\n"
        "interface\n"
        "type\n"
        "  TDM1 = class(TDataModule)\n"
        "    Qry: TIBQuery;\n"
        "    QryNOM: TIBStringField;\n"
        "    IBWID: TIBQuery;\n"
        "    IBWIDCH: TIBStringField;\n"
        "  end;\n"
        "var\n"
        "  DM1: TDM1;\n"
        "implementation\n"
        "end.\n";
    const std::string dataModuleForm =
        "object DM1: TDM1\r\n"
        "  object Qry: TIBQuery\r\n"
        "    object QryNOM: TIBStringField\r\n"
        "      FieldName = 'NOM'\r\n"
        "    end\r\n"
        "  end\r\n"
        "  object IBWID: TIBQuery\r\n"
        "    object IBWIDCH: TIBStringField\r\n"
        "      FieldName = 'CH'\r\n"
        "    end\r\n"
        "  end\r\n"
        "end\r\n";
    const std::string formUnit =
        "unit Form1;\n"
        "interface\n"
        "implementation\n"
        "uses DM;\n"
        "{ THIS SOFTWARE IS PROVIDED AS IS, WITHOUT ANY WARRANTY,\n"
        "  EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE. }\n"
        "procedure TForm1.Button1Click(Sender: TObject);\n"
        "begin\n"
        "  Edit1.Text := DM1.QryNOM.AsString;\n"
        "  DM1.IBQ_MPMS.Close;\n"
        "  if DM1.IBWIDCH.Value = 'QryNOM.Value' then TFrmPesquisaIB.Create(Self);\n"
        "end;\n"
        "end.\n";
    const std::string converted =
        "unit Form1;\n"
        "interface\n"
        "implementation\n"
        "uses DM;\n"
        "{ THIS SOFTWARE IS PROVIDED AS IS, WITHOUT ANY WARRANTY,\n"
        "  EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE. }\n"
        "procedure TForm1.Button1Click(Sender: TObject);\n"
        "begin\n"
        "  Edit1.Text := DM1.Qry.FieldByName('NOM').AsString;\n"
        "  DM1.IBQ_MPMS.Close;\n"
        "  if DM1.IBWID.FieldByName('CH').Value = 'QryNOM.Value' then TFrmPesquisaIB.Create(Self);\n"
        "end;\n"
        "end.\n";
    put("p/dm/DM.pas", dataModule);
    put("p/dm/DM.DFM", dataModuleForm);
    put("p/Form1.pas", formUnit);
    RecordingHost host;
    ConverterEngine engine(host);
    engine.ConvertirDir(path("p"));
    EXPECT_EQ(get("p/Form1.pas"), converted);
    EXPECT_EQ(engine.persistentFields(), nullptr) << "the run's fields do not outlive it";
    engine.ConvertirDir(path("p"));
    EXPECT_EQ(get("p/Form1.pas"), converted) << "a second run changes no reference again";

    // Converted alone, a unit knows only its own declarations.
    put("p/Form1.pas", formUnit);
    engine.ConvertitFichier(path("p/Form1.pas"), "Form1.pas");
    EXPECT_EQ(get("p/Form1.pas"), formUnit);
    // One driver given both files converts them as one run.
    Driver driver(engine, host);
    driver.collectPersistentFields({path("p/Form1.pas"), path("p/dm/DM.pas")});
    driver.ConvertitFichier(path("p/Form1.pas"), "Form1.pas");
    EXPECT_EQ(get("p/Form1.pas"), converted);

    // A binary form tells its fields' datasets and FieldNames as its text
    // would: here a FieldName that is not the rest of the field's name.
    std::string renamedForm = dataModuleForm;
    renamedForm.replace(renamedForm.find("'NOM'"), 5, "'NOM_CLIENT'");
    std::string renamedConverted = converted;
    renamedConverted.replace(renamedConverted.find("'NOM'"), 5, "'NOM_CLIENT'");
    put("b/dm/DM.pas", dataModule);
    put("b/dm/DM.DFM", porter::forms::writeBinaryForm(porter::forms::parseFormText(renamedForm, "DM.DFM")));
    put("b/Form1.pas", formUnit);
    engine.ConvertirDir(path("b"));
    EXPECT_EQ(get("b/Form1.pas"), renamedConverted);

    // Declarations behind a link that leads out of the tree are not read: the
    // walk does not convert them, so the references stay as they are.
    put("q/Form1.pas", formUnit);
    fs::create_directory_symlink("../p/dm", path("q/dm"));
    engine.ConvertirDir(path("q"));
    EXPECT_EQ(get("q/Form1.pas"), formUnit);
}

// Which classes hold persistent fields is known once every unit of the run is
// read: a class whose ancestor is a form class of another unit, or the root
// class of the unit's form. A field the code assigns is left to the user,
// logged with its file and line.
TEST_F(DriverTest, PersistentFieldsOfTheRunsFormClassesAndTheLinesLeftToTheUser) {
    const auto unit = [](const std::string& name, const std::string& header, const std::string& body) {
        return "unit " + name + ";\ninterface\ntype\n  " + header + "\n" + body +
               "  end;\nimplementation\nprocedure P;\nbegin\n  X := CliNOME.AsString;\n  CliNOME := nil;\nend;\nend.\n";
    };
    const std::string fields = "    Cli: TQuery;\n    CliNOME: TStringField;\n";
    const std::string wrapped = "    Cli: TQuery;\n{$IFNDEF FPC}\n    CliNOME: TStringField;\n{$ENDIF}\n";
    const std::string rewritten = "X := Cli.FieldByName('NOME').AsString;";
    // "A" comes before "Base" in no listing order the test relies on: the
    // child is read first or not, it is a form class either way.
    put("p/A.pas", unit("A", "TFiche = class(TFicheBase)", fields));
    put("p/Base.pas", "unit Base;\ninterface\ntype\n  TFicheBase = class(TForm)\n  end;\nimplementation\nend.\n");
    put("p/Lib.pas", unit("Lib", "TFicheLib = class(TFicheInconnue)", fields));
    put("p/Lib.dfm", "object FicheLib: TFicheLib\r\n  object Cli: TQuery\r\n  end\r\nend\r\n");
    put("p/Dbf.pas", unit("Dbf", "TDbf = class(TDataSet)", fields));
    RecordingHost host;
    ConverterEngine engine(host);
    engine.ConvertirDir(path("p"));
    for (const char* name : {"A", "Lib"}) {
        SCOPED_TRACE(name);
        const std::string text = get(std::string("p/") + name + ".pas");
        EXPECT_NE(text.find(wrapped), std::string::npos) << text;
        EXPECT_NE(text.find(rewritten), std::string::npos) << text;
        EXPECT_NE(text.find("  CliNOME := nil;"), std::string::npos) << text;
        const std::string step = path(std::string("p/") + name + ".pas") +
                                 ":12: champ persistant « CliNOME » affecté : à reprendre à la main "
                                 "(FieldByName ne peut pas recevoir d'affectation)";
        EXPECT_NE(std::find(host.messages.begin(), host.messages.end(), step), host.messages.end());
    }
    EXPECT_EQ(get("p/Dbf.pas"), unit("Dbf", "TDbf = class(TDataSet)", fields));
    const long steps = std::count_if(host.messages.begin(), host.messages.end(), [](const std::string& m) {
        return m.find("à reprendre à la main") != std::string::npos && m.find("Dbf.pas") != std::string::npos;
    });
    EXPECT_EQ(steps, 0) << "the library class's own field is no persistent field";
}

// Two data modules of one directory declare the same field on two datasets:
// a unit using both reaches each through a with statement's object, and a
// use that nothing tells apart is left as it is and logged. A second run
// changes nothing.
TEST_F(DriverTest, AFieldTwoUsedDataModulesDeclareIsToldByTheWithObjectOrLeftToTheUser) {
    const auto dataModule = [](const std::string& name, const std::string& dataset) {
        return "unit " + name + ";\ninterface\ntype\n  T" + name + " = class(TDataModule)\n    " + dataset +
               ": TQuery;\n    CliNOME: TStringField;\n  end;\nvar\n  " + name + ": T" + name +
               ";\nimplementation\nend.\n";
    };
    put("p/DMA.pas", dataModule("DMA", "Cli"));
    put("p/DMB.pas", dataModule("DMB", "CliNO"));
    const std::string form =
        "unit F;\ninterface\nuses Forms;\nimplementation\nuses DMA, DMB;\n"
        "procedure P;\nbegin\n  with DMA do\n    X := CliNOME.Value;\nend;\n"
        "procedure Q;\nbegin\n  with DMB do\n    X := CliNOME.Value;\nend;\n"
        "procedure R;\nbegin\n  X := CliNOME.Value;\nend;\nend.\n";
    put("p/F.pas", form);
    std::string converted = form;
    converted.replace(converted.find("CliNOME"), 7, "Cli.FieldByName('NOME')");
    converted.replace(converted.find("CliNOME"), 7, "CliNO.FieldByName('ME')");
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        RecordingHost host;
        ConverterEngine engine(host);
        engine.ConvertirDir(path("p"));
        EXPECT_EQ(get("p/F.pas"), converted);
        const std::string step = path("p/F.pas") +
                                 ":18: champ persistant « CliNOME » déclaré sur des jeux de données différents par les "
                                 "unités utilisées (DMA, DMB) : à reprendre à la main (préfixez-le du module voulu)";
        EXPECT_NE(std::find(host.messages.begin(), host.messages.end(), step), host.messages.end());
    }
}

TEST_F(DriverTest, LazarusFormPassReencodesRemovesFieldBlocksAndWritesTheLfm) {
    const std::string dfm =
        "object Form1: TForm1\r\n"
        "  Caption = 'Fen\xeatre \xe9t\xe9 \x80'\r\n"
        "  object Query1: TQuery\r\n"
        "    object Query1NOM: TStringField\r\n"
        "      FieldName = 'NOM'\r\n"
        "    end\r\n"
        "  end\r\n"
        "end";
    put("Form1.dfm", dfm);
    engine_.ConvertitFichier(path("Form1.dfm"), "Form1.dfm");  // not this pass: no .lfm
    EXPECT_FALSE(fs::exists(path("Form1.lfm")));
    put("Form1.dfm", dfm);
    Driver(engine_, host_).convertToLazarusForm(path("Form1.dfm"));
    EXPECT_EQ(get("Form1.dfm"), dfm) << "the Delphi form itself is not changed";
    EXPECT_EQ(get("Form1.lfm"),
              "object Form1: TForm1\n"
              "  Caption = 'Fen\xc3\xaatre \xc3\xa9t\xc3\xa9 \xe2\x82\xac'\n"
              "  object Query1: TQuery\n"
              "  end\n"
              "end\n");
    host_.messages.clear();
    TStringList lines({"object F: TF", "end"});
    engine_.P_SetLignes(lines, path("Other.dfm"));
    EXPECT_EQ(get("Other.lfm"), "object F: TF\nend\n");
    EXPECT_TRUE(host_.messages.empty()) << "the pass logs nothing";
}

TEST_F(DriverTest, LazarusFormPassFailuresNameTheFile) {
    put("Bin.dfm", std::string("TPF0\0x", 6));
    EXPECT_THROW(Driver(engine_, host_).convertToLazarusForm(path("Bin.dfm")), FileError);
    EXPECT_FALSE(fs::exists(path("Bin.lfm")));
    // A field block without its closing line: the removal cannot finish. The
    // error names the header's line in the file, though a block above it has
    // been removed from the list by then.
    put("Open.dfm",
        "object F: TF\n"
        "  object Q1: TQuery\n"
        "    object Q1NOM: TStringField\n"
        "      FieldName = 'NOM'\n"
        "    end\n"
        "    object Q1CODE: TStringField\n"
        "      FieldName = 'CODE'\n"
        "  end\n"
        "end\n");
    try {
        Driver(engine_, host_).convertToLazarusForm(path("Open.dfm"));
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), path("Open.dfm"));
        EXPECT_EQ(e.line(), 6);
        EXPECT_EQ(std::string(e.what()), path("Open.dfm") + ":6: pas de ligne « end » fermant le bloc ouvert ici");
    }
    EXPECT_FALSE(fs::exists(path("Open.lfm")));
}

// What a run over a tree left: its log and file events, the root written
// "@", and the bytes of every file by relative path.
struct RunResult {
    Log log;
    std::vector<std::string> events;
    std::map<std::string, std::string> files;
    std::string failure;
};

RunResult convertTree(const testing::TempDir& tmp, unsigned workers, ConverterEngine& engine, RecordingHost& host) {
    RunResult result;
    Driver driver(engine, host);
    driver.setWorkers(workers);
    try {
        driver.ConvertirDir(tmp.path("top"));
    } catch (const std::exception& e) {
        result.failure = e.what();
    }
    const auto rooted = [&](std::string text) {
        for (auto at = text.find(tmp.path()); at != std::string::npos; at = text.find(tmp.path()))
            text.replace(at, tmp.path().size(), "@");
        return text;
    };
    for (const std::string& line : host.messages) result.log.push_back(rooted(line));
    for (const FileEvent& e : host.events) {
        result.events.push_back(e.name + " " + std::to_string(static_cast<int>(e.outcome)) + " " +
                                std::to_string(static_cast<int>(e.reason)));
    }
    for (const auto& entry : fs::recursive_directory_iterator(tmp.root())) {
        if (entry.is_regular_file()) result.files[fs::relative(entry.path(), tmp.root()).string()] = readFile(entry.path());
    }
    result.failure = rooted(result.failure);
    return result;
}

// The same tree converted on one thread and on eight: the same log, byte for
// byte, the same file events in the same order, the same bytes on disk, and
// the same failure ending the run at the same file.
TEST(DriverWorkers, RunOnSeveralThreadsLogsAndWritesAsOnOne) {
    const auto fill = [](const testing::TempDir& tmp) {
        for (int i = 0; i < 6; ++i) {
            const std::string dir = i < 2 ? "top/" : i < 4 ? "top/sub/" : "top/sub/deep/";
            tmp.put(dir + "Unit" + std::to_string(i) + ".pas", testing::makeUnitByLines(i, 150 + 40 * i));
            tmp.put(dir + "Form" + std::to_string(i) + ".dfm", testing::makeFormByLines(i, 200 + 30 * i));
        }
        tmp.put("top/sub/Same.pas", "unit Same;\n");
        tmp.put("top/sub/Data.pas", std::string("bin\0ary", 7));
        tmp.put("top/sub/Damaged.dfm", std::string("TPF0\x01\x02", 6));
        tmp.put("top/empty/readme.txt", "x\r\n");
    };
    std::vector<RunResult> runs;
    for (const unsigned workers : {1u, 8u}) {
        testing::TempDir tmp("porter_workers");
        fill(tmp);
        RecordingHost host;
        ConverterEngine engine(host);
        runs.push_back(convertTree(tmp, workers, engine, host));
    }
    EXPECT_EQ(runs[0].failure, "");
    EXPECT_GT(runs[0].log.size(), 15u);
    EXPECT_EQ(runs[1].log, runs[0].log);
    EXPECT_EQ(runs[1].events, runs[0].events);
    EXPECT_EQ(runs[1].files, runs[0].files);

    // A rewriter failing half way: the files before it written and logged,
    // the files after it untouched, on any number of threads.
    runs.clear();
    for (const unsigned workers : {1u, 8u}) {
        testing::TempDir tmp("porter_workers");
        fill(tmp);
        RecordingHost host;
        MarkingEngine engine(host);
        engine.failOn = "Unit2.pas";
        engine.failure = [] { throw RuleError(3, "bloc sans fin"); };
        runs.push_back(convertTree(tmp, workers, engine, host));
    }
    EXPECT_NE(runs[0].failure.find("Unit2.pas:3: bloc sans fin"), std::string::npos) << runs[0].failure;
    EXPECT_EQ(runs[1].failure, runs[0].failure);
    EXPECT_EQ(runs[1].log, runs[0].log);
    EXPECT_EQ(runs[1].events, runs[0].events);
    EXPECT_EQ(runs[1].files, runs[0].files);
}

TEST(LazarusFormPath, LastThreeCharactersBecomeLfm) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"dir/Form1.dfm", "dir/Form1.lfm"}, {"Form1.DFM", "Form1.lfm"}, {"Form1.lfm", "Form1.lfm"},
        {"Form1.dfm~", "Form1.dlfm"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Driver::lazarusFormPath(in), out) << in;
}

}  // namespace
}  // namespace porter::converter
