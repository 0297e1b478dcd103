// porter-cli form-text: turns binary form files into the text Delphi writes.
// porter-cli check: tells which form files of a tree do not read as forms.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output_options.h"
#include "common/disk.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "common/file_kind.h"
#include "common/tree_walk.h"
#include "forms/form_files.h"
#include "pipeline/file_pipeline.h"

namespace porter::cli {
namespace {

constexpr std::string_view kNotAForm = "ni fiche en texte ni fiche binaire : le fichier contient un octet nul";

struct FormTextOptions {
    bool toStdout = false;
    bool quiet = false;
    std::vector<std::string> files;
};

// Each binary form is replaced by its text, atomically; a damaged one is named
// with the byte offset of the damage and left as it was, and the others are
// still done. With --stdout the text of the one file is printed instead.
int runFormText(const FormTextOptions& options) {
    if (options.toStdout && options.files.size() != 1) {
        std::cerr << "porter-cli form-text : --stdout demande un seul fichier\n";
        return kUsage;
    }
    Disk& disk = realDisk();
    int status = kSuccess;
    for (const std::string& file : options.files) {
        try {
            const std::string bytes = disk.read(file);
            if (!forms::isBinaryForm(bytes)) {
                if (isBinaryContent(bytes)) throw FileError(file, std::string(kNotAForm));
                if (options.toStdout) {
                    std::cout << bytes;
                } else if (!options.quiet) {
                    std::cout << formTextLine(file, true) << '\n';
                }
                continue;
            }
            const std::string text = forms::binaryFormToText(bytes, file);
            if (options.toStdout) {
                std::cout << text;
            } else {
                disk.write(file, text);
                if (!options.quiet) std::cout << formTextLine(file, false) << '\n';
            }
        } catch (const std::exception& e) {
            std::cout.flush();
            std::cerr << "porter-cli : échec : " << e.what() << '\n';
            status = kFailure;
        }
    }
    std::cout.flush();
    return status;
}

// Why the form file at path does not read as a form, "file:line:col: message"
// or "file: octet n : message"; nothing when it reads.
std::optional<std::string> formFault(Disk& disk, const std::string& path) {
    try {
        const std::string bytes = disk.read(path);
        if (forms::isBinaryForm(bytes)) {
            (void)forms::readBinaryForm(bytes, path);
            return std::nullopt;
        }
        if (isBinaryContent(bytes)) return formatError(path, 0, 0, kNotAForm);
        if (const std::optional<forms::FormError> error = forms::findFormTextError(bytes, path)) return error->what();
        return std::nullopt;
    } catch (const std::exception& e) {
        return e.what();
    }
}

// "3 fiches vérifiées : 1 ne se lit pas."
std::string checkSummary(long checked, long faulty) {
    std::string s = std::to_string(checked) + (checked == 1 ? " fiche vérifiée : " : " fiches vérifiées : ");
    if (faulty == 0) return s + (checked == 1 ? "elle se lit." : "toutes se lisent.");
    return s + std::to_string(faulty) + (faulty == 1 ? " ne se lit pas." : " ne se lisent pas.");
}

int runCheck(const std::vector<std::string>& paths) {
    // The conversion's walk: check sees the forms convert would rewrite.
    TreeWalk walk;
    Disk& disk = walk.disk();
    long checked = 0;
    long faulty = 0;
    auto check = [&](const std::string& path) {
        ++checked;
        if (const std::optional<std::string> fault = formFault(disk, path)) {
            ++faulty;
            std::cout << *fault << '\n';
        }
    };
    TreeWalk::Visitor visitor;
    visitor.file = [&](const std::string& path) {
        if (isFormFile(path)) check(path);
    };
    try {
        for (const std::string& path : paths) {
            if (path.empty() || !disk.status(path).exists()) throw FileError(path, "fichier ou répertoire introuvable");
            walk.addTree(path);
        }
        for (const std::string& path : paths) {
            // A file named on the line is checked whatever its name.
            if (disk.status(path).isDirectory()) {
                walk.visit(path, visitor);
            } else {
                check(path);
            }
        }
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "porter-cli : échec : " << e.what() << '\n';
        return kFailure;
    }
    // The faults on standard output, the summary last on standard error, as
    // convert and migrate end theirs.
    std::cout.flush();
    std::cerr << "porter-cli : " << checkSummary(checked, faulty) << '\n';
    return faulty == 0 ? kSuccess : kFailure;
}

}  // namespace

Run declareFormText(CLI::App& command) {
    auto options = std::make_shared<FormTextOptions>();
    command.add_flag("--stdout", options->toStdout,
                     "Affiche le texte de la fiche (une seule FICHE) au lieu de l'écrire");
    command.add_option("FICHE", options->files, "Fiches à écrire en texte")->required();
    addQuietFlag(command, options->quiet);
    return [options] { return runFormText(*options); };
}

Run declareCheck(CLI::App& command) {
    auto paths = std::make_shared<std::vector<std::string>>();
    command.add_option("CHEMIN", *paths, "Répertoires (parcourus comme par convert) et fiches à vérifier")
        ->required();
    // The faults are errors and the summary stays: nothing else to leave out.
    auto quiet = std::make_shared<bool>(false);
    addQuietFlag(command, *quiet);
    return [paths, quiet] { return runCheck(*paths); };
}

}  // namespace porter::cli
