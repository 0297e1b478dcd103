#pragma once
// Answers, for the form pass, the two searches of a report's "DataPipeline"
// line: the last block header of the list that names the pipeline, then the
// pipeline's own "DataSource" property, looked for in its block only.
//
// The pipeline's own properties are the property lines two columns right of
// its header; its block ends at the first later line whose first "end" stands
// at the header's column, the line that removing the block would stop at.
// A later component's header ("object dsKardex: TDataSource") or a string
// that mentions the word is never taken for the pipeline's data source, and a
// pipeline without one leaves the report's line as it is.
//
// Searching the list for every such line makes a form with a report in every
// section quadratic. The index is built the first time it is asked and then
// kept right through the pass's edits, which the pass reports to it.
//
// It is made of two parts that never overlap:
//  - the tail: the last lines of the list, untouched since the index was built.
//    They are numbered from the end of the list, a number that edits made
//    before them do not change. An edit at or after the tail's first line
//    shrinks the tail so that it no longer holds the edited place.
//  - the head: the first lines of the list, numbered from its start. It grows
//    on every query up to the tail's first line; an edit inside it cuts it
//    back to the edited place.
// A forward pass edits around its current line, so lines enter the head about
// once. A report's pipeline normally comes after it, still in the tail, so the
// head is only brought up to the tail when a search has to look into it.
//
// Headers are filed under a code of their component name, and each query
// checks the names it finds under the code. The lines that end a data source
// search are filed under the header column they end it for: a closing line
// under the column of its first "end", a "DataSource" property line under its
// own column less two. A search for the block at column c is then one binary
// search in the lines filed under c. The tail, filed once, chains the headers
// of each code from a flat table; the head, which changes, keeps a list per
// code and per column.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/line_list.h"
#include "converter/unwanted.h"

namespace porter::converter {

class PipelineIndex {
public:
    explicit PipelineIndex(const TStringList& lines) : lines_(lines) {}

    // The pass reports each edit once it is made, with the list's new state.
    void replaced(int index) {
        if (!built_) return;
        cutHead(index);
        shrinkTail(lines_.count() - 1 - index);
    }
    void inserted(int index) {
        if (!built_) return;
        cutHead(index);
        shrinkTail(lines_.count() - 1 - index);
    }
    void erased(int index) {
        if (!built_) return;
        cutHead(index);
        shrinkTail(lines_.count() - index);
    }

    // Index of the last block header whose component name is `name`, -1 when
    // there is none.
    int lastHeader(std::string_view name) {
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

    // Index of the "DataSource" property line of the block whose header is at
    // `header`, -1 when its block has none of its own (or `header` is no
    // header).
    int ownDataSource(int header) {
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

private:
    // Every code is odd, so none is the free slot's 0.
    static constexpr std::uint64_t kFreeSlot = 0;
    struct Slot {
        std::uint64_t code = kFreeSlot;
        int first = -1;  // in tailLinks_, -1 for none
    };
    struct Link {
        int fromEnd;
        int next;  // in tailLinks_, -1 for none
    };

    static constexpr std::string_view kDataSource = "DataSource";
    static constexpr std::string_view kEquals = " = ";
    static constexpr std::string_view kEnd = "end";

    // FNV-1a of the name.
    static std::uint64_t code(std::string_view name) {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char ch : name) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
        return hash | 1;
    }

    // Calls file(column, found) for each data source search this line ends:
    // found is true when the line is the data source, false when it closes
    // the block.
    template <typename File>
    static void forEachStop(std::string_view line, File file) {
        const std::size_t end = line.find(kEnd);
        if (end != std::string_view::npos) file(static_cast<int>(end) + 1, false);
        const std::size_t name = line.find_first_not_of(' ');
        if (name != std::string_view::npos && name >= 2 && line.compare(name, kDataSource.size(), kDataSource) == 0 &&
            line.compare(name + kDataSource.size(), kEquals.size(), kEquals) == 0) {
            file(static_cast<int>(name) + 1 - 2, true);
        }
    }

    // Files the lines between the head and the tail into the head.
    void updateHead() {
        const int end = lines_.count() - tailSize_;
        while (headEnd_ < end) addToHead(headEnd_++);
    }

    // The slot of the tail's table that holds code, or the free slot where it
    // goes. The table has more slots than codes, so there always is one.
    static std::size_t slotOf(const std::vector<Slot>& slots, std::uint64_t code) {
        const std::size_t mask = slots.size() - 1;
        std::size_t at = static_cast<std::size_t>((code * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
        while (slots[at].code != code && slots[at].code != kFreeSlot) at = (at + 1) & mask;
        return at;
    }
    std::size_t tailSlot(std::uint64_t code) const { return slotOf(tailSlots_, code); }

    // The table holds the distinct codes, far fewer than the lines filed under
    // them (a large form has a few thousand), so it starts small and doubles
    // when half full rather than being sized from the number of lines.
    Slot& tailSlotToFill(std::uint64_t code) {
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
    void build() {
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

    void addToHead(int index) {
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
    void cutHead(int index) {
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

    // Only lines numbered below `fromEnd` from the end stay in the tail. Their
    // entries stay where they are; the others are skipped by the bound.
    void shrinkTail(int fromEnd) { tailSize_ = std::max(0, std::min(tailSize_, fromEnd)); }

    // A head line filed under a code or a column, in the order of filing.
    struct Filed {
        int index;
        std::uint64_t key;
    };

    const TStringList& lines_;
    bool built_ = false;
    // Tail: distances from the end of the list. Headers by code, nearest the
    // end first; stops by column, as 2 * distance + (1 for a data source),
    // farthest from the end first.
    int tailSize_ = 0;
    std::vector<Slot> tailSlots_;
    std::size_t tailCodes_ = 0;
    std::vector<Link> tailLinks_;
    std::unordered_map<int, std::vector<int>> tailStops_;
    // Head: indexes in increasing order (stops as 2 * index + (1 for a data
    // source)), and the order they were filed in.
    int headEnd_ = 0;
    std::unordered_map<std::uint64_t, std::vector<int>> headHeaders_;
    std::vector<Filed> headHeaderLog_;
    std::unordered_map<int, std::vector<int>> headStops_;
    std::vector<Filed> headStopLog_;
};

}  // namespace porter::converter
