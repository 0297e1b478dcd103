/*
 * Decides whether a directory can hold a run's backups, and words the option's help, its usage
 * error and the closing report. The check comes before any writing: the caller passes the places
 * the run will write in and gets back a message, which it hands to the error printer, or nothing.
 * The directory and the roots are compared as resolved paths, so different spellings of one place
 * agree. The report reads its counts from the backup disk once the run is over.
 */
#include "cli/backup_option.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "cli/commands.h"
#include "common/system_errors.h"

namespace porter::cli {
namespace {

namespace fs = std::filesystem;

// The real path of an existing directory, or the directory a file lies in.
std::optional<fs::path> realDirectoryOf(const RunRoot& root, Disk& disk) {
    const std::string real = disk.realPath(root.path.empty() ? "." : root.path);
    if (real.empty()) return std::nullopt;
    // A file converted alone is backed up under its bare name, so the directory to compare is the
    // one it lies in.
    if (!disk.status(real).isDirectory()) return fs::path(real).parent_path();
    return fs::path(real);
}

}  // namespace

// The option writes into dir when the line is parsed, so dir must outlive this call. The returned
// option tells the caller whether --backup was given at all, which an empty dir cannot.
CLI::Option* addBackupOption(CLI::App& command, std::string& dir, const std::string& where,
                             const std::string& notIn) {
    return command
        .add_option("--backup", dir,
                    "Avant d'écrire un fichier, copie son contenu d'origine dans le répertoire SAUVEGARDES, " +
                        where +
                        " ; une sauvegarde déjà présente, faite par une exécution précédente, est gardée telle "
                        "quelle. Un fichier que l'exécution ne change pas n'est pas copié. Si la copie échoue, le "
                        "fichier n'est pas écrit et l'exécution s'arrête avec le statut 1. SAUVEGARDES ne peut "
                        "être " + notIn)
        ->type_name("SAUVEGARDES");
}

std::optional<std::string> backupDirProblem(const std::string& dir, const std::vector<RunRoot>& roots, Disk& disk) {
    if (dir.empty()) return "nom de répertoire vide";
    std::error_code error;
    // The backups may go to a directory the run will make: the part of the
    // path that exists is resolved, the rest taken as written.
    const fs::path backup = fs::weakly_canonical(dir, error).lexically_normal();
    if (error) return dir + " : chemin illisible : " + systemErrorText(error.value());
    // A path that does not exist yet passes; only something there that is not a directory is
    // refused.
    if (const FileStatus status = disk.status(backup.string()); status.exists() && !status.isDirectory()) {
        return dir + " n'est pas un répertoire";
    }
    for (const RunRoot& root : roots) {
        const std::optional<fs::path> real = realDirectoryOf(root, disk);
        if (!real) continue;
        const fs::path inside = backup.lexically_relative(*real);
        // A leading ".." means outside the root: /t/bak seen from /t/proj is "../bak". The whole
        // part is compared, so a directory named "..bak" still counts as inside.
        if (inside.empty() || *inside.begin() == "..") continue;
        // Tested before walked, because a backup landing on its own original is as harmful for a
        // file given alone.
        if (inside == ".") {
            return dir + " est le répertoire des fichiers eux-mêmes : chaque sauvegarde prendrait la place "
                         "de son original";
        }
        if (!root.walked) continue;
        bool hidden = false;
        // One hidden part at any depth is enough, as the walk stops there: "a/.bak/old" passes. A
        // trailing slash can leave an empty part, on which front() must not be called.
        for (const fs::path& part : inside) hidden = hidden || (!part.empty() && part.string().front() == '.');
        if (!hidden) {
            return dir + " est dans " + root.path + ", que la conversion parcourt : les sauvegardes seraient "
                         "converties à leur tour ; choisir un répertoire hors de " + root.path +
                         " ou caché (.sauvegarde)";
        }
    }
    return std::nullopt;
}

int reportBackupProblem(const std::string& command, const std::string& problem) {
    std::cerr << "porter-cli : --backup : " << problem << "\nVoir « porter-cli " << command << " --help ».\n";
    return kUsage;
}

std::string backupReport(const std::string& dir, const BackupDisk& disk) {
    const long copied = disk.copied();
    const long kept = disk.keptOlder();
    // The French plural starts at two, so 0 and 1 both take the singular: "0 original copié".
    std::string text = "porter-cli : sauvegarde dans " + dir + " : " + std::to_string(copied) +
                       (copied > 1 ? " originaux copiés" : " original copié");
    if (kept > 0) {
        text += ", " + std::to_string(kept) +
                (kept > 1 ? " sauvegardes d'exécutions précédentes gardées telles quelles"
                          : " sauvegarde d'une exécution précédente gardée telle quelle");
    }
    return text + ".\n";
}

}  // namespace porter::cli
