#include "converter/po_merge.h"

#include "common/errors.h"
#include "common/file_io.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"

namespace porter::converter {

namespace {

bool startsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// An entry's text block starts at its msgid line; an entry that lost its msgid
// starts at its msgstr line instead.
bool startsTextBlock(std::string_view line) {
    return startsWith(line, "msgid") || startsWith(line, "msgstr");
}

// The first line at or after `from` that holds "msgstr" anywhere, or the count.
int nextMsgstrLine(const TStringList& lines, int from) {
    for (int k = from; k < lines.count(); ++k) {
        if (contains(lines.get(k), "msgstr")) return k;
    }
    return lines.count();
}

// Some translation tools put a space after each backslash of the texts they
// return ("\ n"); gettext rejects such escapes, so they are closed up again.
std::string closeEscapes(std::string line) {
    replaceAll(line, "\\ ", "\\");
    return line;
}

// Copies file 1's text block that follows the reference line at i, leaving i on
// the msgstr line that ends it (or past the end).
void copyFile1Block(const TStringList& file1, int& i, TStringList& out) {
    for (++i; i < file1.count(); ++i) {
        if (!startsTextBlock(file1.get(i))) continue;
        const int end = nextMsgstrLine(file1, i + 1);
        for (int k = i; k < end; ++k) out.append(file1.get(k));
        i = end;
        return;
    }
}

// Appends file 2's next text block as the msgstr of the pair, leaving j on the
// msgstr line that ends it. Nothing at all is appended when file 2 has no
// further block.
void appendFile2Block(const TStringList& file2, int& j, TStringList& out) {
    for (; j < file2.count(); ++j) {
        if (!startsTextBlock(file2.get(j))) continue;
        std::string first = file2.get(j);
        replaceFirst(first, "msgid", "msgstr");
        out.append(closeEscapes(std::move(first)));
        const int end = nextMsgstrLine(file2, j + 1);
        for (int k = j + 1; k < end; ++k) out.append(closeEscapes(file2.get(k)));
        j = end;
        out.append("");
        return;
    }
}

// The directory the save dialog opens in: the one holding file 1, without a
// trailing separator (the root stays "/").
std::string directoryOf(const std::string& path) {
    std::string dir = dirName(path);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty() && startsWith(path, "/")) dir = "/";
    return dir;
}

void loadPoFile(TStringList& lines, const std::string& path) {
    // An empty name is what a file list without a current item hands over.
    if (path.empty()) throw FileError(path, "lecture impossible : aucun fichier choisi");
    lines.loadFromFile(path);
}

}  // namespace

bool isReferenceLine(std::string_view line) { return startsWith(line, "#: "); }

ReferenceMatch matchReferences(std::string_view r1, std::string_view r2) {
    const std::string l1 = lowerAscii(r1);
    const std::string l2 = lowerAscii(r2);
    if (l1 == l2) return ReferenceMatch::Same;

    // A unit's resource string reads "#: unit.name": with one dot there is no
    // component part that could tolerably differ.
    const std::size_t k = pos(".", l1);
    if (k <= 2) return ReferenceMatch::FileNames;
    const std::size_t second1 = posFrom(".", l1, k + 1);
    if (second1 == 0) return ReferenceMatch::FileNames;

    // A form reference reads "#: tform1.button1.caption": the component may bear
    // another name in the other language version, so the part between the first
    // and second dots is left out of the comparison.
    const long whole = static_cast<long>(l2.size());
    const std::size_t second2 = posFrom(".", l2, k + 1);
    const std::string key1 = subString(l1, 1, static_cast<long>(k)) +
                             subString(l1, static_cast<long>(second1), static_cast<long>(l1.size()));
    const std::string key2 = subString(l2, 1, static_cast<long>(k)) +
                             (second2 == 0 ? l2 : subString(l2, static_cast<long>(second2), whole));
    return key1 == key2 ? ReferenceMatch::Same : ReferenceMatch::ComponentPath;
}

std::string referenceMismatchMessage(ReferenceMatch match, std::string_view r1,
                                     const ReferencePlace& place) {
    std::string text;
    if (match == ReferenceMatch::FileNames) {
        text = "Error at filenames : ";
    } else {
        const std::size_t k = pos(".", r1);
        text = "Please update " + subString(r1, 1, static_cast<long>(k)) + " with correct name" + " : ";
    }
    text += "\n";
    text += place.file1Name;
    text += ", line " + std::to_string(place.line1 + 1) + "\n";
    text += place.file2Name;
    text += ", line " + std::to_string(place.line2 + 1);
    return text;
}

PoMergeResult mergePoLines(const TStringList& file1, std::string_view file1Name,
                           const TStringList& file2, std::string_view file2Name, Host& host) {
    PoMergeResult result;
    int i = 0;
    int j = 0;
    while (i < file1.count()) {
        if (!isReferenceLine(file1.get(i))) {
            ++i;
            continue;
        }
        const std::string& r1 = file1.get(i);

        // Pairing is positional: the next reference line of file 2, or, when
        // file 2 has none left, the last line it holds.
        while (j < file2.count() && !isReferenceLine(file2.get(j))) ++j;
        const int partner = j < file2.count() ? j : file2.count() - 1;
        const std::string_view r2 = partner >= 0 ? std::string_view(file2.get(partner)) : std::string_view();

        const ReferenceMatch match = matchReferences(r1, r2);
        if (match != ReferenceMatch::Same) {
            result.mismatchMessage =
                referenceMismatchMessage(match, r1, ReferencePlace{file1Name, i, file2Name, j});
            break;
        }

        result.output.append(r1);
        copyFile1Block(file1, i, result.output);
        appendFile2Block(file2, j, result.output);
        host.processMessages();
        ++i;
    }
    return result;
}

void ConverterEngine::ConvertitFichierPO(const std::string& file1Path, const std::string& file1Name,
                                         const std::string& file2Path, const std::string& file2Name,
                                         MergeDialogs& dialogs) {
    const std::string logLine = "  - Fichier " + file1Name + " converti...";
    try {
        TStringList file1;
        TStringList file2;
        loadPoFile(file1, file1Path);
        loadPoFile(file2, file2Path);

        PoMergeResult merged = mergePoLines(file1, file1Name, file2, file2Name, host());
        // After a mismatch the pairs merged so far are still offered for saving.
        if (merged.mismatchMessage) dialogs.showMessage(*merged.mismatchMessage);
        if (const std::optional<std::string> target = dialogs.askSavePath(directoryOf(file1Path))) {
            merged.output.saveToFile(*target);
        }
    } catch (...) {
        host().addMessage(logLine);
        throw;
    }
    host().addMessage(logLine);
}

}  // namespace porter::converter
