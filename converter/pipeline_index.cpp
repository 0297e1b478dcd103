#include "converter/pipeline_index.h"

#include <algorithm>

#include "common/form_lines.h"

namespace porter::converter {
namespace {

constexpr std::string_view kDataSource = "DataSource";
constexpr std::string_view kEquals = " = ";
constexpr std::string_view kEnd = "end";

// FNV-1a of the name.
std::uint64_t code(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char ch : name) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
    return hash | 1;
}

// Calls file(column, found) for each data source search this line ends:
// found is true when the line is the data source, false when it closes the
// block.
template <typename File>
void forEachStop(std::string_view line, File file) {
    const std::size_t end = line.find(kEnd);
    if (end != std::string_view::npos) file(static_cast<int>(end) + 1, false);
    const std::size_t name = line.find_first_not_of(' ');
    if (name != std::string_view::npos && name >= 2 && line.compare(name, kDataSource.size(), kDataSource) == 0 &&
        line.compare(name + kDataSource.size(), kEquals.size(), kEquals) == 0) {
        file(static_cast<int>(name) + 1 - 2, true);
    }
}

}  // namespace

int PipelineIndex::lastHeader(std::string_view name) {
    if (name.empty()) return -1;
    if (!built_) build();
    const std::uint64_t c = code(name);
    const int count = lines_.count();
    for (int link = tailSlots_.empty() ? -1 : tailSlots_[tailSlot(c)].first;
         link >= 0 && tailLinks_[link].fromEnd < tailSize_; link = tailLinks_[link].next) {
        const int index = count - 1 - tailLinks_[link].fromEnd;
        if (blockHeaderName(lines_.get(index)) == name) return index;
    }
    updateHead();
    if (const auto found = headHeaders_.find(c); found != headHeaders_.end()) {
        for (auto at = found->second.rbegin(); at != found->second.rend(); ++at) {
            if (blockHeaderName(lines_.get(*at)) == name) return *at;
        }
    }
    return -1;
}

int PipelineIndex::ownDataSource(int header) {
    const int column = blockHeaderColumn(lines_.get(header));
    if (column == 0) return -1;
    if (!built_) build();
    const int count = lines_.count();
    const int headerFromEnd = count - 1 - header;
    if (headerFromEnd >= tailSize_) {
        // The header is in the head: the head's lines after it first.
        updateHead();
        if (const auto found = headStops_.find(column); found != headStops_.end()) {
            const std::vector<int>& stops = found->second;
            const auto after = std::partition_point(stops.begin(), stops.end(),
                                                    [header](int stop) { return (stop >> 1) <= header; });
            if (after != stops.end()) return (*after & 1) != 0 ? *after >> 1 : -1;
        }
    }
    // In the tail: the stop nearest after the header is the one with the
    // largest distance from the end below both the header's and the
    // tail's bound.
    const int bound = std::min(headerFromEnd, tailSize_);
    const auto found = tailStops_.find(column);
    if (found == tailStops_.end()) return -1;
    const std::vector<int>& stops = found->second;
    const auto after = std::partition_point(stops.begin(), stops.end(),
                                            [bound](int stop) { return (stop >> 1) >= bound; });
    if (after == stops.end() || (*after & 1) == 0) return -1;
    return count - 1 - (*after >> 1);
}

// The slot of the tail's table that holds code, or the free slot where it
// goes. The table has more slots than codes, so there always is one.
std::size_t PipelineIndex::slotOf(const std::vector<Slot>& slots, std::uint64_t code) {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = static_cast<std::size_t>((code * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
    while (slots[at].code != code && slots[at].code != kFreeSlot) at = (at + 1) & mask;
    return at;
}

// The table holds the distinct codes, far fewer than the lines filed under
// them (a large form has a few thousand), so it starts small and doubles
// when half full rather than being sized from the number of lines.
PipelineIndex::Slot& PipelineIndex::tailSlotToFill(std::uint64_t code) {
    if (2 * (tailCodes_ + 1) > tailSlots_.size()) {
        std::vector<Slot> grown(std::max<std::size_t>(1024, 2 * tailSlots_.size()));
        for (const Slot& slot : tailSlots_) {
            if (slot.code != kFreeSlot) grown[slotOf(grown, slot.code)] = slot;
        }
        tailSlots_.swap(grown);
    }
    Slot& slot = tailSlots_[tailSlot(code)];
    if (slot.code == kFreeSlot) {
        slot.code = code;
        ++tailCodes_;
    }
    return slot;
}

// At first the whole list is tail. Each header goes in front of its
// code's chain, and each stop at the back of its column's list, from the
// first line of the list to the last, so that a chain starts nearest the
// end and a column's list runs from the start of the list to its end.
void PipelineIndex::build() {
    built_ = true;
    const int count = lines_.count();
    for (int index = 0; index < count; ++index) {
        const std::string& line = lines_.get(index);
        const int fromEnd = count - 1 - index;
        if (const std::string_view name = blockHeaderName(line); !name.empty()) {
            Slot& slot = tailSlotToFill(code(name));
            tailLinks_.push_back({fromEnd, slot.first});
            slot.first = static_cast<int>(tailLinks_.size()) - 1;
        }
        forEachStop(line, [&](int column, bool found) { tailStops_[column].push_back(2 * fromEnd + found); });
    }
    tailSize_ = count;
    headEnd_ = 0;
}

// Files the lines between the head and the tail into the head.
void PipelineIndex::updateHead() {
    const int end = lines_.count() - tailSize_;
    while (headEnd_ < end) addToHead(headEnd_++);
}

void PipelineIndex::addToHead(int index) {
    const std::string& line = lines_.get(index);
    if (const std::string_view name = blockHeaderName(line); !name.empty()) {
        const std::uint64_t c = code(name);
        headHeaders_[c].push_back(index);
        headHeaderLog_.push_back({index, c});
    }
    forEachStop(line, [&](int column, bool found) {
        headStops_[column].push_back(2 * index + found);
        headStopLog_.push_back({index, static_cast<std::uint64_t>(column)});
    });
}

// Lines from `index` on leave the head: their entries were the last ones
// added, so they come off the back of every list.
void PipelineIndex::cutHead(int index) {
    if (index >= headEnd_) return;
    while (!headHeaderLog_.empty() && headHeaderLog_.back().index >= index) {
        headHeaders_[headHeaderLog_.back().key].pop_back();
        headHeaderLog_.pop_back();
    }
    while (!headStopLog_.empty() && headStopLog_.back().index >= index) {
        headStops_[static_cast<int>(headStopLog_.back().key)].pop_back();
        headStopLog_.pop_back();
    }
    headEnd_ = index;
}

}  // namespace porter::converter
