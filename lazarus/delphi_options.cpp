/*
 * Two sinks, addPaths and setOutput, serve the three readers, so quotes, slashes, macros and
 * drives are treated alike in the three formats. readDof and readCfg hand a value over as soon as
 * its line is met. readDproj runs the text through Dproj, which plays the property groups into a
 * table and hands over just the two final values. Called on the same DelphiOptions, the readers
 * add search paths without duplicates and overwrite the output folder, so the order of calls
 * decides the folder. Nothing is reported for input that does not parse.
 */
#include "lazarus/delphi_options.h"

#include <map>
#include <optional>
#include <vector>

#include "common/line_list.h"
#include "common/text_ops.h"

namespace porter::lazarus {
namespace {

// Double quotes are stripped like blanks, so a quoted folder and a bare one compare equal later.
// The '\r' goes at the end, where a CRLF line may leave it.
std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '"')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '"' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

// The order matters: "..\Bin\" becomes "../Bin/" and then "../Bin", while ".\" becomes "./", then
// ".", then "". An empty result means the project's own folder. A lone "/" survives because of the
// size test.
std::string slashes(std::string s) {
    for (char& c : s) {
        if (c == '\\') c = '/';
    }
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    if (s.starts_with("./")) s = s.substr(2);
    if (s == ".") s.clear();
    return s;
}

// The paths of a ';'-separated list; macros Delphi alone knows ($(DELPHI),
// $(BDS)...) name its own folders and are left out.
void addPaths(std::string_view list, DelphiOptions& options) {
    // An empty item, as in "a;;b", gives an empty path and is passed over.
    while (!list.empty()) {
        const std::size_t semi = list.find(';');
        const std::string path = slashes(trim(list.substr(0, semi)));
        const bool drive = path.size() >= 2 && path[1] == ':';  // a Windows drive: not on this disk
        if (!path.empty() && !drive && path.find("$(") == std::string::npos) {
            // Compared as written, case included; the first occurrence keeps its place, since the
            // order of search paths is the order of lookup.
            bool known = false;
            for (const std::string& p : options.searchPaths) known = known || p == path;
            if (!known) options.searchPaths.push_back(path);
        }
        // Without this break, npos + 1 wraps to 0, nothing would be removed and the loop would not
        // end.
        if (semi == std::string_view::npos) break;
        list.remove_prefix(semi + 1);
    }
}

// A folder with a macro or a drive leaves the earlier value in place; an empty one does replace
// it, giving "".
void setOutput(std::string_view dir, DelphiOptions& options) {
    const std::string path = slashes(trim(dir));
    if (path.find("$(") == std::string::npos && !(path.size() >= 2 && path[1] == ':')) options.outputDir = path;
}

// A small reader for the MSBuild a .dproj is: elements in order, the
// conditions Delphi writes ('$(X)'=='v', '$(X)'!='', joined by "or"/"and").
class Dproj {
public:
    // Keeps a view, not a copy: the text must outlive the reader.
    explicit Dproj(std::string_view text) : text_(text) {}

    void read(DelphiOptions& options) {
        // Set before the first group, so conditions on $(Platform) choose the Win32 branches
        // unless a group sets it otherwise.
        props_["Platform"] = "Win32";
        std::size_t at = 0;
        // Every <PropertyGroup>, in order; properties inside them set in order.
        while ((at = text_.find("<PropertyGroup", at)) != std::string_view::npos) {
            const std::size_t headEnd = text_.find('>', at);
            if (headEnd == std::string_view::npos) return;
            const std::string_view head = text_.substr(at, headEnd - at);
            const std::size_t close = text_.find("</PropertyGroup>", headEnd);
            // A group closed in its own head has no body; the closing tag found above would belong
            // to a later group.
            if (head.ends_with("/")) {
                at = headEnd;
                continue;
            }
            // An unclosed group ends the reading before the two values are handed over, so options
            // stays as it was.
            if (close == std::string_view::npos) return;
            // A head without the attribute gives an empty condition, which holds.
            const bool on = holds(attribute(head, "Condition"));
            if (on) group(text_.substr(headEnd + 1, close - headEnd - 1));
            at = close;
        }
        // Looked up after the last group, because a later group may replace or extend what an
        // earlier one set.
        if (auto it = props_.find("DCC_UnitSearchPath"); it != props_.end()) addPaths(it->second, options);
        if (auto it = props_.find("DCC_ExeOutput"); it != props_.end()) setOutput(it->second, options);
    }

private:
    static std::string attribute(std::string_view head, std::string_view name) {
        const std::size_t at = head.find(std::string(name) + "=\"");
        if (at == std::string_view::npos) return {};
        const std::size_t begin = at + name.size() + 2;
        const std::size_t end = head.find('"', begin);
        return unescape(head.substr(begin, end - begin));
    }

    // "&amp;" comes last: "&amp;lt;" must end as "&lt;", not as "<".
    static std::string unescape(std::string_view s) {
        std::string out(s);
        replaceAll(out, "&apos;", "'");
        replaceAll(out, "&quot;", "\"");
        replaceAll(out, "&lt;", "<");
        replaceAll(out, "&gt;", ">");
        replaceAll(out, "&amp;", "&");
        return out;
    }

    // An unknown property is empty in a condition, as MSBuild has it; in a
    // value it stays, so that a path naming Delphi's own folders is left out.
    std::string expand(std::string_view s, bool inValue = false) const {
        // One pass: the text put in for a macro is not scanned again, so a property whose value
        // names itself cannot loop. An unclosed "$(" is copied as it stands by the last append.
        std::string out;
        std::size_t at = 0;
        while (at < s.size()) {
            const std::size_t open = s.find("$(", at);
            if (open == std::string_view::npos) break;
            const std::size_t close = s.find(')', open);
            if (close == std::string_view::npos) break;
            out.append(s.substr(at, open - at));
            const std::string name(s.substr(open + 2, close - open - 2));
            if (auto it = props_.find(name); it != props_.end()) out += it->second;
            else if (inValue) out.append(s.substr(open, close - open + 1));
            at = close + 1;
        }
        out.append(s.substr(at));
        return out;
    }

    // One comparison: '$(X)'=='v' or '$(X)'!='v'.
    bool compare(std::string_view c) const {
        const std::string s = trim(c);
        std::size_t op = s.find("==");
        bool equal = true;
        if (op == std::string::npos) {
            op = s.find("!=");
            equal = false;
        }
        // A condition without either operator counts as true.
        if (op == std::string::npos) return true;
        auto side = [&](std::string_view v) {
            std::string t = trim(v);
            if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') t = t.substr(1, t.size() - 2);
            return expand(t);
        };
        // Case is ignored, so 'True' set by one group satisfies =='true' in another.
        const bool same = equalsIgnoreCase(side(std::string_view(s).substr(0, op)), side(std::string_view(s).substr(op + 2)));
        return equal ? same : !same;
    }

    // Splits at the top-level joiner (outside parentheses), case aside.
    static std::vector<std::string_view> split(std::string_view s, std::string_view joiner) {
        // Gives one part, the whole, when the joiner is not found; holds tells a joined condition
        // by a size above one. The parentheses of "$(X)" raise and lower the depth too, and so
        // balance out.
        std::vector<std::string_view> parts;
        int depth = 0;
        std::size_t from = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '(') ++depth;
            else if (s[i] == ')') --depth;
            else if (depth == 0 && s.size() - i >= joiner.size() && equalsIgnoreCase(s.substr(i, joiner.size()), joiner)) {
                parts.push_back(s.substr(from, i - from));
                from = i + joiner.size();
                // The loop's own ++i then lands on the first character after the joiner.
                i = from - 1;
            }
        }
        parts.push_back(s.substr(from));
        return parts;
    }

    bool holds(std::string_view condition) const {
        std::string_view c = condition;
        while (!c.empty() && c.front() == ' ') c.remove_prefix(1);
        while (!c.empty() && c.back() == ' ') c.remove_suffix(1);
        if (c.empty()) return true;
        // "or" is split before "and", so "and" binds tighter: "a or b and c" is read as a, or both
        // b and c. With Platform at Win32, "('$(Platform)'=='Win64' and X) or Y" splits into the
        // parenthesis and Y; the first fails at Win64, and Y decides.
        if (const auto ors = split(c, " or "); ors.size() > 1) {
            for (std::string_view part : ors) {
                if (holds(part)) return true;
            }
            return false;
        }
        if (const auto ands = split(c, " and "); ands.size() > 1) {
            for (std::string_view part : ands) {
                if (!holds(part)) return false;
            }
            return true;
        }
        // A parenthesised whole, or a property reference "$(X)" that starts it.
        if (c.front() == '(' && c.back() == ')') return holds(c.substr(1, c.size() - 2));
        return compare(c);
    }

    void group(std::string_view body) {
        std::size_t at = 0;
        while ((at = body.find('<', at)) != std::string_view::npos) {
            const std::size_t headEnd = body.find('>', at);
            if (headEnd == std::string_view::npos) return;
            const std::string_view head = body.substr(at + 1, headEnd - at - 1);
            // Closing tags, comments and elements closed in their own head set nothing; a property
            // named by such an element keeps its value.
            if (head.starts_with("/") || head.starts_with("!") || head.ends_with("/")) {
                at = headEnd;
                continue;
            }
            const std::string name(head.substr(0, head.find_first_of(" \t")));
            const std::size_t close = body.find("</" + name + ">", headEnd);
            if (close == std::string_view::npos) return;
            if (holds(attribute(head, "Condition"))) {
                // Unescaped first, so that values already in the table are not unescaped twice.
                // The old value is still there while the new one is built: "units;$(P)" assigned
                // to P extends it.
                props_[name] = expand(unescape(body.substr(headEnd + 1, close - headEnd - 1)), true);
            }
            // Past the closing tag, whose "</" and ">" add three characters to the name.
            at = close + name.size() + 3;
        }
    }

    std::string_view text_;
    std::map<std::string, std::string> props_;
};

}  // namespace

void readDof(std::string_view text, DelphiOptions& options) {
    bool directories = false;
    for (const std::string& raw : TStringList::split(text)) {
        const std::string line = trim(raw);
        if (line.starts_with("[")) {
            // Any other section head turns the flag off again, so an OutputDir under [Compiler] is
            // ignored.
            directories = equalsIgnoreCase(line, "[Directories]");
            continue;
        }
        if (!directories) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(std::string_view(line).substr(0, eq));
        const std::string_view value = std::string_view(line).substr(eq + 1);
        // The whole key is compared: UnitOutputDir is not taken for OutputDir.
        if (equalsIgnoreCase(key, "OutputDir")) setOutput(value, options);
        else if (equalsIgnoreCase(key, "SearchPath")) addPaths(value, options);
    }
}

void readCfg(std::string_view text, DelphiOptions& options) {
    for (const std::string& raw : TStringList::split(text)) {
        const std::string line = trim(raw);
        if (line.size() < 2 || line[0] != '-') continue;
        // The letter right after the dash decides, case aside. "-LE" has the letter L and is
        // therefore not read as -E.
        const char option = upperAscii(line[1]);
        const std::string_view value = std::string_view(line).substr(2);
        if (option == 'E') setOutput(value, options);
        else if (option == 'U') addPaths(value, options);
    }
}

void readDproj(std::string_view text, DelphiOptions& options) { Dproj(text).read(options); }

}  // namespace porter::lazarus
