#pragma once
// What the end-to-end tests of porter-cli share: a temporary directory that is
// removed whatever a test left in it, and a run of the built porter-cli that
// captures standard output, standard error and the exit status.
// A test target that includes this defines PORTER_CLI, the path of the binary.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace porter::cli_test {

namespace fs = std::filesystem;

// The unprivileged user a run can switch to, since root reads and writes anywhere.
constexpr uid_t kNobody = 65534;

struct CliRun {
    int status = -1;  // the exit status, or 128 + the signal that ended the run
    std::string out;
    std::string err;
};

// The bytes of a file, or nothing when it cannot be read.
inline std::optional<std::string> readIfAny(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string slurp(const fs::path& p) { return readIfAny(p).value_or(""); }

// A fresh directory under the system's temporary directory, removed with all it
// holds when the object goes; entries a test made unreadable or unwritable are
// opened to their owner first, so that nothing is left behind.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "porter_cli") {
        std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp: " + pattern);
        root_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            std::error_code skip;
            if (!it->is_symlink(skip)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, skip);
        }
        fs::remove_all(root_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const fs::path& root() const { return root_; }
    std::string path() const { return root_.string(); }
    std::string path(const std::string& rel) const { return (root_ / rel).string(); }

    // Writes a file, making the directories on its way.
    void put(const std::string& rel, const std::string& content) const {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(path(rel), std::ios::binary) << content;
    }
    std::string get(const std::string& rel) const { return slurp(root_ / rel); }
    std::optional<std::string> getIfAny(const std::string& rel) const { return readIfAny(root_ / rel); }

private:
    fs::path root_;
};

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
