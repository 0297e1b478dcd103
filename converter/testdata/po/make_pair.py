#!/usr/bin/env python3
"""Writes fr.po and en.po: the translation files extracted from the French and
the English version of one invoicing application, as the merge meets them.

fr.po (file 1) is a freshly extracted file: header, flags, contexts, a few
entries left over from an earlier msgmerge, empty msgstr texts. en.po (file 2)
comes from the English build, where a few components were renamed, some
references were written with another case and a translation tool put a space
after the backslash of some escapes ("\\ n").

Run it from any directory; the files are written beside this script.
"""
import os

SUBJECTS = [  # form, French subject, English subject
    ("tf_clients", "le client", "the customer"),
    ("tf_factures", "la facture", "the invoice"),
    ("tf_articles", "l'article", "the item"),
    ("tf_fournisseurs", "le fournisseur", "the supplier"),
    ("tf_commandes", "la commande", "the order"),
    ("tf_stocks", "le stock", "the stock"),
    ("tf_reglements", "le règlement", "the payment"),
    ("tf_utilisateurs", "l'utilisateur", "the user"),
    ("tf_societes", "la société", "the company"),
    ("tf_devis", "le devis", "the quote"),
    ("tf_livraisons", "la livraison", "the delivery"),
    ("tf_inventaires", "l'inventaire", "the inventory"),
]

COMPONENTS = [  # component, property, French pattern, English pattern
    ("bt_ajouter", "caption", "Ajouter {f}", "Add {e}"),
    ("bt_ajouter", "hint", "Crée {f} et ouvre sa fiche", "Creates {e} and opens its form"),
    ("bt_modifier", "caption", "Modifier {f}", "Edit {e}"),
    ("bt_modifier", "hint", "Ouvre {f} en modification", "Opens {e} for editing"),
    ("bt_supprimer", "caption", "Supprimer {f}", "Delete {e}"),
    ("bt_enregistrer", "caption", "Enregistrer {f}", "Save {e}"),
    ("bt_annuler", "caption", "Abandonner la saisie de {f}", "Discard the changes to {e}"),
    ("bt_imprimer", "caption", "Imprimer {f}", "Print {e}"),
    ("bt_imprimer", "hint", "Aperçu avant impression de {f}", "Print preview of {e}"),
    ("lb_code", "caption", "Code de {f} :", "Code of {e}:"),
    ("lb_libelle", "caption", "Libellé de {f} :", "Label of {e}:"),
    ("lb_date", "caption", "Date de création de {f} :", "Creation date of {e}:"),
    ("lb_commentaire", "caption", "Commentaire sur {f} :", "Comment on {e}:"),
    ("gb_recherche", "caption", "Rechercher {f}", "Find {e}"),
    ("ch_actif", "caption", "{F} est actif", "{E} is active"),
    ("ts_general", "caption", "Généralités sur {f}", "General: {e}"),
    ("ts_historique", "caption", "Historique de {f}", "History of {e}"),
    ("mi_exporter", "caption", "Exporter {f} au format CSV", "Export {e} as CSV"),
]

# Names the English build gives to some components.
RENAMED = {"bt_enregistrer": "bt_save", "lb_libelle": "lb_label", "ts_historique": "ts_history"}

MESSAGES = [  # resource string, French, English, format flag
    ("rs_fichier_introuvable", "Le fichier %s est introuvable.", "File %s cannot be found.", True),
    ("rs_enregistrement", "%d enregistrement(s) modifié(s)", "%d record(s) changed", True),
    ("rs_champ_obligatoire", "Le champ \\\"%s\\\" est obligatoire.", "The \\\"%s\\\" field is required.", True),
    ("rs_connexion", "Connexion à la base %s impossible :", "Cannot connect to database %s:", True),
    ("rs_quitter", "Voulez-vous quitter l'application ?", "Do you want to quit?", False),
    ("rs_sauvegarde", "Sauvegarde terminée.", "Backup finished.", False),
    ("rs_mot_de_passe", "Mot de passe incorrect.", "Wrong password.", False),
    ("rs_droits", "Vous n'avez pas les droits sur %s.", "You have no rights on %s.", True),
    ("rs_montant", "Montant total : %.2f €", "Total amount: %.2f €", True),
    ("rs_page", "Page %d sur %d", "Page %d of %d", True),
]


def quote(text):
    return '"' + text + '"'


def header(language):
    return [
        'msgid ""',
        'msgstr ""',
        '"Project-Id-Version: gestion 3.2\\n"',
        '"Content-Type: text/plain; charset=UTF-8\\n"',
        '"Content-Transfer-Encoding: 8bit\\n"',
        '"Language: ' + language + '\\n"',
        "",
    ]


def entries():
    """(reference, flag, French lines, English lines, index) of every entry."""
    n = 0
    for form, fr_subject, en_subject in SUBJECTS:
        for component, prop, fr, en in COMPONENTS:
            fr_text = fr.format(f=fr_subject, F=fr_subject[0].upper() + fr_subject[1:])
            en_text = en.format(e=en_subject, E=en_subject[0].upper() + en_subject[1:])
            yield (form, component, prop), None, [fr_text], [en_text], n
            n += 1
        # A confirmation on two lines, joined by an escaped line break.
        yield ((form, "", "rs_confirmer_suppression"), None,
               ["Supprimer définitivement " + fr_subject + " ?\\n", "Cette action est irréversible."],
               ["Delete " + en_subject + " for good?\\n", "This cannot be undone."], n)
        n += 1
    for name, fr, en, flag in MESSAGES:
        yield ("unite_messages", "", name), flag, [fr], [en], n
        n += 1


def reference(parts, english, n):
    form, component, prop = parts
    if not component:
        return "#: " + (form + "." + prop if form == "unite_messages" else
                        "unite_" + form[3:] + "." + prop)
    if english:
        component = RENAMED.get(component, component)
        if n % 23 == 0:
            return "#: " + ".".join(p.upper() if i == 0 else p.capitalize()
                                    for i, p in enumerate((form, component, prop)))
    return "#: " + form + "." + component + "." + prop


def block(keyword, lines, english, n):
    if english and n % 2 == 1:
        # The translation tool's spacing of escapes.
        lines = [line.replace("\\n", "\\ n") for line in lines]
    if len(lines) == 1:
        return [keyword + " " + quote(lines[0])]
    return [keyword + ' ""'] + [quote(line) for line in lines]


def write(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    fr_po, en_po = header("fr"), header("en")
    for parts, flag, fr, en, n in entries():
        ref_fr = reference(parts, False, n)
        fr_po.append(ref_fr)
        if flag:
            fr_po.append("#, object-pascal-format")
        if n % 41 == 5:
            fr_po += ["#, fuzzy", "#| msgid " + quote(fr[0][:-1])]
        if parts[1]:
            fr_po.append("msgctxt " + quote(ref_fr[3:]))
        fr_po += block("msgid", fr, False, n) + ['msgstr ""', ""]

        en_po.append(reference(parts, True, n))
        if flag:
            en_po.append("#, object-pascal-format")
        en_po += block("msgid", en, True, n) + ['msgstr ""', ""]
    write(os.path.join(here, "fr.po"), fr_po)
    write(os.path.join(here, "en.po"), en_po)


if __name__ == "__main__":
    main()
