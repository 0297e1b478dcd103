#pragma once
// The real disk, failing where a test says so, and counting what it did. The
// questions are asked before each operation; answering false makes it fail
// as the system would have refused it. writeFaults reach inside the atomic
// write (a disk full half way, a rename refused).

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "common/disk.h"
#include "common/file_io.h"

namespace porter {

class FaultyDisk : public RealDisk {
public:
    std::function<bool(const std::string& path)> allowRead;
    std::function<bool(const std::string& path)> allowWrite;
    WriteFaults writeFaults;

    std::string read(const std::string& path) override;
    StagedFile stage(const std::string& path, std::string_view content) override;
    void commit(StagedFile& staged) override;

    std::atomic<int> reads{0};
    std::atomic<int> writes{0};  // attempted, failed ones included
};

}  // namespace porter
