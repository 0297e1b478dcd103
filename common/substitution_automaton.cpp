#include "common/substitution_automaton.h"

#include <algorithm>
#include <stdexcept>

#include "common/chars.h"
#include "common/text_ops.h"

namespace porter {

class SubstitutionAutomaton::Candidates {
public:
    static constexpr std::size_t kEveryRow = 128;

    bool any() const { return (bits_[0] | bits_[1]) != 0; }
    void clear() { bits_ = {}; }

    // Adds the rows of `rows` that come after `after` (all of them when after is
    // kEveryRow).
    void add(const RowSet& rows, std::size_t after) {
        if (after == kEveryRow) {
            bits_[0] |= rows[0];
            bits_[1] |= rows[1];
            return;
        }
        const std::size_t first = after + 1;
        bits_[0] |= first >= 64 ? 0 : rows[0] & (~std::uint64_t{0} << first);
        bits_[1] |= first <= 64 ? rows[1] : first >= 128 ? 0 : rows[1] & (~std::uint64_t{0} << (first - 64));
    }

    // The first row marked at or after `row`, or kEveryRow when none is.
    std::size_t next(std::size_t row) const {
        for (std::size_t word = row / 64; word < 2; ++word) {
            std::uint64_t bits = bits_[word];
            if (word == row / 64) bits &= ~std::uint64_t{0} << (row % 64);
            if (bits != 0) return word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
        }
        return kEveryRow;
    }

private:
    RowSet bits_{};
};

struct SubstitutionAutomaton::Scratch {
    std::string out;
    std::string line;
    std::vector<std::size_t> placedAt;
};

// The old texts spelled out by byte class: node 0 is the root, child[node *
// classes + class] the node reached by one more byte (-1 for none yet), and
// ends[node] the rows whose old text is spelled by the path to the node.
struct SubstitutionAutomaton::Trie {
    std::vector<int> child;
    std::vector<RowSet> ends;
};

namespace {

// replaceAll, also telling where each new text now starts in the result. The
// result is built in out, whose buffer then keeps the old text for the next call.
void replaceEvery(std::string& s, const Substitution& row, std::vector<std::size_t>& placedAt, std::string& out) {
    const Case c = row.mode == ReplaceMode::Every ? Case::Sensitive : Case::Ignore;
    std::size_t i = find(s, row.oldText, 0, c);
    while (i != std::string::npos && !takesOccurrence(s, i, row)) i = find(s, row.oldText, i + 1, c);
    if (i == std::string::npos) return;
    out.clear();
    out.reserve(s.size() + s.size() / 4);
    std::size_t done = 0;
    while (i != std::string::npos) {
        out.append(s, done, i - done);
        placedAt.push_back(out.size());
        out.append(row.newText);
        done = i + row.oldText.size();
        i = find(s, row.oldText, done, c);
        while (i != std::string::npos && !takesOccurrence(s, i, row)) i = find(s, row.oldText, i + 1, c);
    }
    out.append(s, done, std::string::npos);
    s.swap(out);
}

}  // namespace

SubstitutionAutomaton::SubstitutionAutomaton(std::span<const Substitution> rows, std::span<const OwnRule> ownRules)
    : rows_(rows), ownRule_(rows.size(), nullptr) {
    checkRows(ownRules);
    const std::size_t lineFeedClass = assignByteClasses();
    Trie trie = buildTrie();
    std::vector<std::size_t> move = completeMoves(trie);
    addLineEndState(move, classes_, lineFeedClass);
    numberStates(trie.ends, move);
}

void SubstitutionAutomaton::checkRows(std::span<const OwnRule> ownRules) {
    if (rows_.size() > Candidates::kEveryRow) throw std::invalid_argument("too many rows for one automaton");
    for (const OwnRule& own : ownRules) ownRule_.at(own.row) = own.rewrite;
    for (const Substitution& row : rows_) {
        const bool withCase = row.mode == ReplaceMode::Every;
        const bool ignoringCase = row.mode == ReplaceMode::EveryIgnoreCase || row.mode == ReplaceMode::EveryName ||
                                  row.mode == ReplaceMode::EveryNameStart;
        if (row.oldText.empty() || (!withCase && !ignoringCase) ||
            (withCase && std::any_of(row.oldText.begin(), row.oldText.end(), isAsciiLetter)) ||
            row.oldText.find('\n') != std::string_view::npos || row.newText.find('\n') != std::string_view::npos) {
            throw std::invalid_argument("a row the automaton cannot apply exactly");
        }
        longest_ = std::max(longest_, row.oldText.size());
    }
}

std::size_t SubstitutionAutomaton::assignByteClasses() {
    // One class per byte of some old text (a letter's two cases sharing one),
    // class 0 for the bytes no old text holds.
    classes_ = 1;
    for (const Substitution& row : rows_) {
        for (const char c : row.oldText) {
            const auto lower = static_cast<unsigned char>(lowerAscii(c));
            if (classOf_[lower] != 0) continue;
            classOf_[lower] = static_cast<std::uint8_t>(classes_);
            classOf_[static_cast<unsigned char>(upperAscii(c))] = static_cast<std::uint8_t>(classes_);
            ++classes_;
        }
    }
    // The line feed has a class of its own, leading to a state of its own: the
    // pass over a text sees each line end at no cost.
    const std::size_t lineFeedClass = classes_++;
    classOf_[static_cast<unsigned char>('\n')] = static_cast<std::uint8_t>(lineFeedClass);
    return lineFeedClass;
}

SubstitutionAutomaton::Trie SubstitutionAutomaton::buildTrie() const {
    const std::size_t k = classes_;
    Trie trie{std::vector<int>(k, -1), std::vector<RowSet>(1)};
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        std::size_t node = 0;
        for (const char c : rows_[r].oldText) {
            const std::size_t cls = classOf_[static_cast<unsigned char>(c)];
            if (trie.child[node * k + cls] < 0) {
                trie.child[node * k + cls] = static_cast<int>(trie.ends.size());
                trie.ends.push_back({});
                trie.child.resize(trie.ends.size() * k, -1);
            }
            node = static_cast<std::size_t>(trie.child[node * k + cls]);
        }
        trie.ends[node][r / 64] |= std::uint64_t{1} << (r % 64);
    }
    return trie;
}

std::vector<std::size_t> SubstitutionAutomaton::completeMoves(Trie& trie) const {
    // The usual failure links, breadth first: every missing move is resolved
    // through them, and each node comes to end the old texts that are suffixes
    // of what it has read.
    const std::size_t k = classes_;
    const std::size_t nodes = trie.ends.size();
    std::vector<std::size_t> move(nodes * k, 0);
    std::vector<std::size_t> fail(nodes, 0);
    std::vector<std::size_t> order{0};
    for (std::size_t at = 0; at < order.size(); ++at) {
        const std::size_t u = order[at];
        for (std::size_t cls = 0; cls < k; ++cls) {
            const int v = trie.child[u * k + cls];
            if (v < 0) {
                move[u * k + cls] = u == 0 ? 0 : move[fail[u] * k + cls];
                continue;
            }
            const auto w = static_cast<std::size_t>(v);
            fail[w] = u == 0 ? 0 : move[fail[u] * k + cls];
            trie.ends[w][0] |= trie.ends[fail[w]][0];
            trie.ends[w][1] |= trie.ends[fail[w]][1];
            move[u * k + cls] = w;
            order.push_back(w);
        }
    }
    return move;
}

void SubstitutionAutomaton::addLineEndState(std::vector<std::size_t>& move, std::size_t classes,
                                            std::size_t lineFeedClass) {
    // A state after every node, moving on as the root does; every state goes
    // there on a line feed.
    const std::size_t lineEnd = move.size() / classes;
    move.resize((lineEnd + 1) * classes);
    std::copy_n(move.begin(), classes, move.begin() + static_cast<std::ptrdiff_t>(lineEnd * classes));
    for (std::size_t n = 0; n <= lineEnd; ++n) move[n * classes + lineFeedClass] = lineEnd;
}

void SubstitutionAutomaton::numberStates(const std::vector<RowSet>& ends, const std::vector<std::size_t>& move) {
    // Renumbered so that the nodes ending some old text come last, and the
    // line-end state after them: one comparison per byte tells whether anything
    // happened there.
    const std::size_t k = classes_;
    const std::size_t nodes = ends.size();
    const std::size_t lineEnd = nodes;
    std::vector<std::uint32_t> number(nodes + 1);
    std::uint32_t next = 0;
    for (const bool ending : {false, true}) {
        if (ending) firstEvent_ = next * static_cast<std::uint32_t>(k);
        for (std::size_t n = 0; n < nodes; ++n) {
            if (((ends[n][0] | ends[n][1]) != 0) != ending) continue;
            number[n] = next++;
            if (ending) ends_.push_back(ends[n]);
        }
    }
    number[lineEnd] = next;
    lineEnd_ = next * static_cast<std::uint32_t>(k);
    ends_.push_back({});
    next_.resize((nodes + 1) * k);
    for (std::size_t n = 0; n <= lineEnd; ++n) {
        for (std::size_t cls = 0; cls < k; ++cls) {
            next_[number[n] * k + cls] = number[move[n * k + cls]] * static_cast<std::uint32_t>(k);
        }
    }
}

void SubstitutionAutomaton::mark(std::string_view text, std::size_t from, std::size_t to, std::size_t after,
                       Candidates& candidates) const {
    // An old text starting before `to` ends before to + longest - 1.
    const std::size_t end = std::min(text.size(), to + longest_ - 1);
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::uint8_t* const classOf = classOf_.data();
    const std::uint32_t* const next = next_.data();
    const std::size_t firstEvent = firstEvent_;
    std::size_t state = 0;
    for (std::size_t i = from; i < end; ++i) {
        state = next[state + classOf[bytes[i]]];
        if (state >= firstEvent) [[unlikely]] candidates.add(ends_[(state - firstEvent) / classes_], after);
    }
}

void SubstitutionAutomaton::applyToLine(std::string& line, Candidates& candidates, Scratch& scratch) const {
    // A row that writes can make a later row's old text appear, but only across
    // what it wrote: an occurrence lying wholly in untouched text was there
    // before and is already a candidate. So only the neighbourhood of each new
    // text is read again.
    const std::size_t reach = longest_ - 1;
    const std::size_t count = rows_.size();
    for (std::size_t r = candidates.next(0); r < count; r = candidates.next(r + 1)) {
        const Substitution& row = rows_[r];
        std::vector<std::size_t>& placedAt = scratch.placedAt;
        placedAt.clear();
        if (ownRule_[r] != nullptr) {
            ownRule_[r](line, placedAt);
        } else {
            replaceEvery(line, row, placedAt, scratch.out);
        }
        if (placedAt.empty() || r + 1 == count) continue;
        // The starts to examine, [at - reach, at + new text + 1) for each new
        // text, merged where they overlap.
        std::size_t from = 0;
        std::size_t to = 0;
        for (const std::size_t at : placedAt) {
            const std::size_t low = at > reach ? at - reach : 0;
            const std::size_t high = at + row.newText.size() + 1;
            if (to != 0 && low <= to) {
                to = std::max(to, high);
                continue;
            }
            if (to != 0) mark(line, from, to, r, candidates);
            from = low;
            to = high;
        }
        mark(line, from, to, r, candidates);
    }
}

void SubstitutionAutomaton::apply(std::string& text) const {
    // One pass over the text. At the end of a line where some row may occur, the
    // rows are applied to that line alone: a row is searched for only where it
    // may be, and a line where no row can occur is not even copied.
    Candidates candidates;
    Scratch scratch;
    std::string out;
    bool changed = false;
    std::size_t copied = 0;     // the text before this is in out (when changed)
    std::size_t lineStart = 0;
    const auto rewriteLine = [&](std::size_t end) {
        if (!changed) {
            out.reserve(text.size() + text.size() / 16);
            changed = true;
        }
        out.append(text, copied, lineStart - copied);
        scratch.line.assign(text, lineStart, end - lineStart);
        applyToLine(scratch.line, candidates, scratch);
        out += scratch.line;
        copied = end;
        candidates.clear();
    };
    // Locals, so that the loop keeps them in registers.
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = bytes + text.size();
    const std::uint8_t* const classOf = classOf_.data();
    const std::uint32_t* const next = next_.data();
    const std::size_t firstEvent = firstEvent_;
    const auto event = [&](std::size_t state, const unsigned char* at) {
        if (state != lineEnd_) {
            candidates.add(ends_[(state - firstEvent_) / classes_], Candidates::kEveryRow);
            return;
        }
        const auto lineEnd = static_cast<std::size_t>(at - bytes) + 1;
        if (candidates.any()) rewriteLine(lineEnd);
        lineStart = lineEnd;
    };
    std::size_t state = 0;
    const unsigned char* at = bytes;
    // Four bytes per round: one end test for four moves.
    for (; end - at >= 4; at += 4) {
        state = next[state + classOf[at[0]]];
        if (state >= firstEvent) [[unlikely]] event(state, at);
        state = next[state + classOf[at[1]]];
        if (state >= firstEvent) [[unlikely]] event(state, at + 1);
        state = next[state + classOf[at[2]]];
        if (state >= firstEvent) [[unlikely]] event(state, at + 2);
        state = next[state + classOf[at[3]]];
        if (state >= firstEvent) [[unlikely]] event(state, at + 3);
    }
    for (; at != end; ++at) {
        state = next[state + classOf[*at]];
        if (state >= firstEvent) [[unlikely]] event(state, at);
    }
    if (candidates.any()) rewriteLine(text.size());
    if (!changed) return;
    out.append(text, copied, std::string::npos);
    text.swap(out);
}

}  // namespace porter
