#include "migrator/replacement_list.h"

#include <cstdint>
#include <vector>

#include "common/text_ops.h"

namespace porter::migrator {
namespace {

constexpr std::size_t kRows = kReplacementList.size();

unsigned bigram(char a, char b) {
    return static_cast<unsigned>(static_cast<unsigned char>(lowerAscii(a))) << 8 |
           static_cast<unsigned char>(lowerAscii(b));
}

// The rows grouped by the case-folded first two bytes of their old text, so
// that one look-up per text position tells which rows may start there.
struct FirstBytesIndex {
    std::vector<std::uint8_t> bucketOf = std::vector<std::uint8_t>(1u << 16, 0);  // 0: no row
    std::vector<std::vector<std::uint8_t>> buckets{{}};                        // bucket 0 unused
    std::size_t longest = 0;

    FirstBytesIndex() {
        for (std::size_t r = 0; r < kRows; ++r) {
            const std::string_view old = kReplacementList[r].oldText;
            if (old.size() > longest) longest = old.size();
            const unsigned b = bigram(old[0], old[1]);
            if (bucketOf[b] == 0) {
                bucketOf[b] = static_cast<std::uint8_t>(buckets.size());
                buckets.emplace_back();
            }
            buckets[bucketOf[b]].push_back(static_cast<std::uint8_t>(r));
        }
    }
};

const FirstBytesIndex& firstBytesIndex() {
    static const FirstBytesIndex index;
    return index;
}

// Which rows still to come may find their old text in the current text. The
// set may hold rows that no longer match (an earlier row can destroy an
// occurrence), never miss one that does.
class Candidates {
public:
    explicit Candidates(const FirstBytesIndex& index) : index_(index) {}

    bool has(std::size_t row) const { return marked_[row]; }

    // Marks every row after `after` (every row when after is kRows) whose old text
    // starts at a position in [from, to) of text.
    void scan(std::string_view text, std::size_t from, std::size_t to, std::size_t after) {
        if (to + 1 > text.size()) to = text.size() > 0 ? text.size() - 1 : 0;
        for (std::size_t i = from; i < to; ++i) {
            const std::uint8_t k = index_.bucketOf[bigram(text[i], text[i + 1])];
            if (k == 0) continue;
            for (const std::uint8_t r : index_.buckets[k]) {
                if (marked_[r] || (after != kRows && r <= after)) continue;
                const std::string_view old = kReplacementList[r].oldText;
                if (text.size() - i >= old.size() && equalsIgnoreCase(text.substr(i, old.size()), old)) {
                    marked_[r] = true;
                }
            }
        }
    }

private:
    const FirstBytesIndex& index_;
    std::array<bool, kRows> marked_{};
};

// replaceAll, also telling where each new text now starts in the result.
std::size_t replaceEvery(std::string& s, const Substitution& row, std::vector<std::size_t>& placedAt) {
    placedAt.clear();
    std::size_t i = find(s, row.oldText, 0, Case::Ignore);
    if (i == std::string::npos) return 0;
    std::string out;
    out.reserve(s.size());
    std::size_t done = 0;
    while (i != std::string::npos) {
        out.append(s, done, i - done);
        placedAt.push_back(out.size());
        out.append(row.newText);
        done = i + row.oldText.size();
        i = find(s, row.oldText, done, Case::Ignore);
    }
    out.append(s, done, std::string::npos);
    s.swap(out);
    return placedAt.size();
}

// Every row, in order, on a piece of text small enough to stay in the cache.
void applyToPiece(std::string& text, const FirstBytesIndex& index, std::vector<std::size_t>& placedAt) {
    Candidates candidates(index);
    candidates.scan(text, 0, text.size(), kRows);

    // A row that fires can make a later row's old text appear, but only across
    // what it wrote: an occurrence lying wholly in untouched text was there before
    // and is already a candidate. So only the neighbourhood of each new text is
    // searched again.
    const std::size_t reach = index.longest - 1;
    for (std::size_t r = 0; r < kRows; ++r) {
        if (!candidates.has(r)) continue;
        const Substitution& row = kReplacementList[r];
        if (replaceEvery(text, row, placedAt) == 0 || r + 1 == kRows) continue;
        std::size_t scanned = 0;
        for (const std::size_t at : placedAt) {
            const std::size_t from = std::max(scanned, at > reach ? at - reach : 0);
            const std::size_t to = std::min(text.size(), at + row.newText.size() + 1);
            if (from < to) candidates.scan(text, from, to, r);
            scanned = std::max(scanned, to);
        }
    }
}

constexpr bool noRowSpansALine() {
    for (const Substitution& row : kReplacementList) {
        if (row.oldText.find('\n') != std::string_view::npos) return false;
        if (row.newText.find('\n') != std::string_view::npos) return false;
    }
    return true;
}
// No old text holds a line feed and no new text writes one, so no row can match
// across a line end nor move one: the list gives the same result on the whole
// text as on each of its lines, and it can run on pieces cut after line ends.
static_assert(noRowSpansALine());

constexpr std::size_t kPieceSize = 1024;

}  // namespace

void applyReplacementList(std::string& text) {
    const FirstBytesIndex& index = firstBytesIndex();
    std::vector<std::size_t> placedAt;
    if (text.size() <= kPieceSize) {
        applyToPiece(text, index, placedAt);
        return;
    }
    // Row after row over pieces of about a kilobyte instead of 112 passes over
    // the whole text: the piece stays in the cache, and most rows find nothing in
    // a piece and are skipped after one look-up per byte.
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::string piece;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + kPieceSize;
        if (end >= text.size()) {
            end = text.size();
        } else {
            const std::size_t lineEnd = text.find('\n', end);
            end = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        }
        piece.assign(text, start, end - start);
        applyToPiece(piece, index, placedAt);
        out += piece;
        start = end;
    }
    text.swap(out);
}

void applyReplacementListRowByRow(std::string& text) { applySubstitutions(text, kReplacementList); }

}  // namespace porter::migrator
