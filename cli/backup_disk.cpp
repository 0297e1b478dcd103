#include "cli/backup_disk.h"

#include <utility>

#include "common/errors.h"
#include "common/file_io.h"

namespace porter::cli {

BackupDisk::BackupDisk(Disk& inner, std::string backupDirectory)
    : inner_(inner), directory_(std::move(backupDirectory)) {
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
}

void BackupDisk::addRoot(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    roots_.push_back(std::move(root));
}

std::string BackupDisk::backupPathOf(const std::string& path) const {
    // Roots are names as the run gives them, so the match is on the text.
    const std::string* best = nullptr;
    std::string_view relative;
    for (const std::string& root : roots_) {
        std::string_view rest;
        if (root.empty()) {
            if (path.empty() || path.front() == '/') continue;
            rest = path;
        } else {
            const std::string prefix = root == "/" ? root : root + '/';
            if (path.compare(0, prefix.size(), prefix) != 0) continue;
            rest = std::string_view(path).substr(prefix.size());
        }
        while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);  // "dir//x", as "dir/" gives it
        if (rest.empty() || (best != nullptr && best->size() >= root.size())) continue;
        best = &root;
        relative = rest;
    }
    if (best == nullptr) {
        throw FileError(path, "sauvegarde impossible : le fichier n'est sous aucun des répertoires donnés");
    }
    return directory_ + '/' + std::string(relative);
}

void BackupDisk::commit(StagedFile& staged) {
    try {
        backUp(staged.path);
    } catch (...) {
        inner_.discard(staged);
        throw;
    }
    inner_.commit(staged);
    // Written atomically, the file is a new one: its id is known only now, and
    // it is the id a later write, under this name or another, will find.
    const FileStatus written = inner_.status(staged.path);
    std::lock_guard lock(mutex_);
    handled_.insert(written.id);
}

void BackupDisk::backUp(const std::string& path) {
    std::lock_guard lock(mutex_);
    const FileStatus original = inner_.status(path);
    if (!original.exists() || handled_.count(original.id) != 0) return;
    const std::string backup = backupPathOf(path);
    const auto fail = [&](const std::string& why) {
        throw FileError(path, "sauvegarde dans " + backup + " impossible : " + why);
    };
    // Two files of one run under the same relative path (two roots holding a
    // Unit1.pas): the second would lose its original.
    if (const auto made = made_.find(backup); made != made_.end()) {
        fail("elle garde déjà l'original de " + made->second);
    }
    const FileStatus existing = inner_.status(backup);
    if (existing.exists()) {
        if (!existing.isRegular()) fail("ce n'est pas un fichier");
        ++keptOlder_;
    } else {
        std::string bytes = inner_.read(path);
        try {
            if (const std::string above = dirName(backup); !above.empty()) inner_.makeDirectories(above);
            inner_.write(backup, bytes);
        } catch (const FileError& e) {
            fail(e.message());
        }
        made_.emplace(backup, path);
        ++copied_;
    }
}

long BackupDisk::copied() const {
    std::lock_guard lock(mutex_);
    return copied_;
}

long BackupDisk::keptOlder() const {
    std::lock_guard lock(mutex_);
    return keptOlder_;
}

}  // namespace porter::cli
