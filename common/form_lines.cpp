#include "common/form_lines.h"

#include <array>
#include <string_view>

#include "common/chars.h"

namespace porter {
namespace {

constexpr std::array<std::string_view, 3> kBlockHeaderWords = {"object", "inherited", "inline"};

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
    if (i >= line.size() || !isIdentifierStart(line[i])) return 0;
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

}  // namespace porter
