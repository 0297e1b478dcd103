/*
 * Hands the shared summary text to Qt, reading its bytes as UTF-8.
 */
#include "windows/widgets/run_summary.h"

QString statusLine(const porter::RunSummary& summary) {
    return QString::fromStdString(summary.statusText());
}
