#include "converter/po_merge.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "common/chars.h"
#include "common/errors.h"
#include "common/file_io.h"
#include "pipeline/file_pipeline.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"

namespace porter::converter {

namespace {

// An entry's text block starts at its msgid line; an entry that lost its msgid
// starts at its msgstr line instead.
bool startsTextBlock(std::string_view line) {
    return line.starts_with("msgid") || line.starts_with("msgstr");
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

// A quoted line's text between its first and last double quote: the pieces
// gettext joins into one string.
std::string_view quotedText(std::string_view line) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (open == std::string_view::npos || close <= open) return {};
    return line.substr(open + 1, close - open - 1);
}

bool isContinuation(std::string_view line) { return line.starts_with('"'); }

// The string a keyword line starts: its own quoted text and that of the
// continuation lines after it.
std::string joinedText(const std::vector<std::string>& lines, std::size_t from) {
    std::string text(quotedText(lines[from]));
    for (std::size_t k = from + 1; k < lines.size() && isContinuation(lines[k]); ++k) text += quotedText(lines[k]);
    return text;
}

// One entry of the merged file, by parts. Two pairs that give the same message
// (same context, same msgid) become one entry, since gettext refuses a message
// defined twice.
struct MergedEntry {
    std::vector<std::string> comments;      // later translations of the same message
    std::vector<std::string> references;    // file 1's reference lines, in file order
    std::vector<std::string> context;       // file 1's msgctxt line and its continuations
    std::vector<std::string> text;          // file 1's text block
    std::optional<std::vector<std::string>> translation;  // file 2's block; none when file 2 had none left

    // Context and msgid as gettext compares them; none for a block that has no
    // msgid, which is never taken for another entry's message.
    std::optional<std::string> messageKey() const {
        if (text.empty() || !text.front().starts_with("msgid")) return std::nullopt;
        std::string key = context.empty() ? std::string("-") : "+" + joinedText(context, 0);
        key += '\x04';  // the separator gettext itself puts between context and msgid
        key += joinedText(text, 0);
        return key;
    }

    void appendTo(TStringList& out) const {
        for (const auto* part : {&comments, &references, &context, &text}) {
            for (const std::string& line : *part) out.append(line);
        }
        if (!translation) return;
        for (const std::string& line : *translation) out.append(line);
        out.append("");
    }
};

// Copies file 1's text block that follows the reference line at i, leaving i on
// the msgstr line that ends it (or past the end). The entry's msgctxt, which
// sits between the reference and the block, goes with it: without it, entries
// that share a msgid would become one message twice.
void copyFile1Block(const TStringList& file1, int& i, MergedEntry& entry) {
    for (++i; i < file1.count(); ++i) {
        const std::string& line = file1.get(i);
        // A reference with no text block hands on to the next entry's block,
        // which comes with its own context or none.
        if (isReferenceLine(line)) entry.context.clear();
        if (line.starts_with("msgctxt")) {
            entry.context = {line};
            for (int k = i + 1; k < file1.count() && isContinuation(file1.get(k)); ++k) {
                entry.context.push_back(file1.get(k));
            }
            continue;
        }
        if (!startsTextBlock(line)) continue;
        const int end = nextMsgstrLine(file1, i + 1);
        for (int k = i; k < end; ++k) entry.text.push_back(file1.get(k));
        i = end;
        return;
    }
    entry.context.clear();  // a context with no text block after it belongs to nothing
}

// File 2's next text block as the msgstr of the pair, leaving j on the msgstr
// line that ends it. Nothing when file 2 has no further block.
std::optional<std::vector<std::string>> file2Block(const TStringList& file2, int& j) {
    for (; j < file2.count(); ++j) {
        if (!startsTextBlock(file2.get(j))) continue;
        std::vector<std::string> block;
        std::string first = file2.get(j);
        replaceFirst(first, "msgid", "msgstr");
        block.push_back(closeEscapes(std::move(first)));
        const int end = nextMsgstrLine(file2, j + 1);
        for (int k = j + 1; k < end; ++k) block.push_back(closeEscapes(file2.get(k)));
        j = end;
        return block;
    }
    return std::nullopt;
}

// A second pair for a message already merged: its reference joins the entry,
// and a translation other than the one kept becomes a translator comment that
// names the reference it came with.
void foldInto(MergedEntry& kept, const MergedEntry& later) {
    kept.references.insert(kept.references.end(), later.references.begin(), later.references.end());
    if (!later.translation || later.translation == kept.translation) return;
    const std::vector<std::string>& lines = *later.translation;
    const std::string reference = later.references.front().substr(3);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        kept.comments.push_back("# " + (k == 0 ? reference + " : " : std::string()) + lines[k]);
    }
}

// Header fields without which gettext cannot tell how the merged texts are
// encoded: the field, the placeholder an unfilled template leaves in it, the
// value put in its place, and the whole field when the header lacks it.
struct HeaderField {
    std::string_view name;
    std::string_view placeholder;
    std::string_view value;
    std::string_view whole;
};
constexpr std::array<HeaderField, 2> kHeaderFields = {{
    {"Content-Type:", "charset=CHARSET", "charset=UTF-8", "Content-Type: text/plain; charset=UTF-8\\n"},
    {"Content-Transfer-Encoding:", "ENCODING", "8bit", "Content-Transfer-Encoding: 8bit\\n"},
}};

// File 1's header entry: the first entry, when its msgid is empty and it has no
// context, with the comments just above it. Nothing when file 1 has none.
std::vector<std::string> file1Header(const TStringList& file1) {
    int msgid = 0;
    while (msgid < file1.count() && !file1.get(msgid).starts_with("msgid") &&
           !file1.get(msgid).starts_with("msgctxt") && !isReferenceLine(file1.get(msgid))) {
        ++msgid;
    }
    if (msgid + 1 >= file1.count() || !file1.get(msgid + 1).starts_with("msgstr")) return {};
    std::string_view first = file1.get(msgid);
    while (!first.empty() && isBlank(first.back())) first.remove_suffix(1);
    if (first != "msgid \"\"") return {};

    int begin = msgid;
    while (begin > 0 && file1.get(begin - 1).starts_with("#")) --begin;
    int end = msgid + 2;
    while (end < file1.count() && isContinuation(file1.get(end))) ++end;
    std::vector<std::string> header;
    for (int k = begin; k < end; ++k) header.push_back(file1.get(k));
    return header;
}

// The header entry of the merged file: file 1's, or a bare one, with the
// encoding fields filled in where they are missing or left as placeholders.
std::vector<std::string> mergedHeader(const TStringList& file1) {
    std::vector<std::string> header = file1Header(file1);
    if (header.empty()) header = {"msgid \"\"", "msgstr \"\""};
    const std::size_t msgstr =
        static_cast<std::size_t>(std::find_if(header.begin(), header.end(),
                                              [](const std::string& l) { return l.starts_with("msgstr"); }) -
                                 header.begin());
    for (const HeaderField& field : kHeaderFields) {
        const std::string quotedName = "\"" + std::string(field.name);
        bool found = false;
        for (std::size_t k = msgstr; k < header.size(); ++k) {
            if (!contains(header[k], quotedName)) continue;
            replaceFirst(header[k], field.placeholder, field.value);
            found = true;
        }
        if (found) continue;
        // A field goes on a line of its own, after a text that ends its last line.
        std::string& last = header.back();
        const std::string_view lastText = quotedText(last);
        if (!lastText.empty() && !(lastText.size() >= 2 && lastText.substr(lastText.size() - 2) == "\\n")) {
            last.insert(last.rfind('"'), "\\n");
        }
        header.push_back("\"" + std::string(field.whole) + "\"");
    }
    header.push_back("");
    return header;
}

// The directory the save dialog opens in: the one holding file 1, without a
// trailing separator (the root stays "/").
std::string directoryOf(const std::string& path) {
    std::string dir = dirName(path);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty() && path.starts_with("/")) dir = "/";
    return dir;
}

void loadPoFile(TStringList& lines, const std::string& path, Disk& disk) {
    // An empty name is what a file list without a current item hands over.
    if (path.empty()) throw FileError(path, "lecture impossible : aucun fichier choisi");
    lines.setText(disk.read(path));
}

}  // namespace

bool isReferenceLine(std::string_view line) { return line.starts_with("#: "); }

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
    std::vector<MergedEntry> entries;
    std::map<std::string, std::size_t> entryOfMessage;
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

        MergedEntry entry;
        entry.references.push_back(r1);
        copyFile1Block(file1, i, entry);
        entry.translation = file2Block(file2, j);
        const std::optional<std::string> key = entry.messageKey();
        const auto known = key ? entryOfMessage.find(*key) : entryOfMessage.end();
        if (known != entryOfMessage.end()) {
            foldInto(entries[known->second], entry);
        } else {
            if (key) entryOfMessage.emplace(*key, entries.size());
            entries.push_back(std::move(entry));
        }
        host.processMessages();
        ++i;
    }

    for (const std::string& line : mergedHeader(file1)) result.output.append(line);
    for (const MergedEntry& entry : entries) entry.appendTo(result.output);
    return result;
}

void mergePoFiles(Disk& disk, Host& host, const PoFile& first, const PoFile& second, MergeDialogs& dialogs) {
    const std::string& file1Path = first.path;
    const std::string& file1Name = first.name;
    const std::string& file2Path = second.path;
    const std::string& file2Name = second.name;
    const std::string logged = convertedLine(file1Name);  // the line names the first file
    try {
        TStringList file1;
        TStringList file2;
        loadPoFile(file1, file1Path, disk);
        loadPoFile(file2, file2Path, disk);

        PoMergeResult merged = mergePoLines(file1, file1Name, file2, file2Name, host);
        // After a mismatch the pairs merged so far are still offered for saving.
        if (merged.mismatchMessage) dialogs.showMessage(*merged.mismatchMessage);
        if (const std::optional<std::string> target = dialogs.askSavePath(directoryOf(file1Path))) {
            disk.write(*target, merged.output.text());
        }
    } catch (...) {
        host.addMessage(logged);
        throw;
    }
    host.addMessage(logged);
}

}  // namespace porter::converter
