#include "common/system_errors.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace porter {
namespace {

struct ErrorText {
    int err;
    std::string_view text;
};

// The failures a user meets on a project folder. EPERM is what a file marked
// immutable (or protected by the folder's sticky bit) gives when it is
// replaced; EACCES a folder or file the user may not write.
constexpr std::array kErrorTexts{
    ErrorText{EACCES, "permission refusée"},
    ErrorText{EPERM, "fichier en lecture seule ou protégé"},
    ErrorText{EROFS, "système de fichiers en lecture seule"},
    ErrorText{ENOSPC, "disque plein"},
    ErrorText{EDQUOT, "quota disque dépassé"},
    ErrorText{ENOENT, "fichier introuvable"},
    ErrorText{ENOTDIR, "un élément du chemin n'est pas un répertoire"},
    ErrorText{EISDIR, "c'est un répertoire"},
    ErrorText{ENAMETOOLONG, "nom de fichier trop long"},
    ErrorText{ELOOP, "trop de liens symboliques"},
    ErrorText{ETXTBSY, "fichier en cours d'utilisation"},
    ErrorText{EBUSY, "fichier en cours d'utilisation"},
    ErrorText{EMFILE, "trop de fichiers ouverts"},
    ErrorText{EIO, "erreur d'entrée-sortie du disque"},
};

}  // namespace

std::string systemErrorText(int err) {
    for (const ErrorText& row : kErrorTexts)
        if (row.err == err) return std::string(row.text);
    return std::strerror(err);
}

}  // namespace porter
