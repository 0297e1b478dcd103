#include "converter/driver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

#include "common/encoding.h"
#include "common/file_io.h"
#include "common/file_kind.h"
#include "common/system_errors.h"

namespace porter::converter {
namespace {

std::string withPath(const std::string& path, long line, const std::string& message) {
    return line > 0 ? path + ":" + std::to_string(line) + ": " + message : path + ": " + message;
}

// A RuleError's text already starts with its line number; the driver puts the
// file name in front, so that prefix is taken off to avoid "812: 812: ...".
std::string ruleMessage(const RuleError& e) {
    const std::string prefix = std::to_string(e.line()) + ": ";
    std::string what = e.what();
    if (what.compare(0, prefix.size(), prefix) == 0) what.erase(0, prefix.size());
    return what;
}

// stat() follows symbolic links, so a link and its target give the same id.
std::optional<std::pair<unsigned long, unsigned long>> realId(const std::string& path, struct stat& st) {
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return std::make_pair(static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino));
}

bool isSkippedName(const char* name) {
    return name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 ||
           std::strcmp(name, "/") == 0;
}

}  // namespace

ConversionError::ConversionError(std::string path, long line, const std::string& message)
    : EngineError(withPath(path, line, message)), path_(std::move(path)), line_(line) {}

void DiskWriter::writeFile(const std::string& path, std::optional<std::string_view>, std::string_view after) {
    writeFileAtomic(path, after);
}

DirectoryListing fb_FindFiles(const std::string& as_Directory) {
    DirectoryListing listing;
    std::string dir = as_Directory;
    if (dir.empty() || dir.back() != '/') dir += '/';
    std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(dir.c_str()), &::closedir);
    if (!handle) return listing;
    // Entries are sorted into the two groups in a single pass; each group keeps
    // the order in which the file system returned its entries.
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(handle.get());
        if (entry == nullptr) {
            // A listing cut short by an error (EOVERFLOW on a 32-bit build
            // without large-file offsets, an I/O error) must not pass for the
            // whole directory: files after the cut would silently stay as they were.
            if (errno != 0) throw FileError(as_Directory, std::string("lecture du répertoire interrompue : ") + systemErrorText(errno));
            break;
        }
        if (isSkippedName(entry->d_name)) continue;
        std::string path = dir + entry->d_name;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) continue;  // dangling link, or gone meanwhile
        if (S_ISDIR(st.st_mode)) {
            if (entry->d_name[0] != '.') listing.directories.push_back(std::move(path));
        } else if (S_ISREG(st.st_mode)) {
            // Only regular files: reading a pipe or a device would block or never end.
            listing.files.push_back(std::move(path));
        }
    }
    return listing;
}

Driver::Driver(ConverterEngine& engine, Host& host, FileWriter* writer)
    : engine_(engine), host_(host), writer_(writer ? writer : &disk_) {}

Driver::~Driver() {
    if (engine_.persistentFields() == &fields_) engine_.setPersistentFields(nullptr);
}

void Driver::ConvertirDir(const std::string& as_Directory) {
    if (as_Directory.empty()) throw EngineError(std::string(kEmptyDirectoryMessage));
    trees_.addRoot(as_Directory);
    if (!fieldsCollected_) collectPersistentFields({as_Directory});
    behind_.runThenWait([&] { walk(as_Directory); });
}

void Driver::ConvertitFichier(const std::string& FilePath, const std::string& FileName) {
    if (!fieldsCollected_) collectPersistentFields({FilePath});
    behind_.runThenWait([&] { convertFile(FilePath, FileName); });
}

void Driver::settle() {
    pending_.reset();
    behind_.wait();
}

bool Driver::isPendingFile(const FileId& id) const {
    if (!pending_) return false;
    // The file being written still has its old id until its new text is
    // renamed over it, and the new one after; both are the same file.
    if (pending_->idBefore == id) return true;
    struct stat st {};
    return realId(pending_->path, st) == id;
}

void Driver::walk(const std::string& directory) {
    // A directory reached again (through a link, or named twice) is not walked
    // again: that is what makes a walk through a cycle of links end.
    struct stat st {};
    if (const auto id = realId(directory, st); id && S_ISDIR(st.st_mode)) {
        if (!walkedDirectories_.insert(*id).second) return;
    }
    settle();
    host_.addMessage("-> Parcours de " + directory);
    const DirectoryListing listing = fb_FindFiles(directory);
    for (const auto* group : {&listing.directories, &listing.files}) {
        for (const std::string& path : *group) {
            if (host_.stopRequested()) {
                settle();
                throw RunStopped();
            }
            struct stat entry {};
            if (::stat(path.c_str(), &entry) != 0) continue;
            if (!staysInTree(path)) {
                // A file link is named only when the walk would have converted
                // what it leads to; a directory link hides a whole tree.
                const FileKind kind = fileKindOf(path);
                if (S_ISDIR(entry.st_mode) || kind == FileKind::Form || kind == FileKind::Pascal) skipLink(path);
                continue;
            }
            if (S_ISDIR(entry.st_mode)) {
                walk(path);
            } else if (S_ISREG(entry.st_mode)) {
                convertFile(path, baseName(path));
            }
        }
    }
    settle();
    host_.addMessage("-> Fin pour " + directory + ".");
}

bool Driver::staysInTree(const std::string& path) const {
    if (followLinks_) return true;
    // Below a directory of the tree only a link can lead out of it; the real
    // path is worked out for links alone.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    return !trees_.leadsOutside(path);
}

void Driver::skipLink(const std::string& path) {
    settle();
    host_.addMessage("  - Lien " + baseName(path) + " ignoré (hors de l'arborescence)...");
    host_.processMessages();
}

void Driver::convertFile(const std::string& FilePath, const std::string& FileName) {
    const FileKind kind = fileKindOf(FilePath);
    if (kind != FileKind::Form && kind != FileKind::Pascal) return;

    // The same file reached a second time through a link has already been
    // converted; converting it again would apply the rewriting twice.
    struct stat st {};
    const auto id = realId(FilePath, st);
    if (id && (convertedFiles_.count(*id) != 0 || isPendingFile(*id))) {
        settle();
        host_.addMessage("  - Fichier " + FileName + " ignoré...");
        host_.processMessages();
        return;
    }
    // Reading a pipe or a device named like a unit would wait for ever.
    if (id && !S_ISREG(st.st_mode)) throw FileError(FilePath, "lecture impossible : ce n'est pas un fichier ordinaire");

    std::string content = readFile(FilePath);
    // A binary form file (or anything else holding a NUL byte) is not text:
    // splitting it into lines and saving it would destroy it.
    if (isBinaryContent(content)) {
        settle();
        host_.addMessage("  - Fichier " + FileName + " ignoré...");
        host_.processMessages();
        return;
    }

    TStringList lines;
    lines.setText(content);
    const bool keepOriginal = writer_->wantsOriginal();
    if (!keepOriginal) std::string().swap(content);
    try {
        if (kind == FileKind::Form) {
            engine_.ConvertitLigneDFM(lines, FilePath);
        } else {
            engine_.ConvertitLignePas(lines, FilePath);
        }
    } catch (const RuleError& e) {
        // The file is left as it was, yet the log line still tells which file
        // the run stopped on, just before the error.
        settle();
        host_.addMessage("  - Fichier " + FileName + " converti...");
        throw ConversionError(FilePath, e.line(), ruleMessage(e));
    } catch (const std::exception& e) {
        settle();
        host_.addMessage("  - Fichier " + FileName + " converti...");
        throw ConversionError(FilePath, 0, e.what());
    }
    host_.processMessages();

    // The previous file is on disk before this one's text is made: at most
    // one file's text waits for the writing thread.
    settle();
    if (writer_->writesBehind()) {
        std::string text = lines.text();
        lines.clear();
        pending_ = PendingFile{FilePath, id};
        FileWriter* writer = writer_;
        behind_.start(
            FilePath, std::move(text),
            [writer](const std::string& path, const std::string& after) { writer->writeFile(path, std::nullopt, after); },
            [this, FilePath, FileName] { written(FilePath, FileName); });
        return;
    }
    write(FilePath, keepOriginal ? std::optional<std::string_view>(content) : std::nullopt, lines.text());
    written(FilePath, FileName);
}

void Driver::written(const std::string& FilePath, const std::string& FileName) {
    struct stat st {};
    if (const auto id = realId(FilePath, st)) convertedFiles_.insert(*id);
    host_.addMessage("  - Fichier " + FileName + " converti...");
}

void Driver::P_SetLignes(TStringList& ast_Lignes, const std::string& FilePath) {
    settle();
    // Delphi wrote its forms in the Windows code page; Lazarus reads UTF-8.
    ast_Lignes.setText(toUtf8(ast_Lignes.text(), "WINDOWS-1252"));
    try {
        engine_.ConvertitLigneLFM(ast_Lignes);
    } catch (const RuleError& e) {
        throw ConversionError(FilePath, e.line(), ruleMessage(e));
    } catch (const std::exception& e) {
        throw ConversionError(FilePath, 0, e.what());
    }
    write(lazarusFormPath(FilePath), std::nullopt, ast_Lignes.text());
}

void Driver::convertToLazarusForm(const std::string& formPath) {
    const std::string content = readFile(formPath);
    if (isBinaryContent(content)) {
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

void Driver::write(const std::string& path, std::optional<std::string_view> before, std::string_view after) {
    writer_->writeFile(path, before, after);
}

// The engine's own entry points each run one fresh driver, writing to disk.
void ConverterEngine::ConvertirDir(const std::string& as_Directory) {
    Driver(*this, host()).ConvertirDir(as_Directory);
}

void ConverterEngine::ConvertitFichier(const std::string& FilePath, const std::string& FileName) {
    Driver(*this, host()).ConvertitFichier(FilePath, FileName);
}

void ConverterEngine::P_SetLignes(TStringList& ast_Lignes, const std::string& FilePath) {
    Driver(*this, host()).P_SetLignes(ast_Lignes, FilePath);
}

}  // namespace porter::converter
