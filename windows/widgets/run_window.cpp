/*
 * Wraps a conversion in the steps common to a real run and a preview: clear, check the directory,
 * count, convert, end. All of these but the last happen inside the guard, so a missing directory
 * or a failed count is reported like an engine failure. A close requested meanwhile is only
 * remembered, and carried out as the last step.
 */
#include "windows/widgets/run_window.h"

#include <string>
#include <vector>

#include <QCloseEvent>
#include <QObject>
#include <QWidget>

#include "common/host.h"
#include "windows/widgets/preview_dialog.h"

void RunWindow::runOverFiles(const QString& directory, const std::function<long()>& countFiles,
                             const std::function<void()>& convert) {
    // A stop is caught inside the body, so the guard counts it as finished and endRun receives
    // false; other exceptions reach the guard.
    const bool finished = run_.run([&] {
        clearRunState();
        requireDirectory(directory);
        beginRun(countFiles());
        restartYield();
        try {
            convert();
        } catch (const porter::RunStopped&) {
            logStopped();
        }
    });
    endRun(!finished);
    closeIfAsked();
}

void RunWindow::preview(const QString& run, const QString& directory, const std::function<long()>& countFiles,
                        const std::function<void(porter::Disk&)>& convert) {
    porter::DryRunDisk disk;
    std::vector<PreviewFile> files;
    bool stopped = false;
    const bool finished = run_.run([&] {
        clearRunState();
        requireDirectory(directory);
        beginRun(countFiles(), RunKind::Preview);
        restartYield();
        try {
            convert(disk);
        } catch (const porter::RunStopped&) {
            stopped = true;
        }
        for (porter::DryRunDisk::Write& w : disk.takeWrites())
            files.push_back({std::move(w.path), std::move(w.before), std::move(w.after)});
    });
    endRun(!finished);
    // After a failure the status is emptied, the guard having already shown the message.
    if (!finished || stopped) {
        setStatus(stopped ? QObject::tr("Aperçu arrêté.") : QString());
    } else {
        PreviewDialog dialog(files, directory, run, window_);
        const auto n = dialog.listedPaths().size();
        // 0 and 1 take the singular, as in the run's summary.
        setStatus(n <= 1 ? QObject::tr("Aperçu : %1 fichier serait modifié.").arg(n)
                         : QObject::tr("Aperçu : %1 fichiers seraient modifiés.").arg(n));
        dialog.exec();
    }
    closeIfAsked();
}

bool RunWindow::keepOpenDuringRun(QCloseEvent* event) {
    if (!run_.running()) return false;
    // The run holds the window's lists and log: it ends before the window does.
    event->ignore();
    // Once the user has agreed to stop, further attempts to close are ignored without asking
    // again.
    if (stoppable() && !closeAfterRun_ && askStopForClose(window_)) closeAfterRun_ = true;
    return true;
}

void RunWindow::closeIfAsked() {
    if (!closeAfterRun_) return;
    // Reset first, so that a later run does not close the window if this close is refused.
    closeAfterRun_ = false;
    window_->close();
}
