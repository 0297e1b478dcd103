/*
 * Converts the summary's own status text to a QString for display.
 */
#include "windows/widgets/status_line.h"

QString statusLine(const porter::RunSummary& summary) {
    return QString::fromStdString(summary.statusText());
}
