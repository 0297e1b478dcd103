#include "pipeline/file_pipeline.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/file_io.h"
#include "forms/binary_form.h"
#include "forms/form_text_parser.h"
#include "pipeline/run_summary.h"
#include "testing/memory_disk.h"
#include "testing/temp_dir.h"
#include "testing/recording_host.h"
#include "testing/faulty_disk.h"

namespace porter {
namespace {

using Outcome = FileEvent::Outcome;
using Reason = FileEvent::Reason;
using Log = std::vector<std::string>;

// Stands in for a run's rules: takes the text as lines, then does to them what
// a case asks (nothing: the file comes out as the line list writes it).
class StubRewriter : public FileRewriter {
public:
    void rewrite(const std::string& path, FileKind kind, std::string_view text, TStringList& lines,
                 ManualSteps& leftByHand) override {
        {
            // Workers rewrite several files at once.
            static std::mutex mutex;
            std::lock_guard lock(mutex);
            seen.push_back(baseName(path));
            kinds.push_back(kind);
        }
        lines.setText(text);
        if (edit) edit(baseName(path), lines);
        if (leaveToUser) leaveToUser(baseName(path), leftByHand);
    }
    std::function<void(const std::string& name, TStringList& lines)> edit;
    std::function<void(const std::string& name, ManualSteps& steps)> leaveToUser;
    std::vector<std::string> seen;
    std::vector<FileKind> kinds;
};

// Marks every line of the files it rewrites, so the bytes show it ran.
void markLines(const std::string&, TStringList& lines) {
    for (int i = 0; i < lines.count(); ++i) lines.put(i, "x" + lines.get(i));
}

class FilePipelineTest : public ::testing::Test {
protected:
    // Every file of names, in the directory, through one pipeline run.
    void runOver(const std::vector<std::string>& names, Disk& disk) {
        FilePipeline pipeline(host_, disk);
        pipeline.run([&] {
            for (const std::string& name : names) pipeline.process(tmp_.path(name), name, rewriter_);
        });
    }
    std::vector<Outcome> outcomes() const {
        std::vector<Outcome> out;
        for (const FileEvent& e : host_.events) out.push_back(e.outcome);
        return out;
    }

    testing::TempDir tmp_{"porter_pipeline"};
    RecordingHost host_;
    StubRewriter rewriter_;
};

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// The rewriter is told each file's kind, from its name alone: a binary form is
// a form once it is text, and content never makes a kind.
TEST_F(FilePipelineTest, RewriterIsToldTheKindFromTheName) {
    struct Case {
        const char* name;
        std::string content;
        FileKind kind;
    };
    const std::vector<Case> cases = {
        {"Form1.DFM", "object F: TF\nend\n", FileKind::Form},
        {"Binary.dfm", forms::writeBinaryForm(forms::parseFormText("object F: TF\nend\n", "Binary.dfm")),
         FileKind::Form},
        {"Form2.lfm~", "object F: TF\nend\n", FileKind::Form},
        {"Unit1.pas", "object F: TF\nend\n", FileKind::Pascal},
        {"Project1.dpr", "program P;\nend.\n", FileKind::Project},
        {"notes.txt", "unit A;\n", FileKind::Other},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        tmp_.put(c.name, c.content);
        names.push_back(c.name);
    }
    runOver(names, realDisk());
    ASSERT_EQ(rewriter_.kinds.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rewriter_.kinds[i], cases[i].kind) << cases[i].name;
}

// A file whose rewritten bytes are those it had is not written: it keeps its
// inode and its modification time, and is still logged as converted. Any
// other difference, line ends included, is written.
// The log is in the order of the hand-over whatever order the threads finish
// in: here the first files take the longest. Each file's line comes after
// the run's lines handed over before it, and each file is written only once
// the files before it are; a stop asked for between two files ends the run
// with every file logged written and the others untouched.
TEST(FilePipelineOrder, LogAndWritesFollowTheHandOverOnAnyNumberOfThreads) {
    class SlowFirst : public FileRewriter {
    public:
        void rewrite(const std::string& path, FileKind, std::string_view text, TStringList& lines,
                     ManualSteps&) override {
            const int rank = path.back() - 'a';
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * (6 - rank)));
            lines.setText(text);
            lines.put(0, "x" + lines.get(0));
        }
    };
    // The user presses Annuler once `stopAfter` files are handed over.
    class StopAfter : public RecordingHost {
    public:
        bool stopRequested() override { return stopAfter >= 0 && asked++ >= stopAfter; }
        long stopAfter = -1;
        long asked = 0;
    };
    const std::string names = "abcdef";
    for (const unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(workers);
        MemoryDisk disk;
        for (const char c : names) disk.put(std::string("d/") + c, "y\n");
        StopAfter host;
        SlowFirst rewriter;
        {
            FilePipeline pipeline(host, disk);
            pipeline.setWorkers(workers);
            pipeline.run([&] {
                for (const char c : names) {
                    if (c == 'c') pipeline.log("-- after b");
                    pipeline.process(std::string("d/") + c, std::string(1, c), rewriter);
                }
                pipeline.log("-- end");
            });
        }
        Log expected;
        for (const char c : names) {
            if (c == 'c') expected.push_back("-- after b");
            expected.push_back("  - Fichier " + std::string(1, c) + " converti...");
        }
        expected.push_back("-- end");
        EXPECT_EQ(host.messages, expected);
        for (const char c : names) EXPECT_EQ(disk.get(std::string("d/") + c), "xy\n") << c;

        // Stopped once three files are handed over: those are written and
        // logged, the others untouched.
        MemoryDisk stopped;
        for (const char c : names) stopped.put(std::string("d/") + c, "y\n");
        StopAfter stopping;
        stopping.stopAfter = 3;
        {
            FilePipeline pipeline(stopping, stopped);
            pipeline.setWorkers(workers);
            EXPECT_THROW(pipeline.run([&] {
                for (const char c : names) pipeline.process(std::string("d/") + c, std::string(1, c), rewriter);
            }),
                         RunStopped);
        }
        EXPECT_EQ(stopping.messages, (Log{"  - Fichier a converti...", "  - Fichier b converti...",
                                          "  - Fichier c converti..."}));
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(stopped.get(std::string("d/") + names[i]), i < 3 ? "xy\n" : "y\n") << i;
        }
        EXPECT_EQ(stopped.commits(), 3);
    }
}

TEST_F(FilePipelineTest, OnlyFilesWhoseBytesChangeAreWritten) {
    struct Case {
        const char* name;
        std::string content;
        std::function<void(const std::string&, TStringList&)> edit;
        bool changes;
        bool lineEndsOnly = false;  // the change, when there is one, is of line ends alone
    };
    const auto put0 = [](const char* text) { return [text](const std::string&, TStringList& l) { l.put(0, text); }; };
    const std::vector<Case> cases = {
        {"untouched.pas", "unit A;\nend.\n", nullptr, false},
        {"empty.pas", "", nullptr, false},
        {"same line put back.pas", "a\nb\n", [](const std::string&, TStringList& l) { l.put(1, "b"); }, false},
        {"crlf.pas", "a\r\nb\r\n", nullptr, true, true},
        {"lone CR and LF mixed.pas", "a\rb\nc\r\n", nullptr, true, true},
        {"no final line end.pas", "a", nullptr, true, true},
        {"empty last line of CR LF.pas", "a\r\n\r\n", nullptr, true, true},
        {"one byte changed.pas", "abc\n", put0("abd"), true},
        {"crlf and one byte changed.pas", "abc\r\nd\r\n", put0("abd"), true},
        {"line shortened to the next one's start.pas", "ab\r\nc\r\n", put0("a"), true},
        {"line added at the end.pas", "a\n", [](const std::string&, TStringList& l) { l.append(""); }, true},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) {
        tmp_.put(c.name, c.content);
        // An old time, so that a write, however quick, shows.
        const struct timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, tmp_.path(c.name).c_str(), old, 0), 0);
        names.push_back(c.name);
    }
    std::vector<struct stat> before;
    for (const Case& c : cases) before.push_back(statOf(tmp_.path(c.name)));
    rewriter_.edit = [&](const std::string& name, TStringList& lines) {
        for (const Case& c : cases) {
            if (name == c.name && c.edit) c.edit(name, lines);
        }
    };
    FaultyDisk disk;  // the real disk, counting
    runOver(names, disk);

    int written = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const struct stat after = statOf(tmp_.path(c.name));
        EXPECT_EQ(after.st_ino != before[i].st_ino, c.changes) << "inode";
        EXPECT_EQ(after.st_mtim.tv_sec != before[i].st_mtim.tv_sec, c.changes) << "modification time";
        if (!c.changes) {
            EXPECT_EQ(tmp_.get(c.name), c.content);
        }
        EXPECT_EQ(host_.events.at(i).outcome, c.changes ? Outcome::Changed : Outcome::Unchanged);
        EXPECT_EQ(host_.events.at(i).lineEndsOnly, c.lineEndsOnly);
        EXPECT_EQ(host_.messages.at(i), "  - Fichier " + std::string(c.name) + " converti...");
        written += c.changes;
    }
    EXPECT_EQ(disk.writes, written);
    EXPECT_EQ(host_.messages.size(), cases.size());
}

// What the rules leave to the user is logged right after the file's own line,
// as path:line: message, whether the file changed or not, and the summary
// counts and lists it.
TEST_F(FilePipelineTest, StepsLeftToTheUserFollowTheirFileInTheLog) {
    tmp_.put("a.pas", "a\r\nb\n");
    tmp_.put("b.pas", "b\n");
    tmp_.put("c.pas", "c\n");
    rewriter_.leaveToUser = [](const std::string& name, ManualSteps& steps) {
        if (name == "a.pas") steps.push_back({2, "à faire ici"});
        if (name == "b.pas") {
            steps.push_back({1, "ceci"});
            steps.push_back({0, "tout le fichier"});
        }
    };
    FaultyDisk disk;
    runOver({"a.pas", "b.pas", "c.pas"}, disk);

    const Log expected = {
        "  - Fichier a.pas converti...",    tmp_.path("a.pas") + ":2: à faire ici",
        "  - Fichier b.pas converti...",    tmp_.path("b.pas") + ":1: ceci",
        tmp_.path("b.pas") + ": tout le fichier", "  - Fichier c.pas converti...",
    };
    EXPECT_EQ(host_.messages, expected);
    EXPECT_EQ(outcomes(), (std::vector<Outcome>{Outcome::Changed, Outcome::Unchanged, Outcome::Unchanged}));

    RunSummary summary;
    for (const FileEvent& e : host_.events) summary.add(e);
    EXPECT_EQ(summary.leftByHand, 3);
    EXPECT_EQ(summary.manualStepText(), "3 points à reprendre à la main :\n  " + tmp_.path("a.pas") +
                                            ":2: à faire ici\n  " + tmp_.path("b.pas") + ":1: ceci\n  " +
                                            tmp_.path("b.pas") + ": tout le fichier\n");
    EXPECT_EQ(summary.statusText(),
              "1 fichier modifié (dont 1 seulement par ses fins de ligne), 2 inchangés, 0 fiche laissée inchangée "
              "par le contrôle, 3 points à reprendre à la main, 0 erreur.");
}

// A dry run's disk reads what is there and writes nothing; it is told only of
// the files that would change.
TEST_F(FilePipelineTest, DryRunDiskKeepsWhatWouldBeWrittenAndWritesNothing) {
    tmp_.put("a.pas", "a\n");
    tmp_.put("b.pas", "b\n");
    rewriter_.edit = [](const std::string& name, TStringList& lines) {
        if (name == "b.pas") markLines(name, lines);
    };
    DryRunDisk disk;
    runOver({"a.pas", "b.pas"}, disk);
    EXPECT_EQ(tmp_.get("b.pas"), "b\n");
    const std::vector<DryRunDisk::Write> writes = disk.takeWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].path, tmp_.path("b.pas"));
    EXPECT_EQ(writes[0].before, "b\n");
    EXPECT_EQ(writes[0].after, "xb\n");
    EXPECT_EQ(outcomes(), (std::vector<Outcome>{Outcome::Unchanged, Outcome::Changed}));
}

// Failures end the run on the file they came on, which stays as it was; what
// was handed over before it is on disk and logged, what comes after is not
// written (a file rewritten while the failing one was written included). A
// failed file has its event, and a log line only when a rewriter failed and
// the caller asks for one.
TEST_F(FilePipelineTest, FirstFailureEndsTheRunAndLeavesTheFile) {
    struct Case {
        const char* name;
        std::function<void(FaultyDisk&, StubRewriter&)> arm;
        bool failureLogged;
        Log log;                   // after "a.pas"'s line
        std::string messageStart;  // "@" for the failing file's path
    };
    const std::vector<Case> cases = {
        {"read refused",
         [](FaultyDisk& d, StubRewriter&) { d.allowRead = [](const std::string& p) { return baseName(p) != "b.pas"; }; },
         true, {}, "@: lecture impossible"},
        {"write refused",
         [](FaultyDisk& d, StubRewriter&) { d.allowWrite = [](const std::string& p) { return baseName(p) != "b.pas"; }; },
         true, {}, "@: écriture impossible"},
        {"rename refused half way through the run",
         [](FaultyDisk& d, StubRewriter&) {
             d.writeFaults.allowRename = [n = 0]() mutable { return ++n == 1; };
         },
         true, {}, "@: enregistrement impossible"},
        {"rewriter fails, logged",
         [](FaultyDisk&, StubRewriter& r) {
             r.edit = [](const std::string& name, TStringList& l) {
                 markLines(name, l);
                 if (name == "b.pas") throw std::length_error("trop long");
             };
         },
         true, {"  - Fichier b.pas converti..."}, "@: trop long"},
        {"rewriter fails, not logged",
         [](FaultyDisk&, StubRewriter& r) {
             r.edit = [](const std::string& name, TStringList& l) {
                 markLines(name, l);
                 if (name == "b.pas") throw ListIndexError(7);
             };
         },
         false, {}, "@: List index (7) out of bounds"},
    };
    // On one thread and on several: the files after the failing one, rewritten
    // meanwhile on other threads, are not written either.
    for (const unsigned workers : {1u, 4u})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(workers == 1 ? ", one thread" : ", four threads"));
        for (const char* name : {"a.pas", "b.pas", "c.pas"}) tmp_.put(name, std::string(name) + "\r\n");
        host_ = RecordingHost();
        rewriter_ = StubRewriter();
        rewriter_.edit = markLines;
        FaultyDisk disk;
        c.arm(disk, rewriter_);
        FilePipeline pipeline(host_, disk);
        pipeline.setWorkers(workers);
        pipeline.setFailureLogged(c.failureLogged);
        try {
            pipeline.run([&] {
                for (const char* name : {"a.pas", "b.pas", "c.pas"}) pipeline.process(tmp_.path(name), name, rewriter_);
            });
            ADD_FAILURE() << "no failure";
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), tmp_.path("b.pas"));
            std::string start = c.messageStart;
            start.replace(start.find('@'), 1, tmp_.path("b.pas"));
            EXPECT_EQ(std::string(e.what()).rfind(start, 0), 0u) << e.what();
        }
        EXPECT_EQ(tmp_.get("a.pas"), "xa.pas\n");
        EXPECT_EQ(tmp_.get("b.pas"), "b.pas\r\n");
        EXPECT_EQ(tmp_.get("c.pas"), "c.pas\r\n");
        Log log = {"  - Fichier a.pas converti..."};
        log.insert(log.end(), c.log.begin(), c.log.end());
        EXPECT_EQ(host_.messages, log);
        ASSERT_EQ(host_.events.size(), 2u);
        EXPECT_EQ(host_.events[1].outcome, Outcome::Failed);
        EXPECT_EQ(host_.events[1].name, "b.pas");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp_.root()), {}), 3) << "a temporary was left";
    }
}

// A rule reports the line of the list it stopped on; the error names the line
// of the file, the edits made before it undone.
TEST_F(FilePipelineTest, RuleErrorNamesTheLineOfTheFile) {
    struct Case {
        const char* name;
        std::function<void(TStringList&)> editsBefore;
        int failingIndex;  // 0-based, in the edited list
        long fileLine;
    };
    const std::vector<Case> cases = {
        {"no edit", [](TStringList&) {}, 4, 5},
        {"two lines erased above", [](TStringList& l) { l.eraseRange(1, 2); }, 2, 5},
        {"three lines inserted above", [](TStringList& l) { l.insertRange(0, {"i", "j", "k"}); }, 7, 5},
        {"erased below does not count", [](TStringList& l) { l.eraseRange(6, 2); }, 4, 5},
        {"both, in turn", [](TStringList& l) { l.erase(0); l.insert(2, "new"); l.eraseRange(0, 2); }, 2, 5},
        {"the failing line was inserted", [](TStringList& l) { l.insert(3, "new"); }, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp_.put("Form1.dfm", "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\n");
        rewriter_.edit = [&](const std::string&, TStringList& lines) {
            c.editsBefore(lines);
            throw RuleError(c.failingIndex + 1, "pas de ligne « end » fermant le bloc ouvert ici");
        };
        RealDisk disk;
        try {
            runOver({"Form1.dfm"}, disk);
            ADD_FAILURE() << "no error";
        } catch (const FileError& e) {
            EXPECT_EQ(e.line(), c.fileLine);
            EXPECT_EQ(std::string(e.what()), tmp_.path("Form1.dfm") + ":" + std::to_string(c.fileLine) +
                                                 ": pas de ligne « end » fermant le bloc ouvert ici");
        }
    }
}

// What is not text is left alone, and the run goes on.
TEST_F(FilePipelineTest, FileHoldingANulByteIsIgnored) {
    const std::string image("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
    tmp_.put("logo.pas", image);
    tmp_.put("Form1.dfm", std::string("object F: TF\0\nend\n", 18));  // no binary form either
    tmp_.put("b.pas", "b\n");
    rewriter_.edit = markLines;
    runOver({"logo.pas", "Form1.dfm", "b.pas"}, realDisk());
    EXPECT_EQ(tmp_.get("logo.pas"), image);
    EXPECT_EQ(host_.messages, (Log{"  - Fichier logo.pas ignoré...", "  - Fichier Form1.dfm ignoré...",
                                   "  - Fichier b.pas converti..."}));
    EXPECT_EQ(host_.events[0].reason, Reason::NotText);
    EXPECT_EQ(rewriter_.seen, std::vector<std::string>{"b.pas"});
}

const std::string kForm =
    "object Form1: TForm1\r\n"
    "  Caption = 'Fen\xeatre'\r\n"
    "  object Button1: TButton\r\n"
    "    Left = 8\r\n"
    "  end\r\n"
    "end\r\n";

// A binary form file is turned into text, which the rules then rewrite as
// any text form; it is logged as converted, and its event says where it
// came from.
TEST_F(FilePipelineTest, BinaryFormIsTurnedIntoTextThenRewritten) {
    const std::string binary = forms::writeBinaryForm(forms::parseFormText(kForm, "Form1.dfm"));
    ASSERT_TRUE(forms::isBinaryForm(binary));
    tmp_.put("Form1.dfm", binary);
    tmp_.put("Unit1.pas", binary);  // a binary form's bytes under a unit's name are not a form
    rewriter_.edit = [](const std::string&, TStringList& lines) {
        for (int i = 0; i < lines.count(); ++i) {
            if (lines.get(i) == "  object Button1: TButton") lines.put(i, "  object Button1: TBitBtn");
        }
    };
    runOver({"Form1.dfm", "Unit1.pas"}, realDisk());
    EXPECT_EQ(tmp_.get("Form1.dfm"),
              "object Form1: TForm1\n"
              "  Caption = 'Fen'#234'tre'\n"
              "  object Button1: TBitBtn\n"
              "    Left = 8\n"
              "  end\n"
              "end\n");
    EXPECT_EQ(tmp_.get("Unit1.pas"), binary);
    EXPECT_EQ(host_.messages, (Log{"  - Fichier Form1.dfm converti...", "  - Fichier Unit1.pas ignoré..."}));
    EXPECT_TRUE(host_.events[0].fromBinaryForm);
    EXPECT_EQ(host_.events[0].outcome, Outcome::Changed);
}

// A file made from another: the target is written when new or changed and
// left alone when its bytes are already the result; the source, a binary
// form here, is never written.
TEST_F(FilePipelineTest, MadeFileGoesToItsTargetOnlyWhenItsBytesChange) {
    const std::string binary = forms::writeBinaryForm(forms::parseFormText(kForm, "Form1.dfm"));
    tmp_.put("Form1.dfm", binary);
    auto makeOnce = [&] {
        FilePipeline pipeline(host_, realDisk());
        pipeline.run([&] { pipeline.make(tmp_.path("Form1.dfm"), tmp_.path("Form1.lfm"), "Form1.lfm", rewriter_); });
    };
    makeOnce();
    const std::string made = tmp_.get("Form1.lfm");
    EXPECT_NE(made.find("object Button1: TButton"), std::string::npos);
    makeOnce();
    tmp_.put("Form1.lfm", "stale\n");
    makeOnce();
    EXPECT_EQ(tmp_.get("Form1.lfm"), made);
    EXPECT_EQ(tmp_.get("Form1.dfm"), binary);
    EXPECT_EQ(outcomes(), (std::vector<Outcome>{Outcome::Changed, Outcome::Unchanged, Outcome::Changed}));
    EXPECT_EQ(host_.events[0].path, tmp_.path("Form1.lfm"));
    EXPECT_EQ(host_.messages.front(), "  - Fichier Form1.lfm converti...");
}

// The guard: a form that read before the rules and no longer reads after
// them is left byte-identical, named in the log with the first parse error,
// and the run goes on with the next file. A damaged binary form is left the
// same way. A form that did not read before is converted as ever, and a
// unit is not judged at all.
TEST_F(FilePipelineTest, FormsTheRulesWouldBreakAreLeftAsTheyWere) {
    const std::string brokenBefore = "object Form1: TForm1\r\n  Caption = 'x'\r\n";  // no "end"
    const std::string damaged = forms::writeBinaryForm(forms::parseFormText(kForm, "Form1.dfm")).substr(0, 30);
    // What each case's rule does to the form: the ones that break it drop its last "end".
    const auto dropLastLine = [](const std::string&, TStringList& l) { l.erase(l.count() - 1); };
    const auto rename = [](const std::string&, TStringList& l) { l.put(2, "  object Button1: TBitBtn"); };
    struct Case {
        const char* name;
        std::string file;
        std::string content;
        std::function<void(const std::string&, TStringList&)> rule;
        Outcome outcome;
        Reason reason;
        bool written;
    };
    const std::vector<Case> cases = {
        {"rules break a form", "Form1.dfm", kForm, dropLastLine, Outcome::Refused, Reason::FormNoLongerReads, false},
        {"rules keep the form readable", "Form1.dfm", kForm, rename, Outcome::Changed, Reason::None, true},
        {"form unreadable before", "Form1.dfm", brokenBefore, dropLastLine, Outcome::Changed, Reason::None, true},
        {"a unit is not judged", "Unit1.pas", kForm, dropLastLine, Outcome::Changed, Reason::None, true},
        {"damaged binary form", "Form1.dfm", damaged, rename, Outcome::Refused, Reason::DamagedBinaryForm, false},
        {"Lazarus form broken", "Form1.lfm", kForm, dropLastLine, Outcome::Refused, Reason::FormNoLongerReads, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tmp_.put(c.file, c.content);
        tmp_.put("Next.pas", "n\n");
        host_ = RecordingHost();
        rewriter_ = StubRewriter();
        rewriter_.edit = [&](const std::string& name, TStringList& lines) {
            if (name == "Next.pas") return markLines(name, lines);
            c.rule(name, lines);
        };
        FaultyDisk disk;
        runOver({c.file, "Next.pas"}, disk);

        EXPECT_EQ(tmp_.get("Next.pas"), "xn\n") << "the run goes on";
        EXPECT_EQ(tmp_.get(c.file) == c.content, !c.written);
        EXPECT_EQ(disk.writes, c.written ? 2 : 1);
        ASSERT_EQ(host_.events.size(), 2u);
        EXPECT_EQ(host_.events[0].outcome, c.outcome);
        EXPECT_EQ(host_.events[0].reason, c.reason);
        std::string line = "  - Fichier " + c.file + " converti...";
        if (c.reason == Reason::FormNoLongerReads) {
            TStringList rewritten;
            rewritten.setText(c.content);
            c.rule(c.file, rewritten);
            const std::string broken = rewritten.text();
            const auto error = forms::findFormTextError(broken, tmp_.path(c.file));
            ASSERT_TRUE(error);
            EXPECT_EQ(host_.events[0].detail, error->what());
            line = "  - Fichier " + c.file + " laissé tel quel : la fiche convertie ne se lit plus (" +
                   std::string(error->what()) + ")";
        } else if (c.reason == Reason::DamagedBinaryForm) {
            EXPECT_EQ(host_.events[0].detail.rfind(tmp_.path(c.file) + ": octet ", 0), 0u) << host_.events[0].detail;
            line = "  - Fichier " + c.file + " laissé tel quel : la fiche binaire ne se lit pas (" +
                   host_.events[0].detail + ")";
        }
        EXPECT_EQ(host_.messages, (Log{line, "  - Fichier Next.pas converti..."}));
    }
}

// The sum of a run's events, as the command line and the windows show it.
TEST(RunSummary, CountsOutcomesAndListsTheFormsLeftAsTheyWere) {
    RunSummary summary;
    EXPECT_EQ(summary.refusalText(), "");
    auto event = [](Outcome outcome, Reason reason, bool binary, std::string detail) {
        FileEvent e;
        e.outcome = outcome;
        e.reason = reason;
        e.fromBinaryForm = binary;
        e.detail = std::move(detail);
        return e;
    };
    summary.add(event(Outcome::Changed, Reason::None, true, ""));
    summary.add(event(Outcome::Changed, Reason::None, false, ""));
    summary.add(event(Outcome::Unchanged, Reason::None, false, ""));
    summary.add(event(Outcome::Ignored, Reason::NotText, false, ""));
    summary.add(event(Outcome::Ignored, Reason::SeenBefore, false, ""));
    summary.add(event(Outcome::LinkSkipped, Reason::None, false, ""));
    summary.add(event(Outcome::Failed, Reason::None, false, "a/Unit1.pas: trop long"));
    summary.add(event(Outcome::Refused, Reason::FormNoLongerReads, false, "a/Form1.dfm:812:7: fin du texte"));
    EXPECT_EQ(summary.converted, 3);
    EXPECT_EQ(summary.changed(), 2);
    EXPECT_EQ(summary.unchanged, 1);
    EXPECT_EQ(summary.fromBinaryForms, 1);
    EXPECT_EQ(summary.notText, 1);
    EXPECT_EQ(summary.seenBefore, 1);
    EXPECT_EQ(summary.linksSkipped, 1);
    EXPECT_EQ(summary.errors, 0) << "the run's failure is counted by whoever ran it";
    EXPECT_EQ(summary.filesDone(), 6);
    EXPECT_EQ(summary.refusalText(), "1 fiche laissée telle quelle :\n  a/Form1.dfm:812:7: fin du texte\n");
    summary.add(event(Outcome::Refused, Reason::DamagedBinaryForm, false, "b/F.dfm: octet 12 : flux tronqué"));
    EXPECT_EQ(summary.refused, 2);
    EXPECT_EQ(summary.refusalText(),
              "2 fiches laissées telles quelles :\n  a/Form1.dfm:812:7: fin du texte\n  b/F.dfm: octet 12 : flux tronqué\n");

    // Of the files changed, those whose line ends alone changed.
    RunSummary ends;
    FileEvent lineEnds = event(Outcome::Changed, Reason::None, false, "");
    lineEnds.lineEndsOnly = true;
    ends.add(lineEnds);
    ends.add(lineEnds);
    ends.add(event(Outcome::Changed, Reason::None, false, ""));
    EXPECT_EQ(ends.changed(), 3);
    EXPECT_EQ(ends.lineEndsOnly, 2);
}

// The one-line sum the windows' status line and the command line show: nouns
// and participles agree with their figure, zeros that tell nothing are left
// out, and a dry run says what a run would do.
TEST(RunSummary, StatusTextAgreesWithItsFiguresAndSaysWhatADryRunWouldDo) {
    struct Row {
        const char* name;
        RunSummary summary;
        bool dryRun;
        const char* text;
    };
    auto figures = [](long changed, long unchanged, long binary, long notText, long seenBefore, long links,
                      long refused, long errors) {
        RunSummary s;
        s.converted = changed + unchanged;
        s.unchanged = unchanged;
        s.fromBinaryForms = binary;
        s.notText = notText;
        s.seenBefore = seenBefore;
        s.linksSkipped = links;
        s.refused = refused;
        s.errors = errors;
        return s;
    };
    RunSummary lineEnds = figures(3, 1, 0, 0, 0, 0, 0, 0);
    lineEnds.lineEndsOnly = 2;
    RunSummary lineEndsOne = figures(1, 0, 0, 0, 0, 0, 0, 0);
    lineEndsOne.lineEndsOnly = 1;
    RunSummary stopped = figures(2, 0, 0, 0, 0, 0, 0, 0);
    stopped.stopped = true;
    const Row rows[] = {
        {"nothing", figures(0, 0, 0, 0, 0, 0, 0, 0), false,
         "0 fichier modifié, 0 inchangé, 0 fiche laissée inchangée par le contrôle, 0 erreur."},
        {"every figure, plural", figures(2, 3, 2, 2, 2, 2, 2, 2), false,
         "2 fichiers modifiés, 3 inchangés, 2 fiches binaires converties en texte, 6 laissés tels quels "
         "(2 non texte, 2 déjà traités par un lien, 2 liens hors de l'arborescence), "
         "2 fiches laissées inchangées par le contrôle, 2 erreurs."},
        {"every figure, singular", figures(1, 1, 1, 1, 0, 0, 1, 1), false,
         "1 fichier modifié, 1 inchangé, 1 fiche binaire convertie en texte, 1 laissé tel quel (1 non texte), "
         "1 fiche laissée inchangée par le contrôle, 1 erreur."},
        {"line ends alone, plural", lineEnds, false,
         "3 fichiers modifiés (dont 2 seulement par leurs fins de ligne), 1 inchangé, 0 fiche laissée inchangée "
         "par le contrôle, 0 erreur."},
        {"line ends alone, singular, dry run", lineEndsOne, true,
         "Essai à blanc : 1 fichier serait modifié (dont 1 seulement par ses fins de ligne), 0 inchangé, 0 fiche "
         "serait laissée inchangée par le contrôle, 0 erreur."},
        {"stopped", stopped, false,
         "Arrêté : 2 fichiers modifiés, 0 inchangé, 0 fiche laissée inchangée par le contrôle, 0 erreur."},
        {"dry run, plural", figures(2, 3, 2, 0, 0, 2, 2, 0), true,
         "Essai à blanc : 2 fichiers seraient modifiés, 3 inchangés, 2 fiches binaires seraient converties en "
         "texte, 2 seraient laissés tels quels (2 liens hors de l'arborescence), 2 fiches seraient laissées "
         "inchangées par le contrôle, 0 erreur."},
        {"dry run, singular", figures(1, 0, 1, 0, 1, 0, 0, 1), true,
         "Essai à blanc : 1 fichier serait modifié, 0 inchangé, 1 fiche binaire serait convertie en texte, "
         "1 serait laissé tel quel (1 déjà traité par un lien), 0 fiche serait laissée inchangée par le "
         "contrôle, 1 erreur."},
    };
    for (const Row& r : rows) EXPECT_EQ(r.summary.statusText(r.dryRun), r.text) << r.name;
}

}  // namespace
}  // namespace porter
