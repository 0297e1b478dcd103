#pragma once
// An ordered list of substitution rows, each replacing every occurrence of its
// old text, applied to a text with exactly the result of applySubstitutions:
// each row works on what the row before it produced and never rescans what it
// wrote itself.
//
// Instead of one pass over the whole text per row, the text is read once by an
// automaton that recognises every row's old text (ASCII letters of either case)
// at the same time; a row is applied only to the lines of the text where it can
// occur. After a row writes, only the neighbourhood of what it wrote is read
// again, since a later row's old text lying wholly in untouched text was there
// before and is already known.
//
// Every row must replace every occurrence (every whole name, or every name start,
// in the name modes), and a row matched with case must have
// no ASCII letter in its old text (so that the case-folding automaton finds
// exactly its occurrences). No old or new text may hold a line feed: no row can
// then match across a line end nor move one, so the rows give the same result
// on each line alone as on the whole text. At most 128 rows; they are not
// copied and must outlive the automaton (they are constexpr tables).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/substitution.h"

namespace porter {

class SubstitutionAutomaton {
public:
    // A row whose occurrences are not all replaced the plain way: rewrite
    // replaces them itself in text and tells where each text it wrote starts
    // (each at most the row's new text long). Its old text still says where it
    // may apply.
    struct OwnRule {
        std::size_t row;
        void (*rewrite)(std::string& text, std::vector<std::size_t>& placedAt);
    };

    // Throws std::invalid_argument for rows it cannot apply exactly (see above).
    explicit SubstitutionAutomaton(std::span<const Substitution> rows, std::span<const OwnRule> ownRules = {});

    void apply(std::string& text) const;

private:
    class Candidates;
    struct Scratch;
    struct Trie;
    // One bit per row.
    using RowSet = std::array<std::uint64_t, 2>;

    // The steps of the construction, in order.
    void checkRows(std::span<const OwnRule> ownRules);
    std::size_t assignByteClasses();
    Trie buildTrie() const;
    std::vector<std::size_t> completeMoves(Trie& trie) const;
    static void addLineEndState(std::vector<std::size_t>& move, std::size_t classes, std::size_t lineFeedClass);
    void numberStates(const std::vector<RowSet>& ends, const std::vector<std::size_t>& move);

    // Marks, for rows after `after` (every row when after is kEveryRow), those
    // whose old text starts in [from, to) of text; may mark a few more.
    void mark(std::string_view text, std::size_t from, std::size_t to, std::size_t after,
              Candidates& candidates) const;
    void applyToLine(std::string& line, Candidates& candidates, Scratch& scratch) const;

    std::span<const Substitution> rows_;
    std::vector<decltype(OwnRule::rewrite)> ownRule_;  // per row, null for the plain ones
    std::array<std::uint8_t, 256> classOf_{};  // byte -> byte class, letters case folded
    std::uint32_t classes_ = 0;
    // next_[state + class]: the state after reading a byte of that class. A
    // state is numbered by the offset of its first entry.
    std::vector<std::uint32_t> next_;
    // States from firstEvent_ on end some old text; the last one, lineEnd_, ends
    // a line.
    std::uint32_t firstEvent_ = 0;
    std::uint32_t lineEnd_ = 0;
    std::vector<RowSet> ends_;  // per such state: rows whose old text ends there
    std::size_t longest_ = 0;
};

}  // namespace porter
