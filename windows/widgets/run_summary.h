#pragma once
// What a run did to its files, summed up for the status line a window shows
// once the run is over (the log keeps one line per file; this says what they
// add up to, which the log's "converti..." lines do not tell).

#include <string_view>

#include <QString>

struct RunSummary {
    long converted = 0;        // rewritten, whether or not their bytes changed
    long unchanged = 0;        // of those, rewritten to the bytes they had
    long fromBinaryForms = 0;  // of those, binary forms turned into text first
    long ignored = 0;          // left alone without a known reason
    long notText = 0;          // left alone: not text
    long seenBefore = 0;       // left alone: reached again through a link
    long linksSkipped = 0;     // left alone: a link leading out of the tree
    long refused = 0;          // forms left unchanged by the form check
    long errors = 0;           // the failure that ended the run
    bool stopped = false;      // the user stopped the run
    // Whether the run tells the files it rewrote to the same bytes from the
    // others; when not, they are all "converted".
    bool changesKnown = true;

    long changed() const { return converted - unchanged; }
    // Files the run is through with (the progress bar's value).
    long filesDone() const { return converted + ignored + notText + seenBefore + refused; }
};

// The status line: "3 modifiés, 1 inchangé, 1 fiche binaire convertie en texte,
// 2 laissés tels quels (1 non texte, 1 lien hors de l'arborescence), 0 fiche
// refusée par le contrôle, 0 erreur." The figures that are 0 and tell nothing
// (no binary form, nothing left alone) are left out.
QString statusLine(const RunSummary& summary);

// Adds what one log line of a run tells. The engine's log names each file
// once, as "  - Fichier <name> converti..." or "  - Fichier <name> ignoré...",
// and each link left alone as "  - Lien <name> ignoré (...)..."; a line that
// names no file adds nothing.
void tallyLogLine(RunSummary& summary, std::string_view line);
