/*
 * Tallies the file events of a run and words the result in French. Events go in one at a time
 * through add(), which updates the counters and appends the texts of refusals and manual steps;
 * the text builders are const and read those totals, so they can be called at any point. The
 * one-line status is assembled from parts whose wording depends on the counts and on whether the
 * run was dry, while the two list texts print the stored entries in the order they arrived.
 */
#include "pipeline/run_summary.h"

#include <string>
#include <vector>

namespace porter {
namespace {

// "1 fichier modifié", "2 fichiers modifiés": French agrees the noun and the
// participle with the count (0 and 1 take the singular).
std::string counted(long n, const char* singular, const char* plural) {
    return std::to_string(n) + ' ' + (n > 1 ? plural : singular);
}

// The same, the verb in the conditional: "1 fichier serait modifié",
// "2 fichiers seraient modifiés".
std::string wouldBe(long n, const char* noun, const char* nouns, const char* participle, const char* participles) {
    return n > 1 ? std::to_string(n) + ' ' + nouns + " seraient " + participles
                 : std::to_string(n) + ' ' + noun + " serait " + participle;
}

}  // namespace

void RunSummary::add(const FileEvent& event) {
    using Outcome = FileEvent::Outcome;
    // Taken before the switch, so steps left to the user count whatever the outcome, and
    // leftByHand grows in step with manualSteps.
    leftByHand += static_cast<long>(event.leftByHand.size());
    manualSteps.insert(manualSteps.end(), event.leftByHand.begin(), event.leftByHand.end());
    switch (event.outcome) {
        case Outcome::Unchanged:
            ++unchanged;
            // An unchanged file counts as converted too, which changed() relies on: 3 Changed and
            // 1 Unchanged give converted 4, unchanged 1, changed() 3.
            [[fallthrough]];
        case Outcome::Changed:
            ++converted;
            if (event.fromBinaryForm) ++fromBinaryForms;
            // The outcome is tested again because Unchanged files come through here as well;
            // lineEndsOnly must stay a subset of changed().
            if (event.outcome == Outcome::Changed && event.lineEndsOnly) ++lineEndsOnly;
            break;
        case Outcome::Ignored:
            // Every reason other than SeenBefore lands in notText.
            ++(event.reason == FileEvent::Reason::SeenBefore ? seenBefore : notText);
            break;
        case Outcome::LinkSkipped:
            ++linksSkipped;
            break;
        case Outcome::Refused:
            ++refused;
            refusals.push_back(event.detail);
            break;
        case Outcome::Failed:
            break;
    }
}

std::string RunSummary::refusalText() const {
    if (refusals.empty()) return {};
    std::string text = std::to_string(refusals.size()) +
                       (refusals.size() == 1 ? " fiche laissée telle quelle :\n" : " fiches laissées telles quelles :\n");
    for (const std::string& why : refusals) text += "  " + why + "\n";
    return text;
}

std::string RunSummary::manualStepText() const {
    if (manualSteps.empty()) return {};
    // The colon and newline are part of the noun passed in, so counted() yields the whole heading.
    std::string text = counted(static_cast<long>(manualSteps.size()), "point à reprendre à la main :\n",
                               "points à reprendre à la main :\n");
    for (const std::string& step : manualSteps) text += "  " + step + "\n";
    return text;
}

std::string RunSummary::statusText(bool dryRun) const {
    std::vector<std::string> parts;
    parts.push_back(dryRun ? wouldBe(changed(), "fichier", "fichiers", "modifié", "modifiés")
                           : counted(changed(), "fichier modifié", "fichiers modifiés"));
    // Version control shows such a file as changed on every line.
    if (lineEndsOnly > 0) {
        // Extends the part just pushed, so this must run before the next push_back.
        parts.back() += " (dont " + std::to_string(lineEndsOnly) +
                        (lineEndsOnly > 1 ? " seulement par leurs fins de ligne)" : " seulement par ses fins de ligne)");
    }
    parts.push_back(counted(unchanged, "inchangé", "inchangés"));
    if (fromBinaryForms > 0) {
        parts.push_back(dryRun ? wouldBe(fromBinaryForms, "fiche binaire", "fiches binaires", "convertie en texte",
                                         "converties en texte")
                               : counted(fromBinaryForms, "fiche binaire convertie en texte",
                                         "fiches binaires converties en texte"));
    }
    const long leftAlone = notText + seenBefore + linksSkipped;
    if (leftAlone > 0) {
        std::string why;
        // Joins the reasons with commas, none before the first, by appending to why through the
        // captured reference.
        const auto reason = [&why](const std::string& text) { why += (why.empty() ? "" : ", ") + text; };
        if (notText > 0) reason(counted(notText, "non texte", "non texte"));
        if (seenBefore > 0) reason(counted(seenBefore, "déjà traité par un lien", "déjà traités par un lien"));
        if (linksSkipped > 0) {
            reason(counted(linksSkipped, "lien hors de l'arborescence", "liens hors de l'arborescence"));
        }
        // Built by hand in a dry run because wouldBe() puts a noun after the number and there is
        // none here: 2 gives "2 seraient laissés tels quels".
        const std::string count = dryRun ? std::to_string(leftAlone) + (leftAlone > 1 ? " seraient laissés tels quels"
                                                                                       : " serait laissé tel quel")
                                         : counted(leftAlone, "laissé tel quel", "laissés tels quels");
        parts.push_back(count + " (" + why + ")");
    }
    parts.push_back(dryRun ? wouldBe(refused, "fiche", "fiches", "laissée inchangée par le contrôle",
                                     "laissées inchangées par le contrôle")
                           : counted(refused, "fiche laissée inchangée par le contrôle",
                                     "fiches laissées inchangées par le contrôle"));
    if (leftByHand > 0) {
        parts.push_back(counted(leftByHand, "point à reprendre à la main", "points à reprendre à la main"));
    }
    // add() never touches errors, so this shows what the run's owner set, and is printed even at
    // 0.
    parts.push_back(counted(errors, "erreur", "erreurs"));
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : ", ") + part;
    line += '.';
    // Prefixes go on from the inside out: a dry run that was stopped reads "Essai à blanc : Arrêté
    // : ...".
    if (stopped) line = "Arrêté : " + line;
    if (dryRun) line = "Essai à blanc : " + line;
    return line;
}

}  // namespace porter
