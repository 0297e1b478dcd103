/*
 * Runs one body at a time with the registered controls disabled, and turns whatever it throws into
 * a message box and a false result. The controls' earlier states are put back on success and
 * failure alike.
 */
#include "windows/widgets/run_guard.h"

#include <exception>

#include <QFileInfo>
#include <QMessageBox>

#include "common/errors.h"

void requireDirectory(const QString& directory) {
    // Tested first, so that an empty field gets its own message and not a "not found" with no
    // name.
    if (directory.isEmpty()) throw porter::EngineError("Nom de répertoire vide : aucun répertoire n'est parcouru");
    if (QFileInfo(directory).isDir()) return;
    throw porter::EngineError(("Répertoire introuvable : " + directory).toStdString());
}

void RunGuard::setControls(const QList<QWidget*>& controls) {
    controls_.clear();
    for (QWidget* control : controls) controls_.append(control);
}

bool RunGuard::run(const std::function<void()>& body) {
    if (running_) return false;
    running_ = true;
    QList<bool> wasEnabled;
    for (const QPointer<QWidget>& control : controls_) {
        // A deleted control still adds an entry, which keeps both lists at the same indexes.
        wasEnabled.append(control && control->isEnabled());
        if (control) control->setEnabled(false);
    }
    QString failure;
    bool failed = false;
    try {
        body();
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failed = true;
        failure = QObject::tr("Erreur inconnue");
    }
    // A control that was already disabled stays so. The pointers are tested again because body may
    // have deleted a control.
    for (qsizetype i = 0; i < controls_.size(); ++i)
        if (controls_[i]) controls_[i]->setEnabled(wasEnabled[i]);
    // Cleared before the message box opens, as the box runs an event loop of its own.
    running_ = false;
    if (failed) showFailure(failure);
    return !failed;
}

void RunGuard::showFailure(const QString& message) {
    QMessageBox::critical(window_, QObject::tr("Erreur"), message);
}
