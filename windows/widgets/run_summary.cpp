#include "windows/widgets/run_summary.h"

#include <QStringList>

namespace {

// "1 fichier modifié", "2 fichiers modifiés": French agrees the noun and the
// participle with the count (0 and 1 take the singular).
QString counted(long n, const char* singular, const char* plural) {
    return QString::number(n) + ' ' + QString::fromUtf8(n > 1 ? plural : singular);
}

}  // namespace

QString statusLine(const porter::RunSummary& s) {
    QStringList parts;
    parts << counted(s.changed(), "fichier modifié", "fichiers modifiés");
    parts << counted(s.unchanged, "inchangé", "inchangés");
    if (s.fromBinaryForms > 0)
        parts << counted(s.fromBinaryForms, "fiche binaire convertie en texte", "fiches binaires converties en texte");
    const long leftAlone = s.notText + s.seenBefore + s.linksSkipped;
    if (leftAlone > 0) {
        QStringList why;
        if (s.notText > 0) why << counted(s.notText, "non texte", "non texte");
        if (s.seenBefore > 0) why << counted(s.seenBefore, "déjà traité par un lien", "déjà traités par un lien");
        if (s.linksSkipped > 0)
            why << counted(s.linksSkipped, "lien hors de l'arborescence", "liens hors de l'arborescence");
        parts << counted(leftAlone, "laissé tel quel", "laissés tels quels") + " (" + why.join(", ") + ")";
    }
    parts << counted(s.refused, "fiche laissée inchangée par le contrôle", "fiches laissées inchangées par le contrôle");
    parts << counted(s.errors, "erreur", "erreurs");
    QString line = parts.join(", ") + '.';
    if (s.stopped) line = QString::fromUtf8("Arrêté : ") + line;
    return line;
}
