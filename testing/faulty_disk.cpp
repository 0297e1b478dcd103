/*
 * Puts a test's questions in front of the real disk's reads and writes, throwing the FileError a
 * refused operation would give.
 */
#include "testing/faulty_disk.h"

#include <cerrno>

#include "common/errors.h"
#include "common/system_errors.h"

namespace porter {

std::string FaultyDisk::read(const std::string& path) {
    ++reads;
    if (allowRead && !allowRead(path)) throw FileError(path, "lecture impossible : " + systemErrorText(EIO));
    return RealDisk::read(path);
}

StagedFile FaultyDisk::stage(const std::string& path, std::string_view content) {
    // Counted before the question, so a refused write still shows in the total.
    ++writes;
    if (allowWrite && !allowWrite(path)) {
        throw FileError(path, "écriture impossible : " + systemErrorText(ENOSPC));
    }
    return stageFile(path, content, &writeFaults);
}

void FaultyDisk::commit(StagedFile& staged) { commitStagedFile(staged, &writeFaults); }

}  // namespace porter
