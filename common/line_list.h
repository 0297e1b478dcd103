#pragma once
// The line list: the whole text of one file as an ordered list of 8-bit lines,
// read, replaced, inserted and deleted by 0-based index.
//
// Loading splits at CR LF, LF or CR; the last line needs no line end. Saving
// writes every line followed by LF. Bytes are kept exactly as read (0x80-0xFF and
// NUL included).
//
// The lines sit in a gap buffer: the free slots stand at the place of the last
// edit, so a pass that walks forward and inserts or deletes near its current line
// pays for each edit in proportion to the distance from the previous one, not to
// the length of the list. Removing a block of k lines is one range operation.
//
// The list remembers where its inserts and erases took place since it was last
// filled, one small record per edit (none per line), so that an error found
// on a line of the edited list can name that line in the file as it was read.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace porter {

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(std::vector<std::string> lines);

    int count() const { return static_cast<int>(slots_.size() - gapLength()); }
    bool empty() const { return count() == 0; }

    // Raise ListIndexError outside [0, count()). Inline: every rule reads
    // lines through get, millions of times in a large tree.
    const std::string& get(int index) const {
        checkIndex(index);
        return slots_[slot(index)];
    }
    void put(int index, std::string line) {
        checkIndex(index);
        slots_[slot(index)] = std::move(line);
    }

    // index may be count() to append; outside [0, count()] raises ListIndexError.
    void insert(int index, std::string line);
    void insertRange(int index, std::vector<std::string> lines);
    void append(std::string line) { insert(count(), std::move(line)); }

    // Raise ListIndexError unless the whole range lies inside the list.
    void erase(int index) { eraseRange(index, 1); }
    void eraseRange(int index, int n);
    void clear();

    // The lines, each followed by LF.
    std::string text() const;
    // Replaces every line by the lines of text, split as when loading.
    void setText(std::string_view text);
    std::vector<std::string> lines() const;

    // Raises FileError naming the file when it cannot be read.
    void loadFromFile(const std::string& path);
    // Atomic: the old content stays whole when writing fails (FileError).
    void saveToFile(const std::string& path) const;

    static std::vector<std::string> split(std::string_view text);

    // The 0-based index, in the lines the list was last filled with (by the
    // constructor, setText or clear), of the line now at index: the inserts
    // and erases made since are undone. A line inserted since gives the index
    // of the line it was inserted before. Linear in the number of edits.
    int sourceIndex(int index) const;

private:
    std::size_t gapLength() const { return gapEnd_ - gapStart_; }
    std::size_t slot(int index) const {
        const auto i = static_cast<std::size_t>(index);
        return i < gapStart_ ? i : i + gapLength();
    }
    void checkIndex(int index) const {
        if (index < 0 || index >= count()) throwIndexError(index);
    }
    [[noreturn]] static void throwIndexError(int index);
    void moveGapTo(std::size_t index);
    void ensureGap(std::size_t n);

    // An insert (count > 0) or an erase (count < 0) of |count| lines at index.
    struct Edit {
        int index;
        int count;
    };

    std::vector<std::string> slots_;
    std::size_t gapStart_ = 0;
    std::size_t gapEnd_ = 0;
    std::vector<Edit> edits_;
};

}  // namespace porter
