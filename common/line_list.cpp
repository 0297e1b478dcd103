#include "line_list.h"

#include <algorithm>
#include <iterator>

#include "errors.h"
#include "file_io.h"

namespace porter {

TStringList::TStringList(std::vector<std::string> lines) : slots_(std::move(lines)) {
    gapStart_ = gapEnd_ = slots_.size();
}

void TStringList::checkIndex(int index) const {
    if (index < 0 || index >= count()) throw ListIndexError(index);
}

const std::string& TStringList::get(int index) const {
    checkIndex(index);
    return slots_[slot(index)];
}

void TStringList::put(int index, std::string line) {
    checkIndex(index);
    slots_[slot(index)] = std::move(line);
}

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
    const std::size_t newGap = std::max<std::size_t>({n, used / 2, 16});
    const std::size_t tail = slots_.size() - gapEnd_;
    std::vector<std::string> grown(used + newGap);
    std::move(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(gapStart_), grown.begin());
    std::move(slots_.begin() + static_cast<std::ptrdiff_t>(gapEnd_), slots_.end(),
              grown.end() - static_cast<std::ptrdiff_t>(tail));
    slots_.swap(grown);
    gapEnd_ = slots_.size() - tail;
}

void TStringList::insert(int index, std::string line) {
    if (index < 0 || index > count()) throw ListIndexError(index);
    moveGapTo(static_cast<std::size_t>(index));
    ensureGap(1);
    slots_[gapStart_++] = std::move(line);
}

void TStringList::insertRange(int index, std::vector<std::string> lines) {
    if (index < 0 || index > count()) throw ListIndexError(index);
    moveGapTo(static_cast<std::size_t>(index));
    ensureGap(lines.size());
    for (auto& l : lines) slots_[gapStart_++] = std::move(l);
}

void TStringList::eraseRange(int index, int n) {
    if (n <= 0) return;
    if (index < 0 || index >= count()) throw ListIndexError(index);
    if (n > count() - index) throw ListIndexError(index + n - 1);
    moveGapTo(static_cast<std::size_t>(index));
    for (std::size_t i = gapEnd_; i < gapEnd_ + static_cast<std::size_t>(n); ++i) {
        std::string().swap(slots_[i]);
    }
    gapEnd_ += static_cast<std::size_t>(n);
}

void TStringList::clear() {
    slots_.clear();
    gapStart_ = gapEnd_ = 0;
}

std::string TStringList::text() const {
    std::size_t size = 0;
    const int n = count();
    for (int i = 0; i < n; ++i) size += slots_[slot(i)].size() + 1;
    std::string out;
    out.reserve(size);
    for (int i = 0; i < n; ++i) {
        out += slots_[slot(i)];
        out += '\n';
    }
    return out;
}

std::vector<std::string> TStringList::split(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < n) lines.emplace_back(text.substr(start));
    return lines;
}

void TStringList::setText(std::string_view text) {
    slots_ = split(text);
    gapStart_ = gapEnd_ = slots_.size();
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
