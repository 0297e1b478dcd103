#include "migrator/replacement_list.h"

#include <algorithm>
#include <stdexcept>

#include "common/text_ops.h"

namespace porter::migrator {

class OrderedRows::Candidates {
public:
    static constexpr std::size_t kEveryRow = 128;

    bool any() const { return (bits_[0] | bits_[1]) != 0; }
    void clear() { bits_ = {}; }

    // Adds the rows of `rows` that come after `after` (all of them when after is
    // kEveryRow).
    void add(const std::array<std::uint64_t, 2>& rows, std::size_t after) {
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
    std::array<std::uint64_t, 2> bits_{};
};

struct OrderedRows::Scratch {
    std::string out;
    std::string piece;
    std::vector<std::size_t> placedAt;
};

namespace {

bool isLetter(char c) { return lowerAscii(c) != upperAscii(c); }

// replaceAll, also telling where each new text now starts in the result. The
// result is built in out, whose buffer then keeps the old text for the next call.
void replaceEvery(std::string& s, const Substitution& row, std::vector<std::size_t>& placedAt, std::string& out) {
    const Case c = row.mode == ReplaceMode::Every ? Case::Sensitive : Case::Ignore;
    std::size_t i = find(s, row.oldText, 0, c);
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
    }
    out.append(s, done, std::string::npos);
    s.swap(out);
}

constexpr std::size_t kPieceSize = 1024;

}  // namespace

OrderedRows::OrderedRows(std::span<const Substitution> rows, std::span<const OwnRule> ownRules)
    : rows_(rows), ownRule_(rows.size(), nullptr) {
    if (rows.size() > Candidates::kEveryRow) throw std::invalid_argument("too many rows for one automaton");
    for (const OwnRule& own : ownRules) ownRule_.at(own.row) = own.rewrite;
    for (const Substitution& row : rows) {
        const bool withCase = row.mode == ReplaceMode::Every;
        if (row.oldText.empty() || (!withCase && row.mode != ReplaceMode::EveryIgnoreCase) ||
            (withCase && std::any_of(row.oldText.begin(), row.oldText.end(), isLetter)) ||
            row.oldText.find('\n') != std::string_view::npos || row.newText.find('\n') != std::string_view::npos) {
            throw std::invalid_argument("a row the automaton cannot apply exactly");
        }
        longest_ = std::max(longest_, row.oldText.size());
    }

    // Byte classes: one per byte of some old text (a letter's two cases sharing
    // one), class 0 for the bytes no old text holds.
    classes_ = 1;
    for (const Substitution& row : rows) {
        for (const char c : row.oldText) {
            const auto lower = static_cast<unsigned char>(lowerAscii(c));
            if (classOf_[lower] != 0) continue;
            classOf_[lower] = static_cast<std::uint8_t>(classes_);
            classOf_[static_cast<unsigned char>(upperAscii(c))] = static_cast<std::uint8_t>(classes_);
            ++classes_;
        }
    }

    // The trie of the old texts, then the automaton: the usual failure links,
    // every missing move resolved through them, and each node ending the old texts
    // that are suffixes of what it has read.
    const std::size_t k = classes_;
    std::vector<int> child(k, -1);
    std::vector<std::array<std::uint64_t, 2>> ends(1);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::size_t node = 0;
        for (const char c : rows[r].oldText) {
            const std::size_t cls = classOf_[static_cast<unsigned char>(c)];
            if (child[node * k + cls] < 0) {
                child[node * k + cls] = static_cast<int>(ends.size());
                ends.push_back({});
                child.resize(ends.size() * k, -1);
            }
            node = static_cast<std::size_t>(child[node * k + cls]);
        }
        ends[node][r / 64] |= std::uint64_t{1} << (r % 64);
    }
    const std::size_t nodes = ends.size();
    std::vector<std::size_t> move(nodes * k, 0);
    std::vector<std::size_t> fail(nodes, 0);
    std::vector<std::size_t> order{0};
    for (std::size_t at = 0; at < order.size(); ++at) {
        const std::size_t u = order[at];
        for (std::size_t cls = 0; cls < k; ++cls) {
            const int v = child[u * k + cls];
            if (v < 0) {
                move[u * k + cls] = u == 0 ? 0 : move[fail[u] * k + cls];
                continue;
            }
            const auto w = static_cast<std::size_t>(v);
            fail[w] = u == 0 ? 0 : move[fail[u] * k + cls];
            ends[w][0] |= ends[fail[w]][0];
            ends[w][1] |= ends[fail[w]][1];
            move[u * k + cls] = w;
            order.push_back(w);
        }
    }

    // Renumbered so that the nodes ending some old text come last: one
    // comparison per byte tells whether anything ended there.
    std::vector<std::uint32_t> number(nodes);
    std::uint32_t next = 0;
    for (const bool ending : {false, true}) {
        if (ending) firstEnding_ = next * static_cast<std::uint32_t>(k);
        for (std::size_t n = 0; n < nodes; ++n) {
            if (((ends[n][0] | ends[n][1]) != 0) != ending) continue;
            number[n] = next++;
            if (ending) ends_.push_back(ends[n]);
        }
    }
    next_.resize(nodes * k);
    for (std::size_t n = 0; n < nodes; ++n) {
        for (std::size_t cls = 0; cls < k; ++cls) {
            next_[number[n] * k + cls] = number[move[n * k + cls]] * static_cast<std::uint32_t>(k);
        }
    }
}

void OrderedRows::mark(std::string_view text, std::size_t from, std::size_t to, std::size_t after,
                       Candidates& candidates) const {
    // An old text starting before `to` ends before to + longest - 1.
    const std::size_t end = std::min(text.size(), to + longest_ - 1);
    const std::uint32_t* const next = next_.data();
    std::uint32_t state = 0;
    for (std::size_t i = from; i < end; ++i) {
        state = next[state + classOf_[static_cast<unsigned char>(text[i])]];
        if (state >= firstEnding_) candidates.add(ends_[(state - firstEnding_) / classes_], after);
    }
}

void OrderedRows::applyToPiece(std::string& piece, Candidates& candidates, Scratch& scratch) const {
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
            ownRule_[r](piece, placedAt);
        } else {
            replaceEvery(piece, row, placedAt, scratch.out);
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
            if (to != 0) mark(piece, from, to, r, candidates);
            from = low;
            to = high;
        }
        mark(piece, from, to, r, candidates);
    }
}

void OrderedRows::apply(std::string& text) const {
    Candidates candidates;
    Scratch scratch;
    if (text.size() <= kPieceSize) {
        mark(text, 0, text.size(), Candidates::kEveryRow, candidates);
        if (candidates.any()) applyToPiece(text, candidates, scratch);
        return;
    }
    // Row after row over pieces of about a kilobyte instead of one pass per row
    // over the whole text: the piece stays in the cache, and a piece where no
    // row can occur is not even copied.
    std::string out;
    bool changed = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + kPieceSize;
        if (end >= text.size()) {
            end = text.size();
        } else {
            const std::size_t lineEnd = text.find('\n', end);
            end = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        }
        const std::string_view source = std::string_view(text).substr(start, end - start);
        candidates.clear();
        mark(source, 0, source.size(), Candidates::kEveryRow, candidates);
        if (candidates.any()) {
            if (!changed) {
                out.reserve(text.size() + text.size() / 16);
                out.append(text, 0, start);
                changed = true;
            }
            scratch.piece.assign(source);
            applyToPiece(scratch.piece, candidates, scratch);
            out += scratch.piece;
        } else if (changed) {
            out += source;
        }
        start = end;
    }
    if (changed) text.swap(out);
}

void applyReplacementList(std::string& text) {
    static const OrderedRows list(kReplacementList);
    list.apply(text);
}

void applyReplacementListRowByRow(std::string& text) { applySubstitutions(text, kReplacementList); }

}  // namespace porter::migrator
