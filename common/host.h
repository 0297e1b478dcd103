#pragma once
// What the engine needs from whoever runs it: a message log to append lines to,
// and a yield hook that lets a user interface process its pending events.
// The windows, the command line and the tests each implement it.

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

class Host {
public:
    virtual ~Host() = default;
    // Appends one whole line to the message log.
    virtual void addMessage(std::string_view line) = 0;
    // Lets the host process pending events; called between files and once per line.
    virtual void processMessages() = 0;
    // Asked between files: true ends the run with RunStopped once the file
    // being written is on disk. A window's cancel button sets it.
    virtual bool stopRequested() { return false; }
};

class NullHost : public Host {
public:
    void addMessage(std::string_view) override {}
    void processMessages() override {}
};

// Keeps the log lines and counts the yields; for tests and dry runs.
class RecordingHost : public Host {
public:
    void addMessage(std::string_view line) override { messages.emplace_back(line); }
    void processMessages() override { ++yields; }

    std::vector<std::string> messages;
    long yields = 0;
};

}  // namespace porter
