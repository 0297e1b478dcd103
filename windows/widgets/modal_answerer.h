#pragma once
// For window tests: answers the modal dialogs a window opens while a test drives
// it. Message boxes are closed and their texts kept (a question gets the answer
// set with answerQuestionsWith, else its default button); any other modal
// dialog goes to the handler the test supplies.

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QTimer>

class ModalAnswerer : public QObject {
public:
    // Returns whether it closed the dialog.
    using Handler = std::function<bool(QWidget* dialog)>;

    explicit ModalAnswerer(Handler other = {})
        : other_(std::move(other)), baseLevel_(QThread::currentThread()->loopLevel()) {
        // The timer also fires inside the dialog's own event loop.
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
        timer_.start();
    }

    const QStringList& messages() const { return messages_; }
    // The texts of each message box's buttons, sorted, box by box.
    const QList<QStringList>& buttonTexts() const { return buttonTexts_; }
    void answerQuestionsWith(QMessageBox::StandardButton button) { answer_ = button; }
    int otherDialogs() const { return otherDialogs_; }

private:
    void poll() {
        // Answer only from inside the dialog's own event loop. A timer that fires
        // while exec() is still showing the dialog (events processed during the
        // show, on a busy machine) would close it before exec() enters its loop,
        // and exec() would then wait for ever on a hidden dialog.
        if (QThread::currentThread()->loopLevel() <= baseLevel_) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == handling_) return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages_ << box->text();
            QStringList texts;
            for (const QAbstractButton* b : box->buttons()) texts << b->text();
            texts.sort();
            buttonTexts_ << texts;
            QAbstractButton* button = box->button(answer_);
            if (button == nullptr) button = box->defaultButton();
            if (button != nullptr)
                button->click();
            else
                box->accept();
            return;
        }
        if (!other_) return;
        handling_ = modal;
        if (other_(modal)) ++otherDialogs_;
        handling_ = nullptr;
    }

    Handler other_;
    QTimer timer_;
    QStringList messages_;
    QList<QStringList> buttonTexts_;
    QMessageBox::StandardButton answer_ = QMessageBox::NoButton;
    int otherDialogs_ = 0;
    QWidget* handling_ = nullptr;
    int baseLevel_;
};
