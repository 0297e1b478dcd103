#pragma once
// What a window that runs an engine over files does around the engine: the
// log, the panes, the progress bar, Annuler and the status line taken from
// its form description; Convertir's run (log cleared, directory checked,
// files counted, a stop logged, the status line filled); Aperçu's run of the
// same conversion on a disk that writes nothing, ending in the preview
// dialog; and a window closed during a run, which waits for the run's end
// and, where the run can stop between two files, asks whether to stop it.
// The engine's own work is the window's: it hands it in as a function.

#include <functional>

#include <QList>
#include <QString>

#include "common/disk.h"
#include "windows/widgets/pane_splitter.h"
#include "windows/widgets/run_guard.h"
#include "windows/widgets/window_host.h"

class QCloseEvent;
class QWidget;

class RunWindow : public WindowHost {
public:
    // Whether a run (or a preview) is under way.
    bool running() const { return run_.running(); }

protected:
    explicit RunWindow(QWidget* window) : window_(window), run_(window) {}

    // The controls of the form description the runs use: the log, the
    // splitter between the panes (those on the right open at their design
    // widths) and, when the form has them, the progress bar, Annuler and
    // the status line.
    template <class Form>
    void setUpRun(Form& form, const QList<int>& rightPaneWidths) {
        setLog(form.Messages);
        openPanesAtDesignWidths(form.Splitter, rightPaneWidths);
        if constexpr (requires { form.Progress; }) setRunControls(form.Progress, form.Annuler, form.StatusLine);
    }
    // The controls that start a run or change its files: inactive during one.
    void setRunStarters(const QList<QWidget*>& controls) { run_.setControls(controls); }

    // A request that counts no files (the merge); a failure is shown in a
    // message box. Returns whether it finished.
    bool runRequest(const std::function<void()>& body) { return run_.run(body); }

    // Convertir: clears the log, the progress bar and the status line,
    // refuses an empty directory name or one that does not exist,
    // counts the files, then runs convert. A stop asked for by the user ends
    // it with a log line saying how many files were done; the status line
    // then says what became of the files.
    void runOverFiles(const QString& directory, const std::function<long()>& countFiles,
                      const std::function<void()>& convert);

    // Aperçu: the same convert, with the engine's disk replaced for its
    // length by one that keeps what would be written and writes nothing. The
    // log, the progress bar and the status line are cleared first, as for a
    // run; the preview adds nothing to the log; the progress bar and Annuler
    // work as in a run; at the end a dialog lists the files that would change, with the
    // diff of the one selected; run names what it shows ("conversion").
    template <class Engine>
    void previewFiles(Engine& engine, const QString& run, const QString& directory,
                      const std::function<long()>& countFiles, const std::function<void()>& convert) {
        preview(run, directory, countFiles, [&](porter::Disk& disk) {
            const DiskForRun<Engine> swapped(engine, disk);
            convert();
        });
    }

    // For the window's closeEvent: true when a run is under way, the event
    // then ignored. A run that can stop is asked to when the user says so,
    // and the window closes once it has.
    bool keepOpenDuringRun(QCloseEvent* event);

private:
    // Gives the engine another disk for the length of a run.
    template <class Engine>
    class DiskForRun {
    public:
        DiskForRun(Engine& engine, porter::Disk& disk) : engine_(engine), before_(engine.disk()) {
            engine_.setDisk(disk);
        }
        ~DiskForRun() { engine_.setDisk(before_); }
        DiskForRun(const DiskForRun&) = delete;
        DiskForRun& operator=(const DiskForRun&) = delete;

    private:
        Engine& engine_;
        porter::Disk& before_;
    };

    void preview(const QString& run, const QString& directory, const std::function<long()>& countFiles,
                 const std::function<void(porter::Disk&)>& convert);
    // Closes the window when the user closed it during the run now over.
    void closeIfAsked();

    QWidget* window_;
    RunGuard run_;
    bool closeAfterRun_ = false;
};
