#include "migrator/migration_engine.h"

#include <cstdint>
#include <cstring>

#include "common/errors.h"
#include "common/file_io.h"
#include "common/file_kind.h"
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

// ISO-8859-1 gives every byte the character of the same code, so its UTF-8
// form is fixed: a byte below 0x80 stays, any other becomes two bytes. Done
// here rather than through iconv, which spends far longer on it. Most of a
// source is ASCII: it is checked and copied eight bytes at a time, and a text
// with no other byte is left as it is.
void latin1ToUtf8(std::string& text) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const char* const from = text.data();
    const std::size_t size = text.size();
    const auto word = [from](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, from + at, sizeof w);
        return w;
    };
    // The first byte not below 0x80 at or after `at`, or size.
    const auto nextHigh = [&](std::size_t at) {
        while (at + 8 <= size && (word(at) & kHighBits) == 0) at += 8;
        while (at < size && static_cast<unsigned char>(from[at]) < 0x80) ++at;
        return at;
    };
    std::size_t at = nextHigh(0);
    if (at == size) return;
    std::string out;
    out.reserve(size + size / 8);
    std::size_t done = 0;
    while (at < size) {
        out.append(from + done, at - done);
        const auto b = static_cast<unsigned char>(from[at]);
        out += static_cast<char>(0xC0 | (b >> 6));
        out += static_cast<char>(0x80 | (b & 0x3F));
        done = at + 1;
        at = nextHigh(done);
    }
    out.append(from + done, size - done);
    text.swap(out);
}

}  // namespace

MigrationEngine::MigrationEngine(Host& host) : host_(host) {}

void MigrationEngine::ConvertitFichier(const std::string& FilePath, const std::string& FileName) {
    const bool form = isFormFile(FilePath);
    std::string content = readFile(FilePath);
    // Rewritten as text, an image or a compiled resource would be destroyed.
    if (isBinaryContent(content)) {
        host_.addMessage("  - Fichier " + FileName + " ignoré...");
        return;
    }
    if (utf8Checked()) latin1ToUtf8(content);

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
    lines.saveToFile(FilePath);
    host_.addMessage("  - Fichier " + FileName + " converti...");
}

void MigrationEngine::migrateFileList(const std::string& directory, const std::vector<std::string>& entries) {
    if (directory.empty()) throw EngineError("Aucun répertoire à migrer : le nom du répertoire est vide.");
    host_.addMessage("-> Parcourt de " + directory);
    for (const std::string& entry : entries) ConvertitFichier(directory + "/" + entry, entry);
    host_.addMessage("-> Fin pour " + directory + ".");
}

}  // namespace porter::migrator
