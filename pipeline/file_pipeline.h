#pragma once
// The way of one file through a run, the same for the conversion and the
// migration: read it, tell its kind (text, binary form, other binary), rewrite
// it with the caller's rewriter, check it (a form that read before the rules
// must read after them), write it back when its bytes changed, and log what
// became of it.
//
// A binary form file is turned into text first and then rewritten as a text
// form. Two things leave a file as it was while the run goes on, and are
// logged so: a binary form that cannot be read, and a form the rules would
// leave unreadable.
//
// The files are read, rewritten and staged (their new content written and
// flushed beside them) on worker threads, several at once; the run's own
// thread, the host's, then takes them in the order they were handed over:
// it puts each new content in its file's place, logs the file and tells the
// host, so the log, the file events and the order of the writes are the same
// whatever the number of workers, and the log never names a file that is not
// written. The first failure in that order (a file that cannot be read,
// rewritten or written) ends the run, the file left as it was and the files
// after it untouched. Between two files the host may stop the run
// (RunStopped): the files handed over before are written, the next one is
// not touched. With one worker (the default) the rules run on the run's own
// thread, their yields included, and only the writing of each new content
// goes to another, one file behind.
//
// The log lines of a file are made here and nowhere else:
//   "  - Fichier <name> converti..."                      rewritten (written or not)
//   "  - Fichier <name> ignoré..."                        not text, or seen before
//   "  - Lien <name> ignoré (hors de l'arborescence)..."  a link out of the run's trees
//   "  - Fichier <name> laissé tel quel : la fiche binaire ne se lit pas (<error>)"
//   "  - Fichier <name> laissé tel quel : la fiche convertie ne se lit plus (<error>)"
// and after a file's own line, one line per step its rules left to the user:
//   "<path>:<line>: <what to do>"
// A tool that handles a file outside a run takes its line from here too:
//   "  - Fichier <name> converti..."                      the merge's first file (convertedLine)
//   "  - Fichier <name> écrit en texte..."                a binary form written as text (formTextLine)
//   "  - Fichier <name> déjà en texte : laissé tel quel..."

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/disk.h"
#include "common/file_kind.h"
#include "common/host.h"
#include "common/line_list.h"
#include "pipeline/worker_pool.h"

namespace porter {

// Something a rule could not do and leaves to the user: the line of the file
// as read (1-based; 0 for the file as a whole) and what to do there.
struct ManualStep {
    long line = 0;
    std::string message;
};
using ManualSteps = std::vector<ManualStep>;

// What a run does to the text of one file.
class FileRewriter {
public:
    virtual ~FileRewriter() = default;
    // Fills lines with the rewritten text of the file at path, whose kind the
    // pipeline has told from the path. text is the file as read, or the text
    // of a binary form; it stays valid until rewrite returns. A RuleError
    // names a line of lines, which the pipeline traces back to the line of
    // the text. What the rules leave to the user goes to leftByHand; the
    // pipeline logs it and the summary counts it.
    virtual void rewrite(const std::string& path, FileKind kind, std::string_view text, TStringList& lines,
                         ManualSteps& leftByHand) = 0;

    // The rewriting of the file at path, as a worker runs it. Asked on the
    // run's own thread when the file is handed over, so that what it takes
    // from the host (a window's check box) is read there, once per file,
    // never by a worker. By default, rewrite().
    using Rewrite = std::function<void(std::string_view text, TStringList& lines, ManualSteps& leftByHand)>;
    virtual Rewrite handOver(const std::string& path, FileKind kind) {
        return [this, path, kind](std::string_view text, TStringList& lines, ManualSteps& leftByHand) {
            rewrite(path, kind, text, lines, leftByHand);
        };
    }
};

// The log line of a file event. A failed file is named as converted: the
// converter's log shows the file a run stopped on that way.
std::string logLine(const FileEvent& event);

// The line of a file converted outside a run of the pipeline: the
// translation-file merge names its first file so, written or not.
std::string convertedLine(const std::string& name);
// The line of `porter-cli form-text` for a form: written as text, or left
// as it was since it was text already.
std::string formTextLine(const std::string& name, bool wasText);

// Called in a catch block around a rewriter, raises the error it caught as a
// FileError naming path: a RuleError's line, a line of lines, becomes the line
// of the file that lines were made from; a FileError goes on as it is.
[[noreturn]] void rethrowNamingFile(const std::string& path, const TStringList& lines);

class FilePipeline {
public:
    FilePipeline(Host& host, Disk& disk);
    // Waits for the workers; what they staged and nobody committed is dropped.
    ~FilePipeline();
    FilePipeline(const FilePipeline&) = delete;
    FilePipeline& operator=(const FilePipeline&) = delete;

    // The converter logs a file whose rewriting failed as converted before
    // the error ends the run; the migration does not log it.
    void setFailureLogged(bool logged) { failureLogged_ = logged; }
    // How many threads rewrite files: 1 (the default) rewrites each file on
    // the run's own thread, its new content then written and flushed on
    // another while the next one is rewritten; 0 takes machineThreads(). Set before the first file. More than one asks the
    // rewriters to be safe on several threads at once and to reach the host
    // only through hostOfThisThread.
    void setWorkers(unsigned workers) { workers_ = workers == 0 ? machineThreads() : workers; }
    unsigned workers() const { return workers_; }

    // Runs work, which hands files to process(), then waits for the files
    // handed over and flushes the directories written in. When work fails,
    // the files handed over before are finished first, and a failure among
    // them, which came first, is the one raised.
    void run(const std::function<void()>& work);

    // One file, named in the log as name. Raises FileError, here or at a
    // later call, when it cannot be read, rewritten or written; a rewriter's
    // own failure comes as a FileError naming the file and, for a RuleError,
    // the line of the file.
    void process(const std::string& path, const std::string& name, FileRewriter& rewriter);
    // The same for a file made from another: source is read and rewritten,
    // and the result goes to target (a project file made from the Delphi
    // one, a Lazarus form beside its Delphi form), which is written only when
    // it is new or its bytes change. The source is never written.
    void make(const std::string& source, const std::string& target, const std::string& name,
              FileRewriter& rewriter);
    // Logs a file left alone without being read.
    void ignore(const std::string& path, const std::string& name, FileEvent::Reason reason);
    // Logs a link that leads outside the run's trees.
    void skipLink(const std::string& path, const std::string& name);
    // Appends a line of the run's own (a directory's walk beginning or
    // ending) to the log, after the lines of every file handed over before.
    void log(std::string line);

    // Raises RunStopped, once the files handed over are on disk and logged,
    // when the host asks to stop. Every file handed over asks first.
    void stopIfAsked();

    // Waits for every file handed over and logs it, in order; raises the
    // first failure among them.
    void settle();

    // Whether the file with this id was handed to process() in this run,
    // under whatever name.
    bool seen(const FileId& id) const { return seen_.count(id) != 0; }

private:
    // One file, or one log line, on its way to the log.
    struct Slot {
        FileEvent event;
        std::optional<std::string> line;  // a line of the run's own instead of a file
        std::string source;               // the file read; event.path is the one written
        FileKind kind = FileKind::Other;  // of the source
        FileRewriter::Rewrite rewrite;
        std::optional<StagedFile> staged;  // the new content, waiting for its commit
        std::exception_ptr error;          // the file's failure
        bool errorLogged = false;
        bool onWorker = false;  // handed to a worker, counted in inFlight_
        bool done = false;
    };

    // A file read from path and written to target (the same for process).
    void processInto(const std::string& path, const std::string& target, const std::string& name,
                     FileRewriter& rewriter);
    void handOver(std::unique_ptr<Slot> slot);
    // Hands work on slot to the pool's threads.
    void startWork(Slot& slot, std::function<void()> work);
    // Reads and rewrites a file; true when its new content, in after, is to
    // be written. Anything else (unchanged, refused, failed) is in the slot.
    bool rewriteFile(Slot& slot, std::string& after);
    // Writes and flushes the new content beside the file.
    void stageNew(Slot& slot, const std::string& after);
    bool prepareText(Slot& slot, std::string& content, std::string& fromBinary);
    // Whether the form file at path, read again, read as a form before the rules.
    bool readBefore(const std::string& path, bool binaryForm);
    void waitFor(Slot& slot);
    // Commits, logs and reports the first slot; raises its failure.
    void completeFirst();
    // Completes the first slots as long as they are done.
    void completeReady();
    // After a failure: waits for the workers' slots and drops them.
    void abandon() noexcept;
    void report(const FileEvent& event, bool logged = true);
    void syncDirectories();

    Host& host_;
    Disk& disk_;
    bool failureLogged_ = false;
    unsigned workers_ = 1;
    std::set<FileId> seen_;
    std::set<std::string> written_;  // directories renamed into since the last flush
    std::deque<std::unique_ptr<Slot>> slots_;  // in the order they were handed over
    long inFlight_ = 0;                        // file slots among them
    std::mutex mutex_;                         // guards the slots' done and what workers fill
    std::condition_variable done_;
    // Last member: destroyed first, it lets the workers finish their jobs.
    std::unique_ptr<WorkerPool> pool_;
};

}  // namespace porter
