#include "converter/driver.h"

#include <exception>

#include "common/errors.h"
#include "common/file_io.h"
#include "common/file_kind.h"
#include "converter/conversion_table.h"
#include "converter/lazarus_form.h"
#include "forms/form_files.h"

namespace porter::converter {

DirectoryListing fb_FindFiles(const std::string& as_Directory, Disk& disk) {
    DirectoryListing listing;
    std::string dir = as_Directory;
    if (dir.empty() || dir.back() != '/') dir += '/';
    // Entries are sorted into the two groups in a single pass; each group keeps
    // the order in which the file system returned its entries.
    for (const std::string& name : disk.list(dir)) {
        if (name.empty() || name == "/") continue;
        std::string path = dir + name;
        const FileStatus status = disk.status(path);  // a dangling link, or gone meanwhile: Missing
        if (status.isDirectory()) {
            if (name[0] != '.') listing.directories.push_back(std::move(path));
        } else if (status.isRegular()) {
            // Only regular files: reading a pipe or a device would block or never end.
            listing.files.push_back(std::move(path));
        }
    }
    return listing;
}

void Driver::Rewriter::rewrite(const std::string& path, FileKind kind, std::string_view text, TStringList& lines,
                               ManualSteps&) {
    convertText(engine_, host_, kind, text, lines, path);
}

Driver::Driver(ConverterEngine& engine, Host& host)
    : engine_(engine), host_(host), disk_(engine.disk()), rewriter_(engine, host), pipeline_(host, disk_) {
    // The file the run stopped on is named in the log, just before the error.
    pipeline_.setFailureLogged(true);
}

Driver::~Driver() {
    if (engine_.persistentFields() == &fields_) engine_.setPersistentFields(nullptr);
}

void Driver::ConvertirDir(const std::string& as_Directory) {
    if (as_Directory.empty()) throw EngineError(std::string(kEmptyDirectoryMessage));
    trees_.addRoot(as_Directory);
    if (!fieldsCollected_) collectPersistentFields({as_Directory});
    pipeline_.run([&] { walk(as_Directory); });
}

void Driver::ConvertitFichier(const std::string& FilePath, const std::string& FileName) {
    if (!fieldsCollected_) collectPersistentFields({FilePath});
    pipeline_.run([&] { convertFile(FilePath, FileName); });
}

void Driver::walk(const std::string& directory) {
    TreeVisitor conversion;
    conversion.enter = [this](const std::string& dir) {
        pipeline_.settle();
        host_.addMessage("-> Parcours de " + dir);
    };
    conversion.file = [this](const std::string& path) { convertFile(path, baseName(path)); };
    conversion.linkOut = [this](const std::string& path, bool directory) {
        // A file link is named only when the walk would have converted what
        // it leads to; a directory link hides a whole tree.
        const FileKind kind = fileKindOf(path);
        if (directory || kind == FileKind::Form || kind == FileKind::Pascal) pipeline_.skipLink(path, baseName(path));
    };
    conversion.leave = [this](const std::string& dir) {
        pipeline_.settle();
        host_.addMessage("-> Fin pour " + dir + ".");
    };
    visitTree(directory, conversion);
}

void Driver::visitTree(const std::string& directory, const TreeVisitor& visitor) {
    // A directory reached again (through a link, or named twice) is not walked
    // again: that is what makes a walk through a cycle of links end.
    if (const FileStatus status = disk_.status(directory); status.isDirectory()) {
        if (!walkedDirectories_.insert(status.id).second) return;
    }
    if (visitor.enter) visitor.enter(directory);
    const DirectoryListing listing = fb_FindFiles(directory, disk_);
    for (const auto* group : {&listing.directories, &listing.files}) {
        for (const std::string& path : *group) {
            const FileStatus entry = disk_.status(path);
            if (!entry.exists()) continue;
            if (!staysInTree(path)) {
                if (visitor.linkOut) visitor.linkOut(path, entry.isDirectory());
                continue;
            }
            if (entry.isDirectory()) {
                visitTree(path, visitor);
            } else if (entry.isRegular() && visitor.file) {
                visitor.file(path);
            }
        }
    }
    if (visitor.leave) visitor.leave(directory);
}

bool Driver::staysInTree(const std::string& path) const {
    if (followLinks_) return true;
    // Below a directory of the tree only a link can lead out of it; the real
    // path is worked out for links alone.
    if (!disk_.status(path).link) return true;
    return !trees_.leadsOutside(path);
}

void Driver::convertFile(const std::string& FilePath, const std::string& FileName) {
    if (!conversionRoute(fileKindOf(FilePath), engine_.revision())) return;
    // The same file reached a second time through a link has already been
    // converted; converting it again would apply the rewriting twice.
    if (const FileStatus status = disk_.status(FilePath); status.exists() && pipeline_.seen(status.id)) {
        pipeline_.ignore(FilePath, FileName, FileEvent::Reason::SeenBefore);
        return;
    }
    pipeline_.process(FilePath, FileName, rewriter_);
}

void Driver::P_SetLignes(TStringList& ast_Lignes, const std::string& FilePath) {
    pipeline_.settle();
    rewriteLazarusForm(engine_.rules(), host_, ast_Lignes, FilePath);
    disk_.write(lazarusFormPath(FilePath), ast_Lignes.text());
}

void Driver::convertToLazarusForm(const std::string& formPath) {
    std::string content = disk_.read(formPath);
    // A binary form is turned into text first; the text Delphi writes holds
    // no byte above 127, so the re-encoding leaves it as it is.
    if (forms::isBinaryForm(content)) {
        content = forms::binaryFormToText(content, formPath);
    } else if (isBinaryContent(content)) {
        throw FileError(formPath, "fichier binaire : seul un fichier de fiche en texte peut être converti");
    }
    TStringList lines;
    lines.setText(content);
    P_SetLignes(lines, formPath);
}

std::string Driver::lazarusFormPath(const std::string& formPath) {
    const std::size_t keep = formPath.size() >= 3 ? formPath.size() - 3 : 0;
    return formPath.substr(0, keep) + "lfm";
}

}  // namespace porter::converter
