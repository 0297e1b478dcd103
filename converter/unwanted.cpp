#include "converter/unwanted.h"

#include <array>
#include <bit>
#include <cstdint>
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
// "TcxStyle" is followed by "c"), so every occurrence of a pattern in a line
// puts its first T on a T of the line followed by that byte. One pass over the
// T's of a line, trying at each only the patterns whose first T is followed by
// the byte after it, finds every occurrence that the patterns' own searches
// would find; the pairs are few, and far rarer in a line than the T alone
// ("Top", "TabOrder"), so most T's try no pattern at all.
template <std::size_t N>
class TPairIndex {
public:
    static_assert(N <= 32, "a pattern set is a 32-bit mask");

    constexpr explicit TPairIndex(const std::array<std::string_view, N>& patterns) : patterns_(patterns) {
        for (std::size_t k = 0; k < N; ++k) {
            const std::size_t t = patterns[k].find('T');
            if (t == std::string_view::npos || t + 1 >= patterns[k].size()) {
                throw "pattern without a T and a byte after it";
            }
            firstT_[k] = t;
            byNext_[static_cast<unsigned char>(patterns[k][t + 1])] |= std::uint32_t{1} << k;
            byFirst_[static_cast<unsigned char>(patterns[k][0])] |= std::uint32_t{1} << k;
        }
    }

    // Whether prefix immediately followed by one of the patterns in `which`
    // (bit k: patterns[k]) occurs in line.
    bool anyPrefixed(std::string_view line, std::string_view prefix, std::uint32_t which) const {
        if (line.size() < 2) return false;
        const char* base = line.data();
        const char* p = base;
        const char* last = base + line.size() - 1;  // a T here has no byte after it
        while (p < last) {
            const auto* t = static_cast<const char*>(std::memchr(p, 'T', static_cast<std::size_t>(last - p)));
            if (t == nullptr) return false;
            for (std::uint32_t bits = byNext_[static_cast<unsigned char>(t[1])] & which; bits != 0;
                 bits &= bits - 1) {
                const auto k = static_cast<std::size_t>(__builtin_ctz(bits));
                const auto at = static_cast<std::size_t>(t - base);
                if (at < firstT_[k] + prefix.size()) continue;
                const std::size_t start = at - firstT_[k];
                if (line.substr(start, patterns_[k].size()) == patterns_[k] &&
                    line.substr(start - prefix.size(), prefix.size()) == prefix) {
                    return true;
                }
            }
            p = t + 1;
        }
        return false;
    }

    // The same question when the prefix is not empty, asked at the places of
    // the prefix instead, far fewer than the T's (":" in a declaration).
    bool anyAfterPrefix(std::string_view line, std::string_view prefix, std::uint32_t which) const {
        for (std::size_t at = line.find(prefix); at != std::string_view::npos; at = line.find(prefix, at + 1)) {
            const std::size_t start = at + prefix.size();
            if (start >= line.size()) return false;
            for (std::uint32_t bits = byFirst_[static_cast<unsigned char>(line[start])] & which; bits != 0;
                 bits &= bits - 1) {
                const auto k = static_cast<std::size_t>(__builtin_ctz(bits));
                if (line.substr(start, patterns_[k].size()) == patterns_[k]) return true;
            }
        }
        return false;
    }

private:
    std::array<std::string_view, N> patterns_;
    std::array<std::size_t, N> firstT_{};
    std::array<std::uint32_t, 256> byNext_{};
    std::array<std::uint32_t, 256> byFirst_{};
};

template <std::size_t A, std::size_t B>
constexpr std::array<std::string_view, A + B> joined(const std::array<std::string_view, A>& a,
                                                     const std::array<std::string_view, B>& b) {
    std::array<std::string_view, A + B> all{};
    for (std::size_t k = 0; k < A; ++k) all[k] = a[k];
    for (std::size_t k = 0; k < B; ++k) all[A + k] = b[k];
    return all;
}

// The unwanted classes take the low bits, the grid parts the ones above.
constexpr TPairIndex kUnwantedIndex(joined(kUnwantedClasses, kGridPartClasses));
constexpr std::uint32_t kUnwantedOnly = (std::uint32_t{1} << kUnwantedClasses.size()) - 1;
constexpr std::uint32_t kUnwantedOrGrid =
    (std::uint32_t{1} << (kUnwantedClasses.size() + kGridPartClasses.size())) - 1;
constexpr TPairIndex kFieldIndex(kFieldClasses);
constexpr std::uint32_t kEveryField = (std::uint32_t{1} << kFieldClasses.size()) - 1;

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

// Every line of a form goes through the header test, so its character
// classes are looked up rather than computed.
constexpr std::array<bool, 256> kIdentifierChars = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }
    return table;
}();

bool isIdentifierChar(char c) { return kIdentifierChars[static_cast<unsigned char>(c)]; }

bool startsIdentifier(std::string_view s, std::size_t i) {
    return i < s.size() && isIdentifierChar(s[i]) && !(s[i] >= '0' && s[i] <= '9');
}

// Reads an identifier at i; returns its end, or i when there is none.
std::size_t skipIdentifier(std::string_view s, std::size_t i) {
    if (!startsIdentifier(s, i)) return i;
    while (i < s.size() && isIdentifierChar(s[i])) ++i;
    return i;
}

std::size_t skipBlanks(std::string_view s, std::size_t i) {
    // Form lines are indented with spaces, two per nesting level: they are
    // counted eight bytes at a time, the first byte other than a space being
    // the lowest one that differs from a space in a little-endian word.
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
        while (i + 8 <= s.size()) {
            std::uint64_t chunk;
            std::memcpy(&chunk, s.data() + i, 8);
            const std::uint64_t differs = chunk ^ kEightSpaces;
            if (differs != 0) {
                i += static_cast<std::size_t>(std::countr_zero(differs)) / 8;
                if (s[i] != '\t') return i;
                break;
            }
            i += 8;
        }
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

constexpr std::array<std::string_view, 3> kBlockHeaderWords = {"object", "inherited", "inline"};

}  // namespace

bool FB_PosUnwanted(std::string_view as_Begin, std::string_view as_Ligne, bool ab_Grid) {
    if (lineSkipsEnabled()) {
        const std::uint32_t which = ab_Grid ? kUnwantedOrGrid : kUnwantedOnly;
        if (!as_Begin.empty()) return kUnwantedIndex.anyAfterPrefix(as_Ligne, as_Begin, which);
        return kUnwantedIndex.anyPrefixed(as_Ligne, as_Begin, which);
    }
    if (anyPrefixed(as_Ligne, as_Begin, kUnwantedClasses)) return true;
    return ab_Grid && anyPrefixed(as_Ligne, as_Begin, kGridPartClasses);
}

bool FB_IsField(std::string_view as_Ligne, Revision revision) {
    if (!lineSkipsEnabled()) {
        for (std::string_view p : kFieldClasses) {
            if (as_Ligne.find(p) != std::string_view::npos) return true;
        }
        if (revision == Revision::Earlier) return false;
        for (std::string_view p : kOemFragments) {
            if (find(as_Ligne, p, 0, Case::Ignore) != std::string_view::npos) return true;
        }
        return false;
    }
    if (kFieldIndex.anyPrefixed(as_Ligne, "", kEveryField)) return true;
    if (revision == Revision::Earlier) return false;
    // Each fragment holds "oem" at a known place: only where the line holds
    // "oem" can one of them start.
    for (std::size_t at = find(as_Ligne, "oem", 0, Case::Ignore); at != std::string_view::npos;
         at = find(as_Ligne, "oem", at + 1, Case::Ignore)) {
        for (std::string_view p : kOemFragments) {
            const std::size_t inside = p.find("oem");
            if (at >= inside && equalsIgnoreCase(as_Ligne.substr(at - inside, p.size()), p)) return true;
        }
    }
    return false;
}

bool isDatasetFieldClass(std::string_view typeName) {
    for (std::string_view p : kFieldClasses) {
        if (p.front() != ':' && typeName.find(p) != std::string_view::npos) return true;
    }
    return false;
}

namespace {

// The rest of the header test, on the few lines whose first word starts like
// a header word; kept apart so that the common case stays a short function.
[[gnu::noinline]] int headerColumnFrom(std::string_view line, std::size_t wordStart) {
    // A word is a header word when the line holds it there and no identifier
    // character follows it.
    std::size_t wordEnd = wordStart;
    for (std::string_view w : kBlockHeaderWords) {
        const std::size_t end = wordStart + w.size();
        if (line.compare(wordStart, w.size(), w) == 0 && (end == line.size() || !isIdentifierChar(line[end]))) {
            wordEnd = end;
            break;
        }
    }
    if (wordEnd == wordStart) return 0;
    std::size_t i = skipBlanks(line, wordEnd);
    if (i == wordEnd) return 0;  // the word must be followed by a blank
    const std::size_t nameEnd = skipIdentifier(line, i);
    if (nameEnd == i) return 0;
    i = skipBlanks(line, nameEnd);
    if (i >= line.size() || line[i] != ':') return 0;
    i = skipBlanks(line, i + 1);
    if (!startsIdentifier(line, i)) return 0;
    return static_cast<int>(wordStart) + 1;
}

constexpr std::array<bool, 256> kHeaderWordStarts = [] {
    std::array<bool, 256> starts{};
    for (std::string_view w : kBlockHeaderWords) starts[static_cast<unsigned char>(w[0])] = true;
    return starts;
}();

}  // namespace

int blockHeaderColumn(std::string_view line) {
    // Most lines of a form are properties, whose first word starts with none
    // of the header words' letters.
    const std::size_t wordStart = skipBlanks(line, 0);
    if (wordStart == line.size() || !kHeaderWordStarts[static_cast<unsigned char>(line[wordStart])]) return 0;
    return headerColumnFrom(line, wordStart);
}

std::string_view blockHeaderName(std::string_view line) {
    const int column = blockHeaderColumn(line);
    if (column == 0) return {};
    // The header test has read "word blanks name", the word being one of
    // the header words.
    const auto wordStart = static_cast<std::size_t>(column - 1);
    std::size_t nameStart = wordStart;
    while (nameStart < line.size() && isIdentifierChar(line[nameStart])) ++nameStart;
    nameStart = skipBlanks(line, nameStart);
    return line.substr(nameStart, skipIdentifier(line, nameStart) - nameStart);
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
