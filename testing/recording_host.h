#pragma once
// A host that keeps the log lines and the file events and counts the yields.

#include <string>
#include <string_view>
#include <vector>

#include "common/host.h"

namespace porter {

class RecordingHost : public Host {
public:
    void addMessage(std::string_view line) override { messages.emplace_back(line); }
    void processMessages() override { ++yields; }
    void fileDone(const FileEvent& event) override { events.push_back(event); }

    std::vector<std::string> messages;
    std::vector<FileEvent> events;
    long yields = 0;
};

}  // namespace porter
