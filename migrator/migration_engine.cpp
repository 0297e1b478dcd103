#include "migrator/migration_engine.h"

#include "common/encoding.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "common/file_kind.h"
#include "common/tree_bounds.h"
#include "migrator/replacement_list.h"

namespace porter::migrator {

namespace {

// The text as a line list gives it back: every line ended by one LF, whether
// the file ended it with CR LF, LF or CR, the last line included. Done in place,
// since the text only shrinks but for the last LF; a file ending its lines with
// LF alone is left as it is.
void endLinesWithLf(std::string& text) {
    std::size_t to = text.find('\r');
    if (to != std::string::npos) {
        for (std::size_t from = to; from < text.size(); ++from) {
            const char c = text[from];
            if (c != '\r') {
                text[to++] = c;
                continue;
            }
            text[to++] = '\n';
            if (from + 1 < text.size() && text[from + 1] == '\n') ++from;
        }
        text.resize(to);
    }
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
}

}  // namespace

MigrationEngine::MigrationEngine(Host& host) : host_(host) {}

void MigrationEngine::ConvertitFichier(const std::string& FilePath, const std::string& FileName) {
    behind_.runThenWait([&] { migrateFile(FilePath, FileName); });
}

void MigrationEngine::migrateFile(const std::string& FilePath, const std::string& FileName) {
    const bool form = isFormFile(FilePath);
    std::string content = readFile(FilePath);
    // Rewritten as text, an image or a compiled resource would be destroyed.
    if (isBinaryContent(content)) {
        behind_.wait();
        host_.addMessage("  - Fichier " + FileName + " ignoré...");
        return;
    }
    // A file already in UTF-8 (a second run after one that stopped on an
    // error, say) would have each of its accented letters encoded again.
    if (utf8Checked() && !isMultiByteUtf8(content)) content = toUtf8(content, "ISO-8859-1");

    // Everything happens in memory and the file is written once, at the end: a
    // failure on the way leaves it exactly as it was.
    // A large file is held once at a time: as the text the list gives back,
    // then as the rewriter's lines; the text goes as soon as the lines exist.
    std::string text = std::move(content);
    endLinesWithLf(text);
    TStringList lines;  // the rewriter fills the list from the text
    host_.processMessages();
    applyReplacementList(text);
    try {
        if (form) {
            ConvertitLigneDFM(lines, text);
        } else {
            ConvertitLignePas(lines, text);
        }
    } catch (const FileError&) {
        throw;
    } catch (const EngineError& e) {
        // A rule that fails names the file it failed on.
        throw FileError(FilePath, e.what());
    }
    std::string().swap(text);
    host_.processMessages();
    // The file goes to disk on the writing thread while the next one is
    // migrated; the previous one is on disk, and logged, before this one's
    // text is made, so at most one file's text waits to be written.
    behind_.wait();
    std::string after = lines.text();
    lines.clear();
    behind_.start(
        FilePath, std::move(after), [](const std::string& path, const std::string& text) { writeFileAtomic(path, text); },
        [this, FileName] { host_.addMessage("  - Fichier " + FileName + " converti..."); });
}

void MigrationEngine::migrateFileList(const std::string& directory, const std::vector<std::string>& entries) {
    if (directory.empty()) throw EngineError("Aucun répertoire à migrer : le nom du répertoire est vide.");
    host_.addMessage("-> Parcourt de " + directory);
    // A linked file of the directory whose target lies outside it is not
    // migrated: the user pointed at this directory, not at where the link leads.
    TreeBounds tree;
    tree.addRoot(directory);
    behind_.runThenWait([&] {
        for (const std::string& entry : entries) {
            if (host_.stopRequested()) {
                behind_.wait();
                throw RunStopped();
            }
            const std::string path = directory + "/" + entry;
            if (tree.leadsOutside(path)) {
                behind_.wait();
                host_.addMessage("  - Lien " + entry + " ignoré (hors de l'arborescence)...");
                continue;
            }
            migrateFile(path, entry);
        }
    });
    host_.addMessage("-> Fin pour " + directory + ".");
}

}  // namespace porter::migrator
