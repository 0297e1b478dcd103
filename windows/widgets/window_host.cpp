#include "windows/widgets/window_host.h"

#include <QMessageBox>
#include <QPlainTextEdit>

void WindowHost::addMessage(std::string_view line) {
    log_->appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void WindowHost::showSummary(QWidget* window) const {
    if (summary_.refused() == 0) return;
    QMessageBox::warning(window, QObject::tr("Fiches laissées telles quelles"),
                         QString::fromStdString(summary_.refusalText()));
}
