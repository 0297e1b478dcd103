#pragma once
// What the engine needs from whoever runs it: a message log to append lines to,
// and a yield hook that lets a user interface process its pending events.
// The windows, the command line and the tests each implement it. A host that
// counts files or sums a run up also hears what became of each file.

#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace porter {

// Raised by a run that stopped between two files because its host asked it to
// (stopRequested): every file handed over before is written, the next one is
// not touched.
class RunStopped : public EngineError {
public:
    RunStopped() : EngineError("arrêté par l'utilisateur") {}
};

// What became of one file of a run. Its log line is made from it, in one
// place (FilePipeline); a host counts these rather than reading the log.
struct FileEvent {
    enum class Outcome {
        Changed,      // rewritten and written
        Unchanged,    // rewritten to the bytes it had: not written
        Ignored,      // not rewritten; see reason
        LinkSkipped,  // a link leading out of the run's trees, left alone
        Refused,      // left as it was, the run going on; see reason and detail
        Failed,       // the error that ends the run came on this file; see detail
    };
    enum class Reason {
        None,
        NotText,            // it holds a NUL byte and is no binary form
        SeenBefore,         // reached again, through a link, in the same run
        DamagedBinaryForm,  // a binary form that cannot be read
        FormNoLongerReads,  // the rewritten form does not parse, though the original did
    };

    Outcome outcome = Outcome::Changed;
    Reason reason = Reason::None;
    std::string path;
    std::string name;             // as the log names it
    bool fromBinaryForm = false;  // a binary form, turned into text before the rules
    bool lineEndsOnly = false;    // changed: only its line ends (CR LF or CR made LF, a last one added)
    std::string detail;           // the error, "Form1.dfm:812:7: ...", when refused or failed
    // What the rules could not do in this file and left to the user, each
    // "Unit1.pas:42: what to do", in the order of the file's lines. Logged
    // after the file's own line.
    std::vector<std::string> leftByHand;
};

class Host {
public:
    virtual ~Host() = default;
    // Appends one whole line to the message log.
    virtual void addMessage(std::string_view line) = 0;
    // Lets the host process pending events; called between files and once per line.
    virtual void processMessages() = 0;
    // What became of a file; called just after its log line, if it has one.
    virtual void fileDone(const FileEvent&) {}
    // Asked between files: true ends the run with RunStopped once the files
    // handed over before are on disk. A window's cancel button sets it.
    virtual bool stopRequested() { return false; }
};

class NullHost : public Host {
public:
    void addMessage(std::string_view) override {}
    void processMessages() override {}
};

// The host the rules of a file may call. A run rewrites its files on worker
// threads (FilePipeline) while the host lives on its own thread, where a
// window's yield hook must run: on a worker this gives a host that logs
// nothing and never yields, on any other thread the host given. An engine
// hands its rules hostOfThisThread(its host).
Host& hostOfThisThread(Host& host);
// Marks the calling thread as one of the run's workers, for as long as it lives.
void markWorkerThread();

}  // namespace porter
