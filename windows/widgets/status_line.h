#pragma once
// The status line a window shows once a run is over: what the run's file
// events add up to (the log keeps one line per file; this says what they add
// up to, which the log's "converti..." lines do not tell).

#include <QString>

#include "pipeline/run_summary.h"

// The same words porter-cli ends its runs with (RunSummary::statusText), e.g.
// "3 fichiers modifiés, 1 inchangé, 1 fiche binaire convertie en texte, ...".
QString statusLine(const porter::RunSummary& summary);
