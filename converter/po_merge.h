#pragma once
// The translation-file merge: two .po files extracted from two language versions
// of one application become one file whose msgid texts come from file 1 and whose
// msgstr texts are file 2's msgid texts. Entries are paired by position; each pair
// must carry the same source reference ("#: " line), give or take letter case and
// the component name of a form reference.
//
// The result is a catalogue gettext accepts: it starts with a header entry that
// declares the encoding (file 1's header, or a bare one), every entry keeps its
// msgctxt, and pairs that give the same message (same context and msgid) are
// one entry holding all their references, the first translation, and each other
// translation as a translator comment.
//
// The pairing itself is plain functions over line lists; ConverterEngine::
// ConvertitFichierPO loads the files, shows what went wrong through MergeDialogs,
// asks where to save and logs the file.

#include <optional>
#include <string>
#include <string_view>

#include "common/disk.h"
#include "common/host.h"
#include "common/line_list.h"

namespace porter::converter {

// What the merge needs from its host besides the message log and the yield hook:
// the modal message box and the save dialog. The window and porter-cli each
// implement it, so both run the same merge.
class MergeDialogs {
public:
    virtual ~MergeDialogs() = default;
    // Shows text (which may hold line breaks) and returns once the user has seen it.
    virtual void showMessage(const std::string& text) = 0;
    // Asks where to save, starting in initialDirectory; nothing when cancelled.
    virtual std::optional<std::string> askSavePath(const std::string& initialDirectory) = 0;
};

// A reference line names the source of the entry that follows it.
bool isReferenceLine(std::string_view line);

enum class ReferenceMatch {
    Same,            // equal with A-Z folded, or differing only in the component name
    FileNames,       // not the same, and file 1's reference has fewer than two dots
    ComponentPath,   // not the same beyond the part between the first and second dots
};

// Compares the reference line of file 1 (r1) with its partner in file 2 (r2).
// Only the ASCII letters A-Z are folded; any other byte must match exactly.
ReferenceMatch matchReferences(std::string_view r1, std::string_view r2);

// Where a pair of reference lines sits: file names and 0-based line indexes.
struct ReferencePlace {
    std::string_view file1Name;
    int line1;
    std::string_view file2Name;
    int line2;
};

// The text shown for a mismatch (not for ReferenceMatch::Same), with its line
// breaks and 1-based line numbers.
std::string referenceMismatchMessage(ReferenceMatch match, std::string_view r1,
                                     const ReferencePlace& place);

struct PoMergeResult {
    TStringList output;
    // Set when the pairing stopped at a mismatch; the output then holds the pairs
    // merged before it.
    std::optional<std::string> mismatchMessage;
};

// Pairs the entries of the two files, calling host.processMessages() after each
// accepted pair. The output starts with the merged file's header entry, also
// when the pairing stopped at once.
PoMergeResult mergePoLines(const TStringList& file1, std::string_view file1Name,
                           const TStringList& file2, std::string_view file2Name, Host& host);

// A translation file of the merge: its full path and the name the log gives it.
struct PoFile {
    std::string path;
    std::string name;
};

// The merge of two files on disk (ConvertitFichierPO): loads both, merges,
// shows a reference mismatch and asks where to save through dialogs, writes
// there and logs the first file's line, even when something fails.
void mergePoFiles(Disk& disk, Host& host, const PoFile& first, const PoFile& second, MergeDialogs& dialogs);

}  // namespace porter::converter
