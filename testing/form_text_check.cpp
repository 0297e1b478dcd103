/*
 * Walks the lines once with a stack of open frames and returns at the first line that does not fit
 * the frame on top. An object is closed by "end" at its own column, an item by "end" at any column
 * or, together with its collection, by "end>". A value opened by "(" or "{" suspends this reading
 * until a line ends with the matching bracket. The stack has to empty exactly on the last line.
 */
#include "testing/form_text_check.h"

#include <algorithm>
#include <string_view>

#include "common/form_lines.h"

namespace porter::testing {
namespace {

enum class Frame { Object, Collection, Item };

// Only an Object's column is compared; the other frames are pushed with 0. line is zero-based, and
// at() adds the 1.
struct Open {
    Frame frame;
    int column;
    std::size_t line;
};

// Strips spaces only, so a tab counts as text. The result is a view into s and must not outlive
// it.
std::string_view trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    const std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

std::string at(std::size_t line, const std::string& what) {
    return std::to_string(line + 1) + ": " + what;
}

}  // namespace

std::string checkFormText(const std::vector<std::string>& lines) {
    if (lines.empty()) return "no form";
    std::vector<Open> open;
    char continuation = 0;  // closing character of a value running over lines
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string_view text = trimmed(line);
        if (continuation != 0) {
            if (!text.empty() && text.back() == continuation) continuation = 0;
            continue;
        }
        if (text.empty()) return at(i, "empty line");
        if (const int column = blockHeaderColumn(line); column != 0) {
            // A Collection on top takes nothing but "item", so its last item has to end with
            // "end>" and not with "end".
            if (open.empty() ? i != 0 : open.back().frame == Frame::Collection) {
                return at(i, "block header outside a block or an item");
            }
            open.push_back({Frame::Object, column, i});
        } else if (text == "end") {
            if (open.empty() || open.back().frame == Frame::Collection) {
                return at(i, "\"end\" closes nothing");
            }
            // find counts from 0: "end" after two spaces is at column 3.
            const int column = static_cast<int>(line.find("end")) + 1;
            if (open.back().frame == Frame::Object && open.back().column != column) {
                return at(i, "\"end\" at column " + std::to_string(column) +
                                 " does not close the block of line " +
                                 std::to_string(open.back().line + 1));
            }
            open.pop_back();
        } else if (text == "end>") {
            if (open.size() < 2 || open.back().frame != Frame::Item) {
                return at(i, "\"end>\" outside a collection item");
            }
            // Pops the item, then its collection; an Item is only ever pushed on a Collection.
            open.pop_back();
            open.pop_back();
        } else if (text == "item") {
            if (open.empty() || open.back().frame != Frame::Collection) {
                return at(i, "\"item\" outside a collection");
            }
            open.push_back({Frame::Item, 0, i});
        } else {
            if (open.empty() || open.back().frame == Frame::Collection) {
                return at(i, "property line outside a block or an item");
            }
            const std::size_t equals = line.find(" = ");
            if (equals == std::string_view::npos) return at(i, "not a property line");
            const std::string_view value = trimmed(line.substr(equals + 3));
            // A quote doubled inside a string keeps the count even: 'it''s' has four.
            if (std::count(value.begin(), value.end(), '\'') % 2 != 0) {
                return at(i, "unterminated string");
            }
            if (value == "<") {
                open.push_back({Frame::Collection, 0, i});
            } else if (value == "(") {
                continuation = ')';
            } else if (value == "{") {
                continuation = '}';
            }
        }
        if (open.empty() && i + 1 != lines.size()) return at(i + 1, "text after the form's end");
    }
    // Tested before the stack, because a running value leaves its block open too and would be
    // reported as "not closed".
    if (continuation != 0) return "value running past the end";
    if (!open.empty()) return at(open.back().line, "not closed");
    return {};
}

}  // namespace porter::testing
