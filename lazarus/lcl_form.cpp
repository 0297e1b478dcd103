#include "lazarus/lcl_form.h"

#include <algorithm>
#include <optional>

#include "common/chars.h"
#include "forms/form_text_parser.h"
#include "lazarus/lcl_facts.h"

namespace porter::lazarus {
namespace {

std::string_view trimmed(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && isSpaceOrControl(s[b])) ++b;
    std::size_t e = s.size();
    while (e > b && isSpaceOrControl(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Whether t starts with word (written in lower case), letter case aside, and
// the word ends there.
bool startsWithWord(std::string_view t, std::string_view word) {
    if (t.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = t[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != word[i]) return false;
    }
    return t.size() == word.size() || !isIdentifierChar(t[word.size()]);
}

// Whether t is word (written in lower case), letter case aside.
bool isWord(std::string_view t, std::string_view word) { return t.size() == word.size() && startsWithWord(t, word); }

// "OnClick": events are published properties like the others, but leaving
// one out leaves its handler uncalled.
bool isEventName(std::string_view path) {
    return path.size() > 2 && (path[0] == 'O' || path[0] == 'o') && path[1] == 'n' && path[2] >= 'A' &&
           path[2] <= 'Z' && path.find('.') == std::string_view::npos;
}

struct Header {
    std::string_view keyword;  // "object", "inherited" or "inline"
    std::string_view name;     // empty for an unnamed component
    std::size_t classStart;    // in the line
    std::string_view className;
};

// The parts of a block header line: keyword, "name: class" or a class alone
// (unnamed menu items), an optional "[n]" after.
std::optional<Header> readHeader(std::string_view line) {
    const std::size_t start = skipBlanks(line, 0);
    const std::string_view t = line.substr(start);
    std::string_view keyword;
    for (const std::string_view k : {"object", "inherited", "inline"})
        if (startsWithWord(t, k) && t.size() > k.size() && isBlank(t[k.size()])) keyword = k;
    if (keyword.empty()) return std::nullopt;
    std::size_t i = skipBlanks(line, start + keyword.size());
    const std::size_t firstEnd = skipIdentifier(line, i);
    if (firstEnd == i) return std::nullopt;
    Header h{keyword, {}, i, line.substr(i, firstEnd - i)};
    const std::size_t colon = skipBlanks(line, firstEnd);
    if (colon < line.size() && line[colon] == ':') {
        const std::size_t classStart = skipBlanks(line, colon + 1);
        const std::size_t classEnd = skipIdentifier(line, classStart);
        if (classEnd == classStart) return std::nullopt;
        h.name = h.className;
        h.classStart = classStart;
        h.className = line.substr(classStart, classEnd - classStart);
    }
    return h;
}

// The dotted name of a property line "Name.Sub = value", and its value.
struct PropertyLine {
    std::string_view path;
    std::string_view value;
};

std::optional<PropertyLine> readProperty(std::string_view line) {
    const std::size_t start = skipBlanks(line, 0);
    std::size_t i = start;
    for (;;) {
        const std::size_t end = skipIdentifier(line, i);
        if (end == i) return std::nullopt;
        i = end;
        if (i < line.size() && line[i] == '.') {
            ++i;
            continue;
        }
        break;
    }
    const std::string_view path = line.substr(start, i - start);
    const std::size_t eq = skipBlanks(line, i);
    if (eq >= line.size() || line[eq] != '=') return std::nullopt;
    return PropertyLine{path, trimmed(line.substr(eq + 1))};
}

// The LCL class a form's own class stands for, told by what Delphi writes
// for each: a form has a client size or a caption, a frame a tab order, a
// data module neither.
std::string_view rootBaseClass(const std::vector<std::string_view>& rootProperties) {
    for (const std::string_view p : rootProperties)
        for (const std::string_view formOnly : {"clientheight", "clientwidth", "caption", "pixelsperinch"})
            if (isWord(p, formOnly)) return "TForm";
    for (const std::string_view p : rootProperties)
        if (isWord(p, "taborder")) return "TFrame";
    return "TDataModule";
}

// Pascal's names ignore letter case.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) return false;
    }
    return true;
}

// Values Delphi accepts that the LCL's setter refuses, which would stop the
// form loading: a larger number, one number, or a text starting so. The
// property is left out and keeps its default. Each row was found by loading
// real forms in the LCL.
enum class Refused { Above, Equal, StartingWith };
struct RefusedValue {
    std::string_view lclClass;
    std::string_view property;
    Refused refused;
    long number;
    std::string_view text;
};
constexpr RefusedValue kRefusedValues[] = {
    // Free Pascal keeps a BCD field's scale within a Currency's four digits.
    {"TBCDField", "Size", Refused::Above, 4, {}},
    // A client dataset's 0 (fetch on demand) has no meaning in memory.
    {"TBufDataset", "PacketRecords", Refused::Equal, 0, {}},
    // The VCL shell view names a special folder where the LCL's wants a path.
    {"TShellTreeView", "Root", Refused::StartingWith, 0, "'rf"},
    {"TShellListView", "Root", Refused::StartingWith, 0, "'rf"},
};

bool refusedValue(std::string_view lclClass, std::string_view property, std::string_view value) {
    for (const RefusedValue& row : kRefusedValues) {
        if (!sameName(lclClass, row.lclClass) || !sameName(property, row.property))
            continue;
        if (row.refused == Refused::StartingWith) return value.starts_with(row.text);
        const bool negative = value.starts_with('-');
        const std::string_view digits = negative ? value.substr(1) : value;
        if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), isDigit)) return false;
        const long n = (negative ? -1 : 1) * std::stol(std::string(digits));
        return row.refused == Refused::Above ? n > row.number : n == row.number;
    }
    return false;
}

struct Frame {
    enum Kind { Object, Collection, Item } kind;
    std::size_t indent;
    std::string lclClass;  // the class whose properties the lines check; empty: unknown, all kept
    std::string leftOut;   // a published property left out all the same
};

struct Line {
    std::string_view text;  // without its end
    std::string_view end;   // "\r\n", "\n", "\r" or nothing
};

std::vector<Line> splitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t e = text.find_first_of("\r\n", i);
        if (e == std::string_view::npos) {
            lines.push_back({text.substr(i), {}});
            break;
        }
        const std::size_t endLength = text[e] == '\r' && e + 1 < text.size() && text[e + 1] == '\n' ? 2 : 1;
        lines.push_back({text.substr(i, e - i), text.substr(e, endLength)});
        i = e + endLength;
    }
    return lines;
}

std::size_t indentOf(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    return i;
}

class FormFilter {
public:
    FormFilter(LclFormResult& result, const std::function<bool(std::string_view)>& isProjectClass)
        : result_(result), isProjectClass_(isProjectClass) {}

    void run(const std::vector<Line>& lines) {
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const Line& line = lines[n];
            const std::string_view t = trimmed(line.text);
            const std::size_t indent = indentOf(line.text);
            if (dropping_) {
                // A value's further lines and a collection's items stand
                // right of the property's name.
                if (t.empty() || indent > dropIndent_) continue;
                dropping_ = false;
            }
            if (t.empty()) {
                keep(line);
            } else if (const std::optional<Header> header = readHeader(line.text)) {
                openObject(lines, n, *header, indent);
            } else if (isWord(t, "end") && !frames_.empty() && frames_.back().kind == Frame::Object) {
                frames_.pop_back();
                keep(line);
            } else if ((isWord(t, "end") || t == "end>") && !frames_.empty() && frames_.back().kind == Frame::Item) {
                frames_.pop_back();
                if (t == "end>" && !frames_.empty() && frames_.back().kind == Frame::Collection) frames_.pop_back();
                keep(line);
            } else if (startsWithWord(t, "item") && !frames_.empty() && frames_.back().kind == Frame::Collection) {
                frames_.push_back({Frame::Item, indent, frames_.back().lclClass, {}});
                keep(line);
            } else if (const std::optional<PropertyLine> property = readProperty(line.text);
                       property && !frames_.empty()) {
                checkProperty(line, n, *property, indent);
            } else {
                keep(line);
            }
        }
    }

private:
    void keep(const Line& line) {
        result_.text += line.text;
        result_.text += line.end;
    }

    void byHand(std::size_t n, std::string message) {
        result_.leftByHand.emplace_back(static_cast<int>(n + 1), std::move(message));
    }

    // The direct properties of the form's own block, read ahead of it.
    static std::vector<std::string_view> rootProperties(const std::vector<Line>& lines, std::size_t header,
                                                        std::size_t indent) {
        std::vector<std::string_view> names;
        for (std::size_t n = header + 1; n < lines.size(); ++n) {
            if (readHeader(lines[n].text)) break;
            if (indentOf(lines[n].text) != indent + 2) continue;
            if (const std::optional<PropertyLine> p = readProperty(lines[n].text)) names.push_back(p->path);
        }
        return names;
    }

    void openObject(const std::vector<Line>& lines, std::size_t n, const Header& header, std::size_t indent) {
        const Line& line = lines[n];
        // The form's own class and an embedded frame's are the project's
        // classes: their properties are those of the LCL class they derive
        // from.
        if (frames_.empty()) {
            frames_.push_back(
                {Frame::Object, indent, std::string(rootBaseClass(rootProperties(lines, n, indent))), {}});
            keep(line);
            return;
        }
        if (header.keyword == "inline") {
            frames_.push_back({Frame::Object, indent, "TFrame", {}});
            keep(line);
            return;
        }
        const LclClassInfo* info = lclClassFor(header.className);
        if (info == nullptr) {
            if (!isProjectClass_ || !isProjectClass_(header.className))
                byHand(n, "classe " + std::string(header.className) + " de " + std::string(header.name) +
                              " inconnue de la LCL : paquet à installer, ou composant à remplacer");
            frames_.push_back({Frame::Object, indent, {}, {}});
            keep(line);
            return;
        }
        const LclMappingNote note = lclMappingNote(header.className);
        if (!note.byHand.empty())
            byHand(n, std::string(header.name) + " : " + std::string(header.className) + " devenu " +
                          std::string(info->name) + ", " + std::string(note.byHand));
        result_.units.insert(std::string(info->unit));
        if (!info->package.empty() && info->package != "LCL") result_.packages.insert(std::string(info->package));
        if (info->name == header.className) {
            keep(line);
        } else {
            if (!sameName(info->name, header.className)) noteClassChange(header.className, info->name);
            const std::string_view text = line.text;
            result_.text += text.substr(0, header.classStart);
            result_.text += info->name;
            result_.text += text.substr(header.classStart + header.className.size());
            result_.text += line.end;
        }
        frames_.push_back({Frame::Object, indent, std::string(info->name), std::string(note.leftOut)});
    }

    void noteClassChange(std::string_view from, std::string_view to) {
        const std::pair<std::string, std::string> change{std::string(from), std::string(to)};
        if (std::find(result_.classChanges.begin(), result_.classChanges.end(), change) ==
            result_.classChanges.end())
            result_.classChanges.push_back(change);
    }

    void checkProperty(const Line& line, std::size_t n, const PropertyLine& property, std::size_t indent) {
        const Frame& owner = frames_.back();
        const bool known = owner.kind != Frame::Collection && !owner.lclClass.empty();
        const bool leftOut = owner.kind == Frame::Object && !owner.leftOut.empty() &&
                             sameName(owner.leftOut, property.path);
        const bool refused = known && refusedValue(owner.lclClass, property.path, property.value);
        if (!leftOut && !refused && (!known || lclPublishes(owner.lclClass, property.path))) {
            if (!known) {
                keep(line);
            } else if (!keepValue(line, property, lclPropertyValues(owner.lclClass, property.path))) {
                dropping_ = true;
                dropIndent_ = indent;
                return;
            }
            if (property.value == "<") {
                std::string itemClass;
                if (owner.kind != Frame::Collection && !owner.lclClass.empty() &&
                    property.path.find('.') == std::string_view::npos)
                    itemClass = std::string(lclCollectionItemClass(owner.lclClass, property.path));
                frames_.push_back({Frame::Collection, indent, itemClass, {}});
            }
            return;
        }
        // An event the LCL class does not have: its handler stays in the
        // unit, but nothing calls it any more.
        if (isEventName(property.path))
            byHand(n, "événement " + std::string(property.path) + " = " + std::string(property.value) +
                          " retiré : la classe " + owner.lclClass + " de la LCL ne l'a pas");
        dropping_ = true;
        dropIndent_ = indent;
    }

    // Writes the property line with only the value names the LCL reads:
    // a set loses the elements it lacks; false when the value itself is a
    // name the LCL lacks ("clWebOrange", an enumeration value of a later
    // VCL), and the property goes.
    bool keepValue(const Line& line, const PropertyLine& property, const LclValues& values) {
        if (values.kind == LclValueKind::Other) {
            keep(line);
            return true;
        }
        const auto known = [&](std::string_view name) {
            return std::any_of(values.names.begin(), values.names.end(),
                               [&](std::string_view v) { return sameName(v, name); });
        };
        const std::string_view v = property.value;
        const bool isName = skipIdentifier(v, 0) == v.size() && !v.empty();
        // A value of another kind (the time format string of a VCL time
        // picker where the LCL's picker has an enumeration) cannot be read
        // either: an ident type also takes a number.
        if (values.kind == LclValueKind::Enumeration) {
            if (!isName || !known(v)) return false;
            keep(line);
            return true;
        }
        if (values.kind == LclValueKind::Ident) {
            const bool isNumber = !v.empty() && (isDigit(v[0]) || v[0] == '-' || v[0] == '$');
            if (isName ? !known(v) : !isNumber) return false;
            keep(line);
            return true;
        }
        if (v.empty() || v.front() != '[') return false;
        if (v.back() != ']') {  // a set over several lines: left as it is
            keep(line);
            return true;
        }
        std::string elements;
        bool dropped = false;
        std::size_t i = 1;
        while (i < v.size() - 1) {
            std::size_t comma = v.find(',', i);
            if (comma == std::string_view::npos || comma > v.size() - 1) comma = v.size() - 1;
            const std::string_view element = trimmed(v.substr(i, comma - i));
            i = comma + 1;
            if (element.empty()) continue;
            if (!known(element)) {
                dropped = true;
                continue;
            }
            if (!elements.empty()) elements += ", ";
            elements += element;
        }
        if (!dropped) {
            keep(line);
            return true;
        }
        result_.text += line.text.substr(0, static_cast<std::size_t>(v.data() - line.text.data()));
        result_.text += "[" + elements + "]";
        result_.text += line.end;
        return true;
    }

    LclFormResult& result_;
    const std::function<bool(std::string_view)>& isProjectClass_;
    std::vector<Frame> frames_;
    bool dropping_ = false;
    std::size_t dropIndent_ = 0;
};

}  // namespace

LclFormResult lclForm(std::string_view lfmText, const std::function<bool(std::string_view)>& isProjectClass) {
    LclFormResult result;
    if (const std::optional<forms::FormError> error = forms::findFormTextError(lfmText, "")) {
        result.text = std::string(lfmText);
        result.leftByHand.emplace_back(1, "fiche illisible, laissée telle quelle : " + error->message());
        return result;
    }
    FormFilter(result, isProjectClass).run(splitLines(lfmText));
    // The filter reads the layout Delphi and Lazarus write; a text laid out
    // otherwise could lose its shape, and then stays as it was.
    if (const std::optional<forms::FormError> error = forms::findFormTextError(result.text, "")) {
        LclFormResult unchanged;
        unchanged.text = std::string(lfmText);
        unchanged.leftByHand.emplace_back(
            1, "fiche laissée telle quelle : sa mise en page ne permet pas d'en retirer ce que la LCL ne lit pas");
        return unchanged;
    }
    return result;
}

}  // namespace porter::lazarus
