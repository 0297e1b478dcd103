#pragma once
// Part of the text form rewriting (form_rewriter.h): answers, for its report
// data pipeline rule, the two searches of a report's "DataPipeline"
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
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/line_list.h"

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
    int lastHeader(std::string_view name);

    // Index of the "DataSource" property line of the block whose header is at
    // `header`, -1 when its block has none of its own (or `header` is no
    // header).
    int ownDataSource(int header);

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
    // A head line filed under a code or a column, in the order of filing.
    struct Filed {
        int index;
        std::uint64_t key;
    };

    static std::size_t slotOf(const std::vector<Slot>& slots, std::uint64_t code);
    std::size_t tailSlot(std::uint64_t code) const { return slotOf(tailSlots_, code); }
    Slot& tailSlotToFill(std::uint64_t code);
    void build();
    void updateHead();
    void addToHead(int index);
    void cutHead(int index);
    // Only lines numbered below `fromEnd` from the end stay in the tail. Their
    // entries stay where they are; the others are skipped by the bound.
    void shrinkTail(int fromEnd) { tailSize_ = std::max(0, std::min(tailSize_, fromEnd)); }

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
