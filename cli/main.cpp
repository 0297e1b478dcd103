// porter-cli: the engines of the windows, run from a shell.

#include <array>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/help_format.h"

namespace porter::cli {
namespace {

// Every subcommand: the name it is called by, the line the top-level help
// gives it, the paragraph its own help adds, and what declares its arguments
// and runs it. "help" is added apart: it needs the others.
constexpr std::array<Command, 7> kCommands{{
    {"merge-po", "Fusionne deux fichiers de traduction (.po)",
     "Fusionne deux fichiers de traduction (.po) extraits de deux versions linguistiques : "
     "les msgid de FICHIER1 et, en msgstr, les msgid de FICHIER2, appariés par leurs références. "
     "Statut 3 quand des références ne correspondent pas (les entrées fusionnées jusque-là "
     "sont écrites), 1 quand un fichier ne peut être lu ou écrit",
     declareMergePo},
    {"convert", "Convertit sur place unités et fiches Delphi",
     "Convertit en place les unités (.pas) et les fiches (.dfm, .lfm) de chaque répertoire "
     "(parcouru en entier) ou fichier donné, et affiche le journal de la conversion. Une fiche "
     "binaire est d'abord écrite en texte. Un fichier que la conversion ne change pas n'est pas "
     "réécrit. Une fiche que les règles rendraient illisible, ou une fiche binaire abîmée, reste "
     "telle quelle, est nommée dans le journal, et la conversion continue puis finit avec le statut 1. "
     "Un bilan de la conversion finit la sortie d'erreur. Les règles sont par défaut les actuelles "
     "(conversion complète) ; --revision earlier applique les anciennes (renommages seuls), celles que "
     "la fenêtre porter-tree applique tant qu'on ne lui en choisit pas d'autres",
     declareConvert},
    {"lfm", "Écrit la fiche Lazarus (.lfm) de fiches Delphi",
     "Écrit la fiche Lazarus de chaque fiche Delphi (une fiche binaire d'abord écrite en texte) : "
     "texte converti de Windows-1252 en UTF-8, "
     "composants champs retirés, enregistrée sous l'extension .lfm (la fiche .dfm reste telle quelle)",
     declareLfm},
    {"migrate", "Migre sur place les fichiers d'un répertoire",
     "Migre sur place les fichiers de RÉPERTOIRE (sans ses sous-répertoires ni ses fichiers cachés), "
     "dans l'ordre des noms sans tenir compte de la casse, comme la liste de la fenêtre de migration : "
     "ADO vers Zeos, ancien jeu de composants vers le nouveau. Une fiche binaire est d'abord "
     "écrite en texte ; un autre fichier qui contient un octet nul est ignoré, de même qu'un lien "
     "vers un fichier hors de RÉPERTOIRE. Une fiche que la migration rendrait illisible, ou une fiche binaire "
     "abîmée, reste telle quelle, est nommée dans le journal et donne le statut 1 à la fin. Statut 1 "
     "aussi quand un fichier ne peut être lu ou écrit : il reste intact, comme ceux qui le suivent. "
     "Sans --mask, les fichiers que la fenêtre montre d'abord (« Fichiers DELPHI et LAZARUS »). "
     "Un bilan de la migration finit la sortie d'erreur",
     declareMigrate},
    {"form-text", "Écrit en texte des fiches binaires",
     "Écrit en texte, sur place, chaque fiche binaire donnée (le texte qu'écrit Delphi) ; une fiche "
     "déjà en texte reste telle quelle. Statut 1 quand une fiche binaire est abîmée : le message "
     "donne la position de l'octet fautif, et le fichier reste intact",
     declareFormText},
    {"check", "Dit quelles fiches ne se lisent pas",
     "Lit chaque fiche (.dfm, .lfm, en texte ou binaire) des répertoires et fichiers donnés, parcourus "
     "comme par convert, et affiche fichier:ligne:colonne: message pour chacune qui ne se lit pas, puis "
     "un bilan sur la sortie d'erreur. Ne modifie rien. Statut 1 quand une fiche ne se lit pas",
     declareCheck},
    {"lazarus", "Fait le projet Lazarus de projets Delphi",
     "Fait le projet Lazarus de chaque projet Delphi (.dpr) donné ou trouvé dans les répertoires donnés : "
     "NOM.lpr et NOM.lpi à côté du .dpr, les unités du projet réécrites pour Free Pascal sous "
     "{$IFDEF FPC} (Delphi les lit toujours), la fiche Lazarus (.lfm) à côté de chaque fiche. Le .dpr, "
     "les fiches .dfm et les .res restent tels quels. Ce qui reste à faire à la main est nommé "
     "fichier:ligne: message dans le journal et compté à la fin ; le statut est alors 1",
     declareLazarus},
}};

constexpr const char* kProgram = "porter-cli";

int run(int argc, char** argv) {
    // Named as users call it, whatever path started it.
    CLI::App app{"porter-cli : conversion de projets Delphi vers Lazarus, fusion de traductions, migration de "
                 "composants",
                 kProgram};
    app.set_version_flag("--version", std::string("porter-cli ") + PORTER_VERSION);
    useFrenchHelp(app, helpWidth());
    app.require_subcommand(0, 1);
    std::array<Run, kCommands.size()> runs;
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        // The top-level help lists the first line; the subcommand's own help
        // gives the paragraph under it.
        const std::string description = std::string(kCommands[i].summary) + "\n\n" + kCommands[i].help;
        runs[i] = kCommands[i].declare(*app.add_subcommand(kCommands[i].name, description));
    }
    // porter-cli help SOUS-COMMANDE, as git help does.
    CLI::App* help = app.add_subcommand(
        "help", "Affiche l'aide d'une sous-commande\n\nAffiche sur la sortie standard l'aide de SOUS-COMMANDE, celle "
                "que donne aussi porter-cli SOUS-COMMANDE --help ; sans SOUS-COMMANDE, l'aide de porter-cli et la "
                "liste des sous-commandes");
    std::string helpedName;
    help->add_option("SOUS-COMMANDE", helpedName, "La sous-commande dont afficher l'aide");
    try {
        app.parse(argc, argv);
        if (help->parsed() && !helpedName.empty()) {
            const CLI::App* helped = helpedName == "help" ? help : nullptr;
            for (const Command& command : kCommands)
                if (helpedName == command.name) helped = app.get_subcommand(command.name);
            if (helped == nullptr) throw CLI::ExtrasError(std::vector<std::string>{helpedName});
            std::cout << helped->help(kProgram);
            return kSuccess;
        }
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? kSuccess : kUsage;
    }
    if (help->parsed()) {
        // Not app.help(), which gives the help of the subcommand called: help's own.
        std::cout << app.get_formatter()->make_help(&app, kProgram, CLI::AppFormatMode::Normal);
        return kSuccess;
    }
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (app.got_subcommand(kCommands[i].name)) return runs[i]();
    std::cerr << app.help();  // nothing asked: a usage error
    return kUsage;
}

}  // namespace
}  // namespace porter::cli

int main(int argc, char** argv) { return porter::cli::run(argc, argv); }
