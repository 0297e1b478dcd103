#pragma once
// --backup SAUVEGARDES of convert and migrate: the option, the check that the
// directory can take the run's backups, and what the run tells of them.

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/backup_disk.h"
#include "common/disk.h"

namespace porter::cli {

// Declares --backup on command; the directory goes to dir. where tells under
// which name a backup goes, notIn where the directory cannot be, as the help
// of the command says them.
CLI::Option* addBackupOption(CLI::App& command, std::string& dir, const std::string& where,
                             const std::string& notIn);

// A place a run writes in, as the user named it.
struct RunRoot {
    std::string path;    // a directory, or a file converted alone
    bool walked;         // its subdirectories are walked too (convert's directories)
};

// Why backups in dir would harm a run over roots, or nothing: dir is one of
// the directories whose files are written (a backup would land on the file
// itself), or lies in a walked one where the walk would reach it (the backups
// would be converted in their turn). A hidden directory is never walked, so
// "proj/.sauvegarde" is fine; so is any subdirectory of a directory migrate
// writes in, which it does not walk. Roots that do not exist are passed over:
// the run itself reports them.
std::optional<std::string> backupDirProblem(const std::string& dir, const std::vector<RunRoot>& roots,
                                            Disk& disk = realDisk());

// Prints the usage error for a backup directory the run cannot use, as CLI11's
// usage errors are printed; returns kUsage.
int reportBackupProblem(const std::string& command, const std::string& problem);

// "porter-cli : sauvegarde dans B : 3 originaux copiés, 1 sauvegarde d'une
// exécution précédente gardée telle quelle.\n"
std::string backupReport(const std::string& dir, const BackupDisk& disk);

}  // namespace porter::cli
