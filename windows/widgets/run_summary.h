#pragma once
// The status line a window shows once a run is over: what the run's file
// events add up to (the log keeps one line per file; this says what they add
// up to, which the log's "converti..." lines do not tell).

#include <QString>

#include "pipeline/run_summary.h"

// "3 fichiers modifiés, 1 inchangé, 1 fiche binaire convertie en texte,
// 2 laissés tels quels (1 non texte, 1 lien hors de l'arborescence), 0 fiche
// laissée inchangée par le contrôle, 0 erreur." The figures that are 0 and tell
// nothing (no binary form, nothing left alone) are left out.
QString statusLine(const porter::RunSummary& summary);
