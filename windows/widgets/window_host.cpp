#include "windows/widgets/window_host.h"

#include <QPlainTextEdit>

void WindowHost::addMessage(std::string_view line) {
    log_->appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}
