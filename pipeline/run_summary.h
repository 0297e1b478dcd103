#pragma once
// The sum of a run's file events: how many files had each outcome, and the
// forms left as they were while the run went on, with why. The command line
// prints it and sets its exit status from it; a window shows it in its status
// line and in a message box once a run is over.

#include <string>
#include <vector>

#include "common/host.h"

namespace porter {

struct RunSummary {
    long converted = 0;        // rewritten, whether or not their bytes changed
    long unchanged = 0;        // of those, rewritten to the bytes they had: not written
    long fromBinaryForms = 0;  // of those, binary forms turned into text first
    long lineEndsOnly = 0;     // of those changed, the ones whose line ends alone changed
    long notText = 0;          // left alone: not text
    long seenBefore = 0;       // left alone: reached again through a link
    long linksSkipped = 0;     // left alone: a link leading out of the tree
    long refused = 0;          // forms left as they were: damaged, or broken by the rules
    long errors = 0;           // the failure that ended the run (counted by whoever ran it)
    long leftByHand = 0;       // steps the rules left to the user, in every file
    bool stopped = false;      // the user stopped the run
    std::vector<std::string> refusals;  // why each refused form was left, "Form1.dfm:812:7: ..."
    std::vector<std::string> manualSteps;  // each step left to the user, "Unit1.pas:42: ..."

    // Adds what became of one file. A failed file is not counted here: the
    // failure ends the run, and whoever ran it counts it once.
    void add(const FileEvent& event);

    long changed() const { return converted - unchanged; }
    // Files the run is through with (a progress bar's value).
    long filesDone() const { return converted + notText + seenBefore + refused; }

    // Empty when no form was refused; else a line saying how many forms were
    // left as they were, then one line per form with its error:
    //   "2 fiches laissées telles quelles :\n  Form1.dfm:812:7: ...\n  ...\n"
    std::string refusalText() const;

    // Empty when the rules left nothing to the user; else a line saying how
    // many steps remain, then one line per step:
    //   "2 points à reprendre à la main :\n  Unit1.pas:42: ...\n  ...\n"
    std::string manualStepText() const;

    // What the run comes to, in one line, as the windows' status line says it:
    // "3 fichiers modifiés (dont 2 seulement par leurs fins de ligne), 1 inchangé, 1 fiche binaire convertie en texte,
    // 2 laissés tels quels (1 non texte, 1 lien hors de l'arborescence),
    // 0 fiche laissée inchangée par le contrôle, 0 erreur." Steps left to the
    // user come before the errors: "2 points à reprendre à la main". The
    // figures that are 0 and tell nothing (no binary form, no file changed by
    // its line ends alone, nothing left alone) are left
    // out. A dry run wrote nothing: its line says what a run would do.
    std::string statusText(bool dryRun = false) const;
};

}  // namespace porter
