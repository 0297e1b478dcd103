/*
 * Stores the lines of a text in one vector of slots: those before gapStart_, then free slots, then
 * those from gapEnd_ on. An insert or erase checks its index, brings the gap there, then fills the
 * gap from its front or widens it over the lines behind it. Each such edit is also noted in
 * edits_, which sourceIndex walks backwards to find where a line stood at the last fill. Filling
 * or clearing the list resets the slots, the gap and that record together.
 */
#include "line_list.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "errors.h"
#include "file_io.h"

namespace porter {

TStringList::TStringList(std::vector<std::string> lines) : slots_(std::move(lines)) {
    gapStart_ = gapEnd_ = slots_.size();
}

void TStringList::throwIndexError(int index) { throw ListIndexError(index); }

// Leaves the gap starting at index with its length unchanged. With the gap on slots 5 to 7 and
// index 2, the lines in slots 2 to 4 move to 5 to 7 and the gap becomes slots 2 to 4. Source and
// target may overlap, so lines going up are moved last first and lines going down first to last.
void TStringList::moveGapTo(std::size_t index) {
    if (gapLength() == 0) {
        // An empty gap can stand anywhere; moving lines onto themselves would empty them.
        gapStart_ = gapEnd_ = index;
        return;
    }
    if (index < gapStart_) {
        // Lines [index, gapStart) move to the end of the gap.
        std::move_backward(slots_.begin() + static_cast<std::ptrdiff_t>(index),
                           slots_.begin() + static_cast<std::ptrdiff_t>(gapStart_),
                           slots_.begin() + static_cast<std::ptrdiff_t>(gapEnd_));
        const std::size_t n = gapStart_ - index;
        gapStart_ = index;
        gapEnd_ -= n;
    } else if (index > gapStart_) {
        const std::size_t n = index - gapStart_;
        std::move(slots_.begin() + static_cast<std::ptrdiff_t>(gapEnd_),
                  slots_.begin() + static_cast<std::ptrdiff_t>(gapEnd_ + n),
                  slots_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
        gapStart_ += n;
        gapEnd_ += n;
    }
}

void TStringList::ensureGap(std::size_t n) {
    if (gapLength() >= n) return;
    const std::size_t used = slots_.size() - gapLength();
    // Growing by at least half the lines in use keeps repeated single inserts from reallocating
    // each time: 100 lines get 50 free slots.
    const std::size_t newGap = std::max<std::size_t>({n, used / 2, 16});
    const std::size_t tail = slots_.size() - gapEnd_;
    std::vector<std::string> grown(used + newGap);
    std::move(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(gapStart_), grown.begin());
    std::move(slots_.begin() + static_cast<std::ptrdiff_t>(gapEnd_), slots_.end(),
              grown.end() - static_cast<std::ptrdiff_t>(tail));
    slots_.swap(grown);
    // gapStart_ stays valid because the front lines keep their slots; only the end of the gap
    // shifts. With 100 lines and the gap at 40, the tail is 60, the vector has 150 slots and
    // gapEnd_ becomes 90.
    gapEnd_ = slots_.size() - tail;
}

void TStringList::insert(int index, std::string line) {
    if (index < 0 || index > count()) throw ListIndexError(index);
    // Must come before ensureGap, which enlarges the gap where it stands and does not place it.
    moveGapTo(static_cast<std::size_t>(index));
    ensureGap(1);
    slots_[gapStart_++] = std::move(line);
    edits_.push_back({index, 1});
}

void TStringList::insertRange(int index, std::vector<std::string> lines) {
    if (index < 0 || index > count()) throw ListIndexError(index);
    moveGapTo(static_cast<std::size_t>(index));
    ensureGap(lines.size());
    for (auto& l : lines) slots_[gapStart_++] = std::move(l);
    if (!lines.empty()) edits_.push_back({index, static_cast<int>(lines.size())});
}

void TStringList::eraseRange(int index, int n) {
    if (n <= 0) return;
    if (index < 0 || index >= count()) throw ListIndexError(index);
    if (n > count() - index) throw ListIndexError(index + n - 1);
    moveGapTo(static_cast<std::size_t>(index));
    for (std::size_t i = gapEnd_; i < gapEnd_ + static_cast<std::size_t>(n); ++i) {
        // The swap frees the line's buffer now; otherwise the text would stay in memory inside the
        // gap until its slot was reused.
        std::string().swap(slots_[i]);
    }
    gapEnd_ += static_cast<std::size_t>(n);
    edits_.push_back({index, -n});
}

void TStringList::clear() {
    slots_.clear();
    gapStart_ = gapEnd_ = 0;
    edits_.clear();
}

int TStringList::sourceIndex(int index) const {
    // Newest edit first, since each recorded index counts lines as they stood when that edit was
    // made. After inserting 2 lines at 3, index 6 goes back to 4 and index 4 to 3; after erasing 2
    // lines at 3, index 3 goes back to 5.
    for (auto edit = edits_.rbegin(); edit != edits_.rend(); ++edit) {
        if (index < edit->index) continue;
        if (edit->count < 0) {
            index -= edit->count;
        } else if (index < edit->index + edit->count) {
            index = edit->index;  // an inserted line: where it went in
        } else {
            index -= edit->count;
        }
    }
    return index;
}

std::string TStringList::text() const {
    std::size_t size = 0;
    const int n = count();
    for (int i = 0; i < n; ++i) size += slots_[slot(i)].size() + 1;
    // Sized once and filled by copies: no capacity check per line.
    std::string out(size, '\n');
    char* at = out.data();
    for (int i = 0; i < n; ++i) {
        const std::string& line = slots_[slot(i)];
        std::memcpy(at, line.data(), line.size());
        at += line.size() + 1;  // the LF is already there
    }
    return out;
}

std::vector<std::string> TStringList::split(std::string_view text) {
    std::vector<std::string> lines;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // Sized once for the usual files, whose every line ends with an LF; a file
    // ending its lines with CR alone grows the vector as it goes.
    lines.reserve(static_cast<std::size_t>(std::count(begin, end, '\n')) + 1);
    // The next LF and the next CR, each found by memchr and searched again only
    // once passed, so that a file without any CR costs one search for it.
    const auto next = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* start = begin;
    const char* lf = next(start, '\n');
    const char* cr = next(start, '\r');
    for (;;) {
        const char* lineEnd = lf < cr ? lf : cr;
        if (lineEnd == end) break;
        lines.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
        start = lineEnd + 1;
        // Both bytes of a CR LF are consumed here, so the LF does not yield an empty line of its
        // own. In "a\r\nb" the line ends at 1 and the next starts at 3, which also makes the known
        // LF at 2 stale.
        if (*lineEnd == '\r' && start < end && *start == '\n') ++start;
        if (lf < start) lf = next(start, '\n');
        if (cr < start) cr = next(start, '\r');
    }
    // Only a last line without a line end is left here; a text that ends with one adds no empty
    // line.
    if (start < end) lines.emplace_back(start, static_cast<std::size_t>(end - start));
    return lines;
}

void TStringList::setText(std::string_view text) {
    // The split copies its lines before slots_ is replaced, so text may even view a line of this
    // list.
    slots_ = split(text);
    gapStart_ = gapEnd_ = slots_.size();
    edits_.clear();
}

std::vector<std::string> TStringList::lines() const {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i) out.push_back(slots_[slot(i)]);
    return out;
}

void TStringList::loadFromFile(const std::string& path) { setText(readFile(path)); }

void TStringList::saveToFile(const std::string& path) const { writeFileAtomic(path, text()); }

}  // namespace porter
