// The renaming within one line. Every line of every unit and form comes
// here, and nearly none holds an old button class or a property path: each
// table is tried only where the line holds the word every one of its old
// texts holds (the button word, a head word and its dot).

#include "converter/renaming.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/substitution.h"
#include "common/text_ops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace porter::converter {
namespace {

// Every old class ends with this word, in some case.
constexpr std::string_view kButtonWord = "button";

constexpr bool everyButtonClassEndsWithTheWord() {
    for (const ButtonClassRow& row : kButtonClasses) {
        const std::string_view c = row.oldClass;
        if (c.size() < kButtonWord.size()) return false;
        for (std::size_t k = 0; k < kButtonWord.size(); ++k) {
            if (lowerAscii(c[c.size() - kButtonWord.size() + k]) != kButtonWord[k]) return false;
        }
    }
    return true;
}
static_assert(everyButtonClassEndsWithTheWord());

constexpr std::size_t kShortestButtonClass = [] {
    std::size_t shortest = kButtonClasses[0].oldClass.size();
    for (const ButtonClassRow& row : kButtonClasses) shortest = std::min(shortest, row.oldClass.size());
    return shortest;
}();

// Whether the line holds the word, in any case, at `at`.
bool holdsButtonWordAt(std::string_view line, std::size_t at) {
    if (at + 1 >= line.size() || lowerAscii(line[at + 1]) != kButtonWord[1]) return false;
    return equalsIgnoreCase(line.substr(at, kButtonWord.size()), kButtonWord);
}

// Whether old class k, in any case, ends at `end`.
bool oldButtonClassEndsAt(std::string_view line, std::size_t k, std::size_t end) {
    const std::string_view oldClass = kButtonClasses[k].oldClass;
    return end >= oldClass.size() &&
           equalsIgnoreCase(line.substr(end - oldClass.size(), oldClass.size()), oldClass);
}

// Calls visit(at) for each place where the line holds the word in any case,
// until it returns true; tells whether it did. Every old class ends with the
// word, so the classes are looked for at these places only. The word's first
// letter is looked for in both cases at once, sixteen bytes at a time where
// the processor allows: setting bit 0x20 makes both cases of the letter, and
// only them, equal to its lower case. Most lines that hold the letter hold no
// class ("Label1", "begin", "procedure TForm1.Button1Click").
template <typename Visit>
bool anyButtonWord(std::string_view line, Visit visit) {
    constexpr char kFirst = kButtonWord[0];
    static_assert(kFirst >= 'a' && kFirst <= 'z');
    const std::size_t size = line.size();
    if (size < kShortestButtonClass) return false;  // a quarter of all lines
    const char* data = line.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i letter = _mm_set1_epi8(kFirst);
    // Blocks of sixteen; the last one moved back to end with the line,
    // keeping only the places not yet seen.
    const auto block = [&](std::size_t at, unsigned keep) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        auto places = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, fold), letter)));
        for (places &= keep; places != 0; places &= places - 1) {
            const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(places));
            if (holdsButtonWordAt(line, place) && visit(place)) return true;
        }
        return false;
    };
    if (size >= 16) {
        for (; i + 16 <= size; i += 16) {
            if (block(i, 0xFFFFu)) return true;
        }
        return i < size && block(size - 16, (0xFFFFu << (16 - (size - i))) & 0xFFFFu);
    }
#endif
    for (; i < size; ++i) {
        if (lowerAscii(data[i]) == kFirst && holdsButtonWordAt(line, i) && visit(i)) return true;
    }
    return false;
}

// Whether the line holds an old class in any case, the only text the button
// rows can replace.
bool holdsOldButtonClass(std::string_view line) {
    return anyButtonWord(line, [line](std::size_t at) {
        for (std::size_t k = 0; k < kButtonClasses.size(); ++k) {
            if (oldButtonClassEndsAt(line, k, at + kButtonWord.size())) return true;
        }
        return false;
    });
}

using ButtonClassPlaces = std::array<std::size_t, kButtonClasses.size()>;

// Where each old class first stands in the line, in any case (npos where it
// is absent).
ButtonClassPlaces firstOldButtonClasses(std::string_view line) {
    ButtonClassPlaces first;
    first.fill(std::string_view::npos);
    anyButtonWord(line, [line, &first](std::size_t at) {
        const std::size_t end = at + kButtonWord.size();
        for (std::size_t k = 0; k < kButtonClasses.size(); ++k) {
            if (oldButtonClassEndsAt(line, k, end))
                first[k] = std::min(first[k], end - kButtonClasses[k].oldClass.size());
        }
        return false;
    });
    return first;
}

// Every path starts with one of these words and a dot.
constexpr std::array<std::string_view, 3> kPathHeads = {"DataBinding", "Style", "Properties"};

// The head of each path row, as an index into kPathHeads.
constexpr auto kHeadOfPath = [] {
    std::array<std::size_t, kPropertyPaths.size()> heads{};
    for (std::size_t r = 0; r < kPropertyPaths.size(); ++r) {
        const std::string_view path = kPropertyPaths[r].oldText;
        heads[r] = kPathHeads.size();
        for (std::size_t h = 0; h < kPathHeads.size(); ++h) {
            const std::string_view head = kPathHeads[h];
            if (path.size() > head.size() && path.starts_with(head) && path[head.size()] == '.') heads[r] = h;
        }
        if (heads[r] == kPathHeads.size()) throw "a path row without a head word and its dot";
        // Rows are found in a line by their exact text.
        const ReplaceMode mode = kPropertyPaths[r].mode;
        if (mode != ReplaceMode::First && mode != ReplaceMode::Every) throw "a path row that ignores case";
    }
    return heads;
}();
static_assert(kPropertyPaths.size() <= 32, "the rows found in a line are a 32-bit set");
constexpr std::string_view kFormStateHead = "SauvePos";
static_assert(kFormStateProperties[0].oldText.starts_with(kFormStateHead) &&
              kFormStateProperties[1].oldText.starts_with(kFormStateHead));

bool rowMatches(const ButtonKindRow& row, std::string_view lower) {
    for (std::string_view f : row.fragments) {
        if (!f.empty() && lower.find(f) != std::string_view::npos) return true;
    }
    return false;
}

// A row whose fragments the line does not hold, and a row that finds no old
// class, leave the line as it was: a line without an old class is left at
// once.
void replaceButtonKinds(std::string& line) {
    if (!holdsOldButtonClass(line)) return;
    std::string lower = lowerAscii(line);
    for (const ButtonKindRow& row : kButtonKinds) {
        if (!rowMatches(row, lower)) continue;
        const std::string before = line;
        P_ReplaceButton(line, row.kind);
        if (line == before) continue;
        // Once the line holds no old class, the rows left can change nothing.
        if (!holdsOldButtonClass(line)) return;
        lower = lowerAscii(line);
    }
}

}  // namespace

void P_ReplaceButton(std::string& as_Ligne, std::string_view as_ReplaceEnd) {
    // Each class's first place, any case, is where a case-blind search would
    // find it; a replacement moves the places after it and may even make a
    // class (from as_ReplaceEnd), so they are found again after each one.
    ButtonClassPlaces first = firstOldButtonClasses(as_Ligne);
    for (std::size_t k = 0; k < kButtonClasses.size(); ++k) {
        if (first[k] == std::string_view::npos) continue;
        std::string newClass(kButtonClasses[k].newPrefix);
        newClass += as_ReplaceEnd;
        as_Ligne.replace(first[k], kButtonClasses[k].oldClass.size(), newClass);
        first = firstOldButtonClasses(as_Ligne);
    }
}

namespace {

// Whether head word h stands right before the dot at `dot`.
bool headBeforeDot(std::string_view line, std::size_t dot, std::size_t h) {
    const std::string_view head = kPathHeads[h];
    // The last letter first: it rules out nearly every dot at once.
    return dot >= head.size() && line[dot - 1] == head.back() &&
           line.compare(dot - head.size(), head.size(), head) == 0;
}

// Whether the line holds a dot right after a head word: an old text starts
// with its head word and a dot, and most lines with a dot hold no path at all
// ("Query1.Open", "Font.Name").
bool holdsPathHead(std::string_view line) {
    for (std::size_t dot = line.find('.'); dot != std::string_view::npos; dot = line.find('.', dot + 1)) {
        for (std::size_t h = 0; h < kPathHeads.size(); ++h) {
            if (headBeforeDot(line, dot, h)) return true;
        }
    }
    return false;
}

// The path rows whose old text the line holds (bit r: kPropertyPaths[r]),
// looked for where a dot follows their head word.
std::uint32_t pathsIn(std::string_view line) {
    std::uint32_t found = 0;
    for (std::size_t dot = line.find('.'); dot != std::string_view::npos; dot = line.find('.', dot + 1)) {
        for (std::size_t h = 0; h < kPathHeads.size(); ++h) {
            if (!headBeforeDot(line, dot, h)) continue;
            const std::size_t start = dot - kPathHeads[h].size();
            for (std::size_t r = 0; r < kPropertyPaths.size(); ++r) {
                const std::string_view path = kPropertyPaths[r].oldText;
                if (kHeadOfPath[r] == h && line.compare(start, path.size(), path) == 0) found |= std::uint32_t{1} << r;
            }
        }
    }
    return found;
}

// A row that finds nothing leaves the line as it was: only the rows whose old
// text the line holds run, in their order, and the line is looked at again
// after each one that changes it.
void flattenPropertyPaths(std::string& line) {
    if (!holdsPathHead(line)) return;
    std::uint32_t found = pathsIn(line);
    for (std::size_t r = 0; r < kPropertyPaths.size() && (found >> r) != 0; ++r) {
        if (((found >> r) & 1) != 0 && applySubstitution(line, kPropertyPaths[r])) found = pathsIn(line);
    }
}

}  // namespace

void renameLine(std::string& line, Revision revision, bool report) {
    if (revision == Revision::Earlier) {
        if (std::string_view(line).find(kFormStateHead) == std::string_view::npos) return;
        applySubstitutions(line, kFormStateProperties);
        return;
    }
    replaceButtonKinds(line);
    flattenPropertyPaths(line);
    if (report) applySubstitutions(line, kReportProperties);
}

void renameEveryLine(const RuleContext& context, Host& host, TStringList& lines) {
    // One buffer for every line, and only a changed line is stored back: most
    // lines hold neither property.
    std::string line;
    for (int i = 0; i < lines.count(); ++i) {
        host.processMessages();
        const std::string& current = lines.get(i);
        line.assign(current);
        context.renameLine(line);
        if (line != current) lines.put(i, line);
    }
}

}  // namespace porter::converter
