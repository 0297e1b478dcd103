/*
 * Gives worker threads a shared silent host in place of the run's own.
 */
#include "common/host.h"

namespace porter {
namespace {

thread_local bool workerThread = false;

}  // namespace

Host& hostOfThisThread(Host& host) {
    static NullHost silent;
    return workerThread ? silent : host;
}

void markWorkerThread() { workerThread = true; }

}  // namespace porter
