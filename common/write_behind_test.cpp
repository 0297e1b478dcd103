#include "common/write_behind.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace porter {
namespace {

using namespace std::chrono_literals;

// start() returns while the file is still being written, and wait() returns
// only once it is written: the caller goes on with the next file meanwhile.
TEST(WriteBehind, StartReturnsBeforeTheWriteEndsAndWaitAfter) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> written{false};
    std::thread::id writer;
    WriteBehind behind;
    behind.start("a", "text", [&](const std::string& path, const std::string& content) {
        EXPECT_EQ(path, "a");
        EXPECT_EQ(content, "text");
        writer = std::this_thread::get_id();
        released.wait();
        written = true;
    });
    EXPECT_FALSE(written) << "start() waited for the write";
    auto waiting = std::async(std::launch::async, [&] { behind.wait(); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout) << "wait() returned before the write ended";
    release.set_value();
    waiting.get();
    EXPECT_TRUE(written);
    EXPECT_NE(writer, std::this_thread::get_id());
}

// A failure is raised by the next wait(), once; later writes go on.
TEST(WriteBehind, FailureIsRaisedByTheNextWaitOnly) {
    WriteBehind behind;
    behind.start("bad", "", [](const std::string&, const std::string&) { throw std::runtime_error("disque plein"); });
    EXPECT_THROW(
        {
            try {
                behind.wait();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "disque plein");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_NO_THROW(behind.wait());
    std::string seen;
    behind.start("good", "x", [&](const std::string& path, const std::string&) { seen = path; });
    EXPECT_NO_THROW(behind.wait());
    EXPECT_EQ(seen, "good");
}

// What follows a write runs in wait(), in the caller's thread, in the order
// the files were handed over, and never for a write that failed.
TEST(WriteBehind, WrittenRunsInWaitOnlyAfterASuccess) {
    std::vector<std::string> log;
    WriteBehind behind;
    const auto write = [](const std::string& path, const std::string&) {
        if (path == "bad") throw std::runtime_error("refus");
    };
    const auto written = [&log](const char* name) { return [&log, name] { log.push_back(name); }; };
    behind.runThenWait([&] {
        behind.start("a", "", write, written("a"));
        EXPECT_TRUE(log.empty()) << "logged before wait()";
        behind.wait();
        behind.start("b", "", write, written("b"));
    });
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // Work that fails after a failed write: the write's failure, which came
    // first, is the one raised, and nothing is logged for it.
    EXPECT_THROW(behind.runThenWait([&] {
        behind.start("bad", "", write, written("bad"));
        throw std::logic_error("later failure");
    }), std::runtime_error);
    EXPECT_EQ(log.size(), 2u);
}

// Destroying the writer while a file is being written waits for the write:
// the file is never left half written behind the caller's back.
TEST(WriteBehind, DestructionWaitsForTheWriteInProgress) {
    std::atomic<bool> written{false};
    {
        WriteBehind behind;
        behind.start("a", "", [&](const std::string&, const std::string&) {
            std::this_thread::sleep_for(30ms);
            written = true;
        });
    }
    EXPECT_TRUE(written);
}

}  // namespace
}  // namespace porter
