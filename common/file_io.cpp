#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "errors.h"
#include "system_errors.h"

namespace porter {
namespace {

std::string systemError(int err) { return systemErrorText(err); }

// Follows a chain of symbolic links to the path that is finally written.
std::string resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size() - 1);
        if (n < 0) throw FileError(path, "lien symbolique illisible : " + systemError(errno));
        std::string target(buf.data(), static_cast<std::size_t>(n));
        if (!target.empty() && target[0] != '/') {
            const auto slash = current.rfind('/');
            target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
        current = target;
    }
    throw FileError(path, "trop de liens symboliques");
}

// Creates a file named prefix followed by six random characters, with mode
// (narrowed by the umask), and gives its name in name. mkstemp would do, but
// creates its file 0600.
int createTemporary(const std::string& prefix, mode_t mode, std::string& name) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<std::uint64_t> counter{0};
    thread_local std::mt19937_64 random(std::random_device{}() ^
                                        (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter.fetch_add(1));
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        std::uint64_t bits = random();
        for (int i = 0; i < 6; ++i, bits /= 62) name += kLetters[bits % 62];
        int fd;
        {
            // Creating a file locks its directory: threads creating files in
            // one directory at once spin in the kernel for that lock, and
            // take the processors from the others; here they wait asleep.
            static std::mutex creating;
            std::lock_guard lock(creating);
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        }
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

class FdCloser {
public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() { if (fd_ >= 0) ::close(fd_); }
    int release() { int f = fd_; fd_ = -1; return f; }
private:
    int fd_;
};

}  // namespace

std::string readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(path, "lecture impossible : " + systemError(errno));
    FdCloser closer(fd);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) throw FileError(path, "lecture impossible : c'est un répertoire");
    // Read straight into the string, sized from the file's size. Whatever
    // comes beyond that size (a file growing meanwhile, or one that reports no
    // size) is read through a buffer and appended.
    std::string content(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0, '\0');
    std::size_t got = 0;
    char extra[1 << 16];
    for (;;) {
        const bool room = got < content.size();
        const ssize_t n = room ? ::read(fd, content.data() + got, content.size() - got)
                               : ::read(fd, extra, sizeof extra);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError(path, "lecture impossible : " + systemError(errno));
        }
        if (!room) content.append(extra, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
    }
    content.resize(got);
    return content;
}

std::string StagedFile::directory() const {
    const auto slash = target.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
}

StagedFile stageFile(const std::string& path, std::string_view content, const WriteFaults* faults) {
    if (path.empty()) throw FileError(path, "écriture impossible : nom de fichier vide");
    StagedFile staged;
    staged.path = path;
    staged.target = resolveLinks(path);
    const std::string dir = staged.directory();
    const auto slash = staged.target.rfind('/');
    const std::string base = slash == std::string::npos ? staged.target : staged.target.substr(slash + 1);

    struct stat st {};
    const bool exists = ::stat(staged.target.c_str(), &st) == 0;
    // A new file is created 0666, which the system narrows by the umask, as
    // for any file the user makes; reading the umask would mean setting it,
    // for the whole process, from a writing thread. An existing file keeps
    // its mode, given once the content is in.
    std::string tmp;
    const int fd = createTemporary(dir + "/." + base + ".", exists ? 0600 : 0666, tmp);
    if (fd < 0) throw FileError(path, "écriture impossible : " + systemError(errno));
    FdCloser closer(fd);
    auto fail = [&](const std::string& what, int err) {
        ::unlink(tmp.c_str());
        throw FileError(path, what + systemError(err));
    };

    std::size_t written = 0;
    while (written < content.size()) {
        if (faults && faults->allowWrite && !faults->allowWrite(written)) fail("écriture impossible : ", ENOSPC);
        const std::size_t chunk = std::min<std::size_t>(content.size() - written, 1 << 20);
        const ssize_t n = ::write(fd, content.data() + written, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("écriture impossible : ", errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (exists) {
        if (::fchmod(fd, st.st_mode & 07777) != 0) fail("écriture impossible : ", errno);
        if (::geteuid() == 0) {
            // Root rewriting another user's file hands it back to that user.
            if (::fchown(fd, st.st_uid, st.st_gid) != 0) { /* keeps root as owner */ }
        }
    }
    // On the device before the rename: renamed first, a crash could leave the
    // file's name on a content the system never wrote out, an empty file.
    if (::fsync(fd) != 0) fail("écriture impossible : ", errno);
    if (::close(closer.release()) != 0) fail("écriture impossible : ", errno);
    staged.temporary = std::move(tmp);
    return staged;
}

void commitStagedFile(StagedFile& staged, const WriteFaults* faults) {
    const std::string tmp = std::exchange(staged.temporary, {});
    auto fail = [&](int err) {
        ::unlink(tmp.c_str());
        throw FileError(staged.path, "enregistrement impossible : " + systemError(err));
    };
    if (faults && faults->allowRename && !faults->allowRename()) fail(EACCES);
    if (::rename(tmp.c_str(), staged.target.c_str()) != 0) fail(errno);
}

void discardStagedFile(StagedFile& staged) noexcept {
    if (!staged.temporary.empty()) ::unlink(staged.temporary.c_str());
    staged.temporary.clear();
}

void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw FileError(directory, "enregistrement impossible : " + systemError(errno));
    FdCloser closer(fd);
    // Some file systems cannot flush a directory (EINVAL): their renames are
    // as durable as they will get.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        throw FileError(directory, "enregistrement impossible : " + systemError(errno));
    }
}

void writeFileAtomic(const std::string& path, std::string_view content, const WriteFaults* faults) {
    StagedFile staged = stageFile(path, content, faults);
    commitStagedFile(staged, faults);
    syncDirectory(staged.directory());
}

bool isBinaryContent(std::string_view content) {
    return content.find('\0') != std::string_view::npos;
}

std::string baseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string dirName(std::string_view path) {
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(path.substr(0, slash));
}

}  // namespace porter
