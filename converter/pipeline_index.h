#pragma once
// Answers, for the form pass, the two searches of a report's "DataPipeline"
// line: the last line of the list that contains "<name>:" and "object" (the
// pipeline's header), then the first line after it that contains "DataSource".
//
// Searching the whole list for every such line makes a form with a report in
// every section quadratic. The index is built the first time it is asked and
// then kept right through the pass's edits, which the pass reports to it.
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
// once and every query costs about the number of headers that could match.
// A report's pipeline normally comes after it, still in the tail, so the head
// is only brought up to the tail when a search has to look into it.
//
// A header is filed under the last 1 to 4 characters of each run of
// characters other than blank and ":" that ends at a ":". A name without blank
// or ":" that is followed by ":" somewhere in a line ends such a run, so the
// header lines filed under the last characters of the name include every line
// that holds it; each is still checked with the plain test. Names that cannot
// be filed so (empty, or holding a blank or ":") are searched line by line.
// The tail, filed once, chains the lines filed under each code from a flat
// table; the head, which changes, keeps a list per code.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/line_list.h"
#include "common/text_ops.h"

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

    // Index of the last line containing key (a name followed by ":") and
    // "object", -1 when there is none.
    int lastHeader(const std::string& key) {
        const std::optional<std::uint64_t> code = keyCode(key);
        if (!code) return lastHeaderLineByLine(key);
        if (!built_) build();
        const int count = lines_.count();
        for (int link = tailSlots_.empty() ? -1 : tailSlots_[tailSlot(*code)].first;
             link >= 0 && tailLinks_[link].fromEnd < tailSize_; link = tailLinks_[link].next) {
            const int index = count - 1 - tailLinks_[link].fromEnd;
            if (isHeader(index, key)) return index;
        }
        updateHead();
        if (const auto found = head_.find(*code); found != head_.end()) {
            for (auto at = found->second.rbegin(); at != found->second.rend(); ++at) {
                if (isHeader(*at, key)) return *at;
            }
        }
        return -1;
    }

    // Index of the first line after `after` that contains "DataSource", -1
    // when there is none.
    int firstDataSourceAfter(int after) {
        if (!built_) build();
        // Lines after a tail line are all in the tail.
        if (after < lines_.count() - tailSize_) updateHead();
        const auto inHead = std::upper_bound(headSources_.begin(), headSources_.end(), after);
        if (inHead != headSources_.end()) return *inHead;
        // In the tail, the nearest line after `after` is the one with the
        // largest distance from the end below both bounds.
        const int count = lines_.count();
        const int bound = std::min(count - 1 - after, tailSize_);
        if (bound <= 0) return -1;
        const int fromEnd = nearestTailSource(bound - 1);
        return fromEnd < 0 ? -1 : count - 1 - fromEnd;
    }

private:
    // Every code holds its length, so none is 0.
    static constexpr std::uint64_t kFreeSlot = 0;
    struct Slot {
        std::uint64_t code = kFreeSlot;
        int first = -1;  // in tailLinks_, -1 for none
    };
    struct Link {
        int fromEnd;
        int next;  // in tailLinks_, -1 for none
    };

    static constexpr std::size_t kFiledLength = 4;

    static bool inName(char c) { return c != ' ' && c != ':'; }

    // The last characters of a name (up to four) with their number, packed.
    static std::uint64_t code(std::string_view name) {
        const std::size_t length = std::min(name.size(), kFiledLength);
        std::uint64_t packed = length;
        for (std::size_t i = name.size() - length; i < name.size(); ++i) {
            packed = (packed << 8) | static_cast<unsigned char>(name[i]);
        }
        return packed;
    }

    static std::optional<std::uint64_t> keyCode(std::string_view key) {
        if (key.empty() || key.back() != ':') return std::nullopt;
        const std::string_view name = key.substr(0, key.size() - 1);
        if (name.empty() || !std::all_of(name.begin(), name.end(), inName)) return std::nullopt;
        return code(name);
    }

    // Calls file(code) for every code a header line is filed under; a code may
    // come more than once.
    template <typename File>
    static void forEachCode(std::string_view line, File file) {
        for (std::size_t colon = line.find(':'); colon != std::string_view::npos;
             colon = line.find(':', colon + 1)) {
            std::size_t start = colon;
            while (start > 0 && colon - start < kFiledLength && inName(line[start - 1])) --start;
            for (std::size_t s = start; s < colon; ++s) file(code(line.substr(s, colon - s)));
        }
    }

    // The colon first: most lines have none, and it is one memchr.
    static bool filedAsHeader(const std::string& line) {
        return line.find(':') != std::string::npos && line.find("object") != std::string::npos;
    }
    static bool holdsDataSource(const std::string& line) {
        return line.find("DataSource") != std::string::npos;
    }

    bool isHeader(int index, const std::string& key) const {
        const std::string& line = lines_.get(index);
        return contains(line, key) && contains(line, "object");
    }

    int lastHeaderLineByLine(const std::string& key) const {
        for (int index = lines_.count() - 1; index >= 0; --index) {
            if (isHeader(index, key)) return index;
        }
        return -1;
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

    // At first the whole list is tail. Each line goes in front of its code's
    // chain, from the first line of the list to the last, so that a chain
    // starts nearest the end. A line filed twice under one code is chained once.
    void build() {
        built_ = true;
        const int count = lines_.count();
        for (int index = 0; index < count; ++index) {
            const std::string& line = lines_.get(index);
            if (!filedAsHeader(line)) continue;
            const int fromEnd = count - 1 - index;
            forEachCode(line, [&](std::uint64_t c) {
                Slot& slot = tailSlotToFill(c);
                if (slot.first >= 0 && tailLinks_[slot.first].fromEnd == fromEnd) return;
                tailLinks_.push_back({fromEnd, slot.first});
                slot.first = static_cast<int>(tailLinks_.size()) - 1;
            });
        }
        tailSources_.assign(static_cast<std::size_t>(count), kNotSearched);
        tailSize_ = count;
        headEnd_ = 0;
    }

    // The largest distance from the end, at most `fromEnd`, of a tail line
    // holding "DataSource", -1 when there is none. A pipeline's data source
    // is mostly a line or two below its header, so the tail's lines are
    // tested only as searches pass them, each once: every line a search
    // passes gets its answer.
    int nearestTailSource(int fromEnd) {
        const int count = lines_.count();
        int stop = fromEnd;
        while (stop >= 0 && tailSources_[stop] == kNotSearched &&
               !holdsDataSource(lines_.get(count - 1 - stop))) {
            --stop;
        }
        const int found = stop < 0 ? -1 : tailSources_[stop] == kNotSearched ? stop : tailSources_[stop];
        for (int at = fromEnd; at >= 0 && at >= stop; --at) tailSources_[at] = found;
        return found;
    }

    void addToHead(int index) {
        const std::string& line = lines_.get(index);
        if (filedAsHeader(line)) {
            forEachCode(line, [&](std::uint64_t c) {
                std::vector<int>& list = head_[c];
                if (list.empty() || list.back() != index) {
                    list.push_back(index);
                    headLog_.push_back({index, c});
                }
            });
        }
        if (holdsDataSource(line)) headSources_.push_back(index);
    }

    // Lines from `index` on leave the head: their entries were the last ones
    // added, so they come off the back of every list.
    void cutHead(int index) {
        if (index >= headEnd_) return;
        while (!headLog_.empty() && headLog_.back().index >= index) {
            head_[headLog_.back().code].pop_back();
            headLog_.pop_back();
        }
        while (!headSources_.empty() && headSources_.back() >= index) headSources_.pop_back();
        headEnd_ = index;
    }

    // Only lines numbered below `fromEnd` from the end stay in the tail. Their
    // entries, the smallest numbers, stay at the front of the lists; the
    // others are skipped by the bound.
    void shrinkTail(int fromEnd) { tailSize_ = std::max(0, std::min(tailSize_, fromEnd)); }

    // A line filed under a code: in the tail its distance from the end, in
    // the head's log its index.
    struct Filed {
        int index;
        std::uint64_t code;
    };
    static constexpr int kNotSearched = -2;

    const TStringList& lines_;
    bool built_ = false;
    // Tail: distances from the end of the list, in increasing order.
    int tailSize_ = 0;
    std::vector<Slot> tailSlots_;
    std::size_t tailCodes_ = 0;
    std::vector<Link> tailLinks_;
    // By distance from the end: the nearest "DataSource" line at or after
    // each tail line (see nearestTailSource).
    std::vector<int> tailSources_;
    // Head: indexes in increasing order, and the order they were filed in.
    int headEnd_ = 0;
    std::unordered_map<std::uint64_t, std::vector<int>> head_;
    std::vector<int> headSources_;
    std::vector<Filed> headLog_;
};

}  // namespace porter::converter
