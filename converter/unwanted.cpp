// The line tests of unwanted components and dataset fields, and the removal
// of blocks. The tests run on every line of every unit and form, so they look
// at few places of a line: see TPairIndex.

#include "converter/unwanted.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/errors.h"
#include "common/form_lines.h"
#include "common/text_ops.h"

namespace porter::converter {
namespace {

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

}  // namespace

bool FB_PosUnwanted(std::string_view as_Begin, std::string_view as_Ligne, bool ab_Grid) {
    const std::uint32_t which = ab_Grid ? kUnwantedOrGrid : kUnwantedOnly;
    if (!as_Begin.empty()) return kUnwantedIndex.anyAfterPrefix(as_Ligne, as_Begin, which);
    return kUnwantedIndex.anyPrefixed(as_Ligne, as_Begin, which);
}

bool FB_IsField(std::string_view as_Ligne, Revision revision) {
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

void deleteBlock(TStringList& ast_Lignes, int ai_Pos1, int ai_PosEnd) {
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

void removeFieldBlocks(const RuleContext& context, Host& host, TStringList& ast_Lignes) {
    int li_Pos1 = -1;
    while (li_Pos1 < ast_Lignes.count() - 1) {
        ++li_Pos1;
        host.processMessages();
        const std::string& ls_Ligne = ast_Lignes.get(li_Pos1);
        if (!context.lineRules->isField(ls_Ligne, context.revision)) continue;
        // Only a header opens a block; an OEM call on a property line, say,
        // has no block to remove and stays.
        const int column = blockHeaderColumn(ls_Ligne);
        if (column == 0) continue;
        deleteBlock(ast_Lignes, li_Pos1, column);
        --li_Pos1;  // the line that moved up is examined next
    }
}

}  // namespace porter::converter
