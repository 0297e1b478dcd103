#pragma once
// One user request run on the user-interface thread. While it runs, the controls
// that start or change a run are inactive: the yield hook keeps the window
// processing events, and a second start or a new directory in the middle of a run
// would mix two file lists. A failure ends the run and is shown in a message box;
// the window stays usable.

#include <functional>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// Raises the failure "Répertoire introuvable : <directory>" when a directory
// named by the user does not exist: a walk of it would find nothing and end
// as if all had gone well; "Nom de répertoire vide : ..." when the field is
// empty. Both come before a run begins, so the window shows them alike.
void requireDirectory(const QString& directory);

class RunGuard {
public:
    explicit RunGuard(QWidget* window) : window_(window) {}

    void setControls(const QList<QWidget*>& controls);
    bool running() const { return running_; }

    // Runs body; returns true when it finished, false when it failed (the message
    // box has been closed by then) or when a run was already under way.
    bool run(const std::function<void()>& body);

private:
    void showFailure(const QString& message);

    QWidget* window_;
    QList<QPointer<QWidget>> controls_;
    bool running_ = false;
};
