#pragma once
// What the end-to-end tests of porter-cli share: a run of the built porter-cli
// that captures standard output, standard error and the exit status, and a
// test working on a temporary tree of its own.
// A test target that includes this defines PORTER_CLI, the path of the binary.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace porter::cli_test {

namespace fs = std::filesystem;

// The unprivileged user a run can switch to, since root reads and writes anywhere.
constexpr uid_t kNobody = 65534;

struct CliRun {
    int status = -1;  // the exit status, or 128 + the signal that ended the run
    std::string out;
    std::string err;
};

using testing::readIfAny;
using testing::slurp;
using testing::TempDir;

struct CliOptions {
    fs::path workDir;                     // empty: the test's own
    bool unprivileged = false;            // gives up root first, so that file permissions hold
    std::optional<rlim_t> fileSizeLimit;  // bytes a written file may reach
    std::vector<std::pair<std::string, std::string>> environment;  // variables set for the run
};

// Runs porter-cli with args (no shell in between).
inline CliRun runPorterCli(const std::vector<std::string>& args, const CliOptions& options = {}) {
    const TempDir streams("porter_cli_streams");
    const std::string outPath = streams.path("stdout");
    const std::string errPath = streams.path("stderr");
    const pid_t child = ::fork();
    if (child == 0) {
        // Opened before giving up root: the streams directory is the test's.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
        if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0) ::_exit(121);
        if (options.unprivileged && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(122);
        if (options.fileSizeLimit) {
            // Past the limit a write fails instead of the process being killed.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(124);
        }
        for (const auto& [name, value] : options.environment)
            if (::setenv(name.c_str(), value.c_str(), 1) != 0) ::_exit(125);
        std::vector<char*> argv{const_cast<char*>(PORTER_CLI)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(PORTER_CLI, argv.data());
        ::_exit(123);
    }
    CliRun run;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = slurp(outPath);
    run.err = slurp(errPath);
    return run;
}

// A test working on a tree of its own, removed after the test.
class CliTreeTest : public ::testing::Test {
protected:
    const fs::path& root() const { return tree_.root(); }
    std::string path(const std::string& rel) const { return tree_.path(rel); }
    void put(const std::string& rel, const std::string& content) const { tree_.put(rel, content); }
    std::string get(const std::string& rel) const { return tree_.get(rel); }

    // Runs porter-cli in the tree.
    CliRun cli(const std::vector<std::string>& args, bool unprivileged = false) const {
        CliOptions options;
        options.workDir = root();
        options.unprivileged = unprivileged;
        return runPorterCli(args, options);
    }

private:
    TempDir tree_{"porter_cli_tree"};
};

}  // namespace porter::cli_test
