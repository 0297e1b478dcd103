/*
 * Carries the state of one run from beginRun to endRun and shows it in whichever controls the
 * window has. In between, fileDone adds each file to the summary, from which the progress bar is
 * redrawn. The cancel button and a confirmed close only set a flag that the engine polls;
 * logStopped then records the stop in the summary. endRun reports that summary after a real run,
 * while a preview ends without a status line or message box.
 */
#include "windows/widgets/window_host.h"

#include <algorithm>

#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

void WindowHost::addMessage(std::string_view line) {
    // The kind stays Preview after the run has ended, so inRun_ is tested too; otherwise later
    // messages would be lost.
    if (inRun_ && kind_ == RunKind::Preview) return;
    log_->appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void WindowHost::clearLog() { log_->clear(); }

void WindowHost::clearRunState() {
    clearLog();
    // Nothing counted yet: no figures, as when the window opens.
    if (progress_) {
        progress_->setValue(0);
        progress_->setTextVisible(false);
    }
    setStatus(QString());
}

void WindowHost::fileDone(const porter::FileEvent& event) {
    if (!inRun_) return;
    summary_.add(event);
    showProgress();
}

void WindowHost::setRunControls(QProgressBar* progress, QPushButton* cancel, QLabel* status) {
    progress_ = progress;
    cancel_ = cancel;
    status_ = status;
    if (cancel_) {
        cancel_->setEnabled(false);
        QObject::connect(cancel_, &QPushButton::clicked, cancel_, [this] { requestStop(); });
    }
    // No figures until a run has counted its files.
    if (progress_) {
        progress_->setValue(0);
        progress_->setTextVisible(false);
    }
}

void WindowHost::beginRun(long total, RunKind kind) {
    summary_ = porter::RunSummary();
    total_ = std::max(total, 0L);
    stopRequested_ = false;
    inRun_ = true;
    kind_ = kind;
    if (cancel_) cancel_->setEnabled(true);
    if (status_) status_->clear();
    if (progress_) progress_->setTextVisible(true);
    showProgress();
}

void WindowHost::logStopped() {
    summary_.stopped = true;
    const long done = summary_.filesDone();
    addMessage(("-> Arrêté par l'utilisateur après " + std::to_string(done) +
                (done > 1 ? " fichiers." : " fichier."))
                   .c_str());
}

void WindowHost::endRun(bool failed) {
    if (!inRun_) return;
    // Cleared before the message boxes below, whose event loops let other calls in: a second
    // endRun or a late fileDone then does nothing.
    inRun_ = false;
    stopRequested_ = false;
    if (failed) ++summary_.errors;
    if (cancel_) cancel_->setEnabled(false);
    if (kind_ == RunKind::Preview) return;
    setStatus(statusLine(summary_));
    if (summary_.refused > 0) {
        QMessageBox::warning(status_ ? status_->window() : nullptr, QObject::tr("Fiches laissées telles quelles"),
                             QString::fromStdString(summary_.refusalText()));
    }
    if (summary_.leftByHand > 0) {
        QMessageBox::information(status_ ? status_->window() : nullptr, QObject::tr("Points à reprendre à la main"),
                                 QString::fromStdString(summary_.manualStepText()));
    }
}

void WindowHost::setStatus(const QString& text) {
    if (!status_) return;
    status_->setText(text);
    // A narrow window cuts the line; the whole of it is a hover away.
    status_->setToolTip(text);
}

bool WindowHost::askStopForClose(QWidget* window) {
    const auto answer = QMessageBox::question(
        window, QObject::tr("Traitement en cours"),
        QObject::tr("Un traitement est en cours. L'arrêter après le fichier en cours d'écriture et fermer la fenêtre ?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return false;
    requestStop();
    return true;
}

void WindowHost::showProgress() {
    // The maximum is never below 1, because Qt shows a bar running from 0 to 0 as busy. With 3
    // files counted and 4 done it becomes 4.
    if (!progress_) return;
    const long done = summary_.filesDone();
    // A file added meanwhile may take the count past the total counted first.
    progress_->setMaximum(static_cast<int>(std::max({total_, done, 1L})));
    // Set after the maximum, since QProgressBar ignores a value outside its range.
    progress_->setValue(static_cast<int>(done));
}
