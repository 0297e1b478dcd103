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
// Each file is written on a thread of its own while the next one is read and
// rewritten; its log line comes once it is on disk, so the log keeps the order
// of the files and never names a file that is not written. The first failure
// (a file that cannot be read, rewritten or written) ends the run, the file
// left as it was. Between two files the host may stop the run (RunStopped):
// the files handed over before are written, the next one is not touched.
//
// The log lines of a file are made here and nowhere else:
//   "  - Fichier <name> converti..."                      rewritten (written or not)
//   "  - Fichier <name> ignoré..."                        not text, or seen before
//   "  - Lien <name> ignoré (hors de l'arborescence)..."  a link out of the run's trees
//   "  - Fichier <name> laissé tel quel : la fiche binaire ne se lit pas (<error>)"
//   "  - Fichier <name> laissé tel quel : la fiche convertie ne se lit plus (<error>)"
// and after a file's own line, one line per step its rules left to the user:
//   "<path>:<line>: <what to do>"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/disk.h"
#include "common/file_kind.h"
#include "common/host.h"
#include "common/line_list.h"
#include "common/write_behind.h"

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
};

// The log line of a file event. A failed file is named as converted: the
// converter's log shows the file a run stopped on that way.
std::string logLine(const FileEvent& event);

// Called in a catch block around a rewriter, raises the error it caught as a
// FileError naming path: a RuleError's line, a line of lines, becomes the line
// of the file that lines were made from; a FileError goes on as it is.
[[noreturn]] void rethrowNamingFile(const std::string& path, const TStringList& lines);

class FilePipeline {
public:
    FilePipeline(Host& host, Disk& disk);
    FilePipeline(const FilePipeline&) = delete;
    FilePipeline& operator=(const FilePipeline&) = delete;

    // The converter logs a file whose rewriting failed as converted before
    // the error ends the run; the migration does not log it.
    void setFailureLogged(bool logged) { failureLogged_ = logged; }

    // Runs work, which hands files to process(), then waits for the last
    // write. When work fails, the write in progress is waited for first, and
    // its failure, which came first, is the one raised.
    void run(const std::function<void()>& work);

    // One file, named in the log as name. Raises FileError when it cannot be
    // read, rewritten or written; a rewriter's own failure comes as a
    // FileError naming the file and, for a RuleError, the line of the file.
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

    // Raises RunStopped, once the file being written is on disk and logged,
    // when the host asks to stop. Every file handed over asks first.
    void stopIfAsked();

    // Waits for the file being written; raises its failure, else logs it.
    // A log line that must come after the files handed over so far (the end
    // of a directory) is written after this.
    void settle();

    // Whether the file with this id was handed to process() in this run,
    // under whatever name.
    bool seen(const FileId& id);

private:
    void report(const FileEvent& event, bool logged = true);
    void processInto(const std::string& path, const std::string& target, const std::string& name,
                     FileRewriter& rewriter);
    // Whether the form file at path, read again, read as a form before the rules.
    bool readBefore(const std::string& path, bool binaryForm);
    // Logs a file left as it was while the run goes on.
    void refuse(FileEvent& event, FileEvent::Reason reason, const std::string& why);
    void written();

    Host& host_;
    Disk& disk_;
    bool failureLogged_ = false;
    std::set<FileId> seen_;
    std::optional<FileEvent> pending_;  // the file being written
    // Last member: destroyed first, it waits for a write still in progress.
    WriteBehind behind_;
};

}  // namespace porter
