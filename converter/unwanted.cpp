#include "converter/unwanted.h"

#include <array>
#include <cstring>
#include <string_view>

#include "common/errors.h"
#include "common/line_skips.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"

namespace porter::converter {
namespace {

// Components with no Lazarus counterpart: styles, print and report links,
// localisation. Matched as substrings, so "TcxStyle" also catches every class
// whose name starts with it. The blank before TppDBPipeline is part of the
// pattern: it lets a unit declaration "X: TppDBPipeline" match with the ":" prefix.
constexpr std::array<std::string_view, 19> kUnwantedClasses = {
    "TExtDBGridBandedTableViewStyleSheet",
    "TExtDBGridTableViewStyleSheet",
    "TDBCheckVirtualDBTreeExReportLink",
    "TDBCheckVirtualDBTreeExStyleSheet",
    "TdxCustomContainerReportLink",
    "TExtraOptions",
    "TRLDetailGrid",
    "TcxIntlPrintSys3",
    "TcxIntlBars",
    "TcxIntl",
    "TDBCheckVirtualDBTreeExColumn",
    "TExtDBGridLevel",
    "TcxEditStyleController",
    "TWizardTree",
    "TcxHintStyleController",
    "TdxPrintStyleManager",
    "TBasedxPrintStyle",
    " TppDBPipeline",
    "TcxStyle",
};

// Grid parts: gone from units (their form objects become columns elsewhere).
constexpr std::array<std::string_view, 5> kGridPartClasses = {
    "TExtDBGridDBColumn",
    "TExtDBGridDBBandedTableView",
    "TExtDBGridDBTableView",
    "TColumnIndex",
    "TExtDBGridDBBandedColumn ",
};

// Dataset fields and a few Indy components; the Indy patterns carry ": " so
// that only declarations of that class match.
constexpr std::array<std::string_view, 17> kFieldClasses = {
    "TIBStringField", "TIBBlobField",   "TIBIntegerField", "TIBDateTimeField",
    "TIBFloatField",  "TBlobField",     "TFMTBCDField",    "TDateTimeField",
    "TTimeField",     "TDateField",     ": TIdHTTP",       ": TIdAntiFreeze",
    ": TIdEncoderMIME", "TIntegerField", "TStringField",   "TFloatField",
    "TMemoField",
};

// OEM code-page conversions (OemToChar, CharToOem...), searched in lower case.
constexpr std::array<std::string_view, 2> kOemFragments = {"oemto", "tooem"};

// Every class pattern holds a capital T followed by some byte (the first T of
// "TcxStyle" is followed by "c"). A line holding the pattern holds that pair,
// so a line with none of a table's pairs matches no pattern of it. The pairs
// are few, and far rarer in a line than the T alone ("Top", "TabOrder").
using ByteSet = std::array<bool, 256>;

template <std::size_t N>
constexpr void addPairsOf(ByteSet& set, const std::array<std::string_view, N>& patterns) {
    for (std::string_view p : patterns) {
        const std::size_t t = p.find('T');
        if (t == std::string_view::npos || t + 1 >= p.size()) throw "pattern without a T and a byte after it";
        set[static_cast<unsigned char>(p[t + 1])] = true;
    }
}

constexpr ByteSet pairsAfterT(bool withUnwanted, bool withGridParts, bool withFields) {
    ByteSet set{};
    if (withUnwanted) addPairsOf(set, kUnwantedClasses);
    if (withGridParts) addPairsOf(set, kGridPartClasses);
    if (withFields) addPairsOf(set, kFieldClasses);
    return set;
}

constexpr ByteSet kUnwantedPairs = pairsAfterT(true, false, false);
constexpr ByteSet kUnwantedOrGridPairs = pairsAfterT(true, true, false);
constexpr ByteSet kFieldPairs = pairsAfterT(false, false, true);

bool holdsPairAfterT(std::string_view line, const ByteSet& next) {
    if (line.size() < 2) return false;
    const char* p = line.data();
    const char* last = p + line.size() - 1;  // a T here has no byte after it
    while (p < last) {
        const auto* t = static_cast<const char*>(std::memchr(p, 'T', static_cast<std::size_t>(last - p)));
        if (t == nullptr) return false;
        if (next[static_cast<unsigned char>(t[1])]) return true;
        p = t + 1;
    }
    return false;
}

// Both OEM fragments hold "oem".
static_assert(kOemFragments[0].find("oem") != std::string_view::npos &&
              kOemFragments[1].find("oem") != std::string_view::npos);

// True when prefix immediately followed by pattern occurs in line; searching
// for the pattern and checking what precedes it avoids building prefix+pattern
// for every line.
bool containsPrefixed(std::string_view line, std::string_view prefix, std::string_view pattern) {
    for (std::size_t at = line.find(pattern); at != std::string_view::npos;
         at = line.find(pattern, at + 1)) {
        if (at >= prefix.size() && line.substr(at - prefix.size(), prefix.size()) == prefix) {
            return true;
        }
    }
    return false;
}

template <std::size_t N>
bool anyPrefixed(std::string_view line, std::string_view prefix,
                 const std::array<std::string_view, N>& patterns) {
    for (std::string_view p : patterns) {
        if (containsPrefixed(line, prefix, p)) return true;
    }
    return false;
}

bool isIdentifierChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Reads an identifier at i; returns its end, or i when there is none.
std::size_t skipIdentifier(std::string_view s, std::size_t i) {
    if (i >= s.size() || (s[i] >= '0' && s[i] <= '9') || !isIdentifierChar(s[i])) return i;
    while (i < s.size() && isIdentifierChar(s[i])) ++i;
    return i;
}

std::size_t skipBlanks(std::string_view s, std::size_t i) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

constexpr std::array<std::string_view, 3> kBlockHeaderWords = {"object", "inherited", "inline"};

}  // namespace

bool FB_PosUnwanted(std::string_view as_Begin, std::string_view as_Ligne, bool ab_Grid) {
    if (lineSkipsEnabled()) {
        if (!as_Begin.empty() && as_Ligne.find(as_Begin) == std::string_view::npos) return false;
        if (!holdsPairAfterT(as_Ligne, ab_Grid ? kUnwantedOrGridPairs : kUnwantedPairs)) return false;
    }
    if (anyPrefixed(as_Ligne, as_Begin, kUnwantedClasses)) return true;
    return ab_Grid && anyPrefixed(as_Ligne, as_Begin, kGridPartClasses);
}

bool FB_IsField(std::string_view as_Ligne, Revision revision) {
    const bool skips = lineSkipsEnabled();
    if (!skips || holdsPairAfterT(as_Ligne, kFieldPairs)) {
        for (std::string_view p : kFieldClasses) {
            if (as_Ligne.find(p) != std::string_view::npos) return true;
        }
    }
    if (revision == Revision::Earlier) return false;
    if (skips && find(as_Ligne, "oem", 0, Case::Ignore) == std::string_view::npos) return false;
    for (std::string_view p : kOemFragments) {
        if (find(as_Ligne, p, 0, Case::Ignore) != std::string_view::npos) return true;
    }
    return false;
}

int blockHeaderColumn(std::string_view line) {
    const std::size_t wordStart = skipBlanks(line, 0);
    const std::size_t wordEnd = skipIdentifier(line, wordStart);
    const std::string_view word = line.substr(wordStart, wordEnd - wordStart);
    bool known = false;
    for (std::string_view w : kBlockHeaderWords) known = known || word == w;
    if (!known) return 0;
    std::size_t i = skipBlanks(line, wordEnd);
    if (i == wordEnd) return 0;  // the word must be followed by a blank
    const std::size_t nameEnd = skipIdentifier(line, i);
    if (nameEnd == i) return 0;
    i = skipBlanks(line, nameEnd);
    if (i >= line.size() || line[i] != ':') return 0;
    i = skipBlanks(line, i + 1);
    if (skipIdentifier(line, i) == i) return 0;
    return static_cast<int>(wordStart) + 1;
}

void ConverterEngine::DeleteUntilEnd(TStringList& ast_Lignes, int ai_Pos1, int ai_PosEnd) {
    (void)ast_Lignes.get(ai_Pos1);  // a header outside the list is an index error
    // Find the closing line before touching the list: a block that never closes
    // must not cost the rest of the file. The header itself is a candidate, as
    // the first line examined.
    for (int k = ai_Pos1; k < ast_Lignes.count(); ++k) {
        const std::size_t at = pos("end", ast_Lignes.get(k));
        if (at != 0 && (ai_PosEnd == -1 || at == static_cast<std::size_t>(ai_PosEnd))) {
            ast_Lignes.eraseRange(ai_Pos1, k - ai_Pos1 + 1);
            return;
        }
    }
    throw RuleError(ai_Pos1 + 1, "pas de ligne « end » fermant le bloc ouvert ici");
}

void ConverterEngine::ConvertitLigneLFM(TStringList& ast_Lignes) {
    int li_Pos1 = -1;
    while (li_Pos1 < ast_Lignes.count() - 1) {
        ++li_Pos1;
        host().processMessages();
        const std::string& ls_Ligne = ast_Lignes.get(li_Pos1);
        if (!FB_IsField(ls_Ligne, revision())) continue;
        // Only a header opens a block; an OEM call on a property line, say,
        // has no block to remove and stays.
        const int column = blockHeaderColumn(ls_Ligne);
        if (column == 0) continue;
        DeleteUntilEnd(ast_Lignes, li_Pos1, column);
        --li_Pos1;  // the line that moved up is examined next
    }
}

}  // namespace porter::converter
