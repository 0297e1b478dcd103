#include "converter/persistent_fields.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>

#include "common/chars.h"
#include "common/form_lines.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"
#include "converter/unwanted.h"

namespace porter::converter {
namespace {

// The bytes that may open a comment or a string literal.
constexpr std::array<bool, 256> kOpeners = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {'{', '(', '/', '\''}) table[c] = true;
    return table;
}();

// Calls code(begin, end) for each stretch of the line outside comments and
// string literals, and returns where the line leaves the text. A literal
// ends at its line's end at the latest; '' inside one closes it and opens
// the next, which comes to the same.
template <typename Code>
CommentState scanCode(std::string_view line, CommentState state, Code&& code) {
    const std::size_t n = line.size();
    std::size_t i = 0;
    while (i < n) {
        if (state == CommentState::Brace) {
            const std::size_t close = line.find('}', i);
            if (close == std::string_view::npos) return state;
            i = close + 1;
            state = CommentState::Code;
            continue;
        }
        if (state == CommentState::Paren) {
            const std::size_t close = line.find("*)", i);
            if (close == std::string_view::npos) return state;
            i = close + 2;
            state = CommentState::Code;
            continue;
        }
        std::size_t j = i;
        for (; j < n; ++j) {
            if (!kOpeners[static_cast<unsigned char>(line[j])]) continue;
            const char c = line[j];
            const char next = j + 1 < n ? line[j + 1] : '\0';
            if (c == '{' || c == '\'' || (c == '(' && next == '*') || (c == '/' && next == '/')) break;
        }
        if (j > i) code(i, j);
        if (j == n) return state;
        switch (line[j]) {
            case '{':
                state = CommentState::Brace;
                i = j + 1;
                break;
            case '(':
                state = CommentState::Paren;
                i = j + 2;
                break;
            case '/':
                return state;  // the rest of the line is a comment
            default: {
                const std::size_t close = line.find('\'', j + 1);
                if (close == std::string_view::npos) return state;
                i = close + 1;
            }
        }
    }
    return state;
}

// Calls each(line) for every line of a text, split as a line list splits it,
// until each returns false.
template <typename Each>
void forEachLine(std::string_view text, Each&& each) {
    std::size_t start = 0;
    while (start < text.size()) {
        // find_first_of would call memchr once per byte.
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        if (!each(text.substr(start, end - start))) return;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

// The words at the start of a line after which the Pascal rewriting no
// longer hides field declarations.
constexpr std::array<std::string_view, 2> kEndOfDeclarations = {"implementation", "begin"};
// A line naming a routine is not hidden, whatever it declares.
constexpr std::array<std::string_view, 2> kRoutineWords = {"procedure", "function"};
// Sections of a class after which its declarations are no longer components.
constexpr std::array<std::string_view, 4> kHiddenSections = {"private", "protected", "public", "strict"};

bool wordIs(std::string_view word, std::string_view lower) { return equalsIgnoreCase(word, lower); }

// Reads a unit's declarations line by line, as the Pascal rewriting meets
// them: only the code counts, comments and strings left out.
class DeclarationReader {
public:
    // False once the declarations are over.
    bool feed(std::string_view line) {
        for (std::string_view w : kEndOfDeclarations) {
            if (line.size() >= w.size() && equalsIgnoreCase(line.substr(0, w.size()), w)) return false;
        }
        code_.clear();
        state_ = scanCode(line, state_, [&](std::size_t b, std::size_t e) {
            code_.append(line.substr(b, e - b));
            code_ += ' ';
        });
        bool routine = false;
        for (std::string_view w : kRoutineWords) routine = routine || line.find(w) != std::string_view::npos;
        read(code_, routine);
        return true;
    }

    UnitDeclarations result;

private:
    void read(std::string_view code, bool routine) {
        const std::size_t first = skipBlanks(code, 0);
        const std::size_t firstEnd = skipIdentifier(code, first);
        const std::string_view word = code.substr(first, firstEnd - first);
        if (parens_ == 0 && !word.empty()) {
            if (opensClass(code, firstEnd)) {
                klass_ = static_cast<int>(result.components.size());
                result.components.emplace_back();
                published_ = true;
                records_ = 0;
                return;
            }
            if (klass_ >= 0 && wordIs(word, "end")) {
                if (records_ > 0) {
                    --records_;
                } else {
                    klass_ = -1;
                }
                return;
            }
            if (klass_ >= 0) {
                if (wordIs(word, "published")) published_ = true;
                for (std::string_view w : kHiddenSections) published_ = published_ && !wordIs(word, w);
                if (holdsWord(code, "record")) ++records_;
            }
        }
        // Statements end at ";"; a parameter list may run over several lines.
        std::size_t start = 0;
        for (std::size_t i = 0; i <= code.size(); ++i) {
            if (i < code.size() && code[i] != ';') {
                if (code[i] == '(') ++parens_;
                if (code[i] == ')' && parens_ > 0) --parens_;
                continue;
            }
            if (parens_ == 0) declaration(code.substr(start, i - start), routine);
            start = i + 1;
        }
    }

    // "TForm1 = class(TForm)", not "TForm1 = class;" nor "TFormClass = class of TForm1".
    static bool opensClass(std::string_view code, std::size_t nameEnd) {
        std::size_t i = skipBlanks(code, nameEnd);
        if (i >= code.size() || code[i] != '=') return false;
        i = skipBlanks(code, i + 1);
        const std::size_t end = skipIdentifier(code, i);
        if (!wordIs(code.substr(i, end - i), "class")) return false;
        i = skipBlanks(code, end);
        if (i < code.size() && code[i] == ';') return false;
        const std::size_t next = skipIdentifier(code, i);
        return !wordIs(code.substr(i, next - i), "of");
    }

    static bool holdsWord(std::string_view code, std::string_view lower) {
        for (std::size_t i = 0; i < code.size();) {
            const std::size_t end = skipIdentifier(code, i);
            if (end == i) {
                ++i;
                continue;
            }
            if (wordIs(code.substr(i, end - i), lower)) return true;
            i = end;
        }
        return false;
    }

    // "A, B: TType" alone in its statement.
    void declaration(std::string_view statement, bool routine) {
        names_.clear();
        std::size_t i = skipBlanks(statement, 0);
        for (;;) {
            const std::size_t end = skipIdentifier(statement, i);
            if (end == i) return;
            names_.push_back(statement.substr(i, end - i));
            i = skipBlanks(statement, end);
            if (i < statement.size() && statement[i] == ',') {
                i = skipBlanks(statement, i + 1);
                continue;
            }
            break;
        }
        if (i >= statement.size() || statement[i] != ':') return;
        i = skipBlanks(statement, i + 1);
        const std::size_t typeStart = i;
        for (std::size_t end; (end = skipIdentifier(statement, i)) != i;) {
            i = end;
            if (i < statement.size() && statement[i] == '.') ++i;
        }
        const std::string_view type = statement.substr(typeStart, i - typeStart);
        if (type.empty() || skipBlanks(statement, i) != statement.size()) return;
        if (!routine && isDatasetFieldClass(type)) {
            for (std::string_view n : names_) result.fields.push_back({std::string(n), klass_});
        } else {
            for (std::string_view n : names_) result.others.emplace_back(n);
            if (klass_ >= 0 && published_ && records_ == 0) {
                for (std::string_view n : names_) result.components[klass_].emplace_back(n);
            }
        }
    }

    CommentState state_ = CommentState::Code;
    std::string code_;
    std::vector<std::string_view> names_;
    int klass_ = -1;
    bool published_ = true;
    int records_ = 0;
    int parens_ = 0;
};

// A FieldName value the rewriting can copy as it stands: quoted strings and
// #nn characters, nothing else ("'NOM'", "'C'#243'DIGO'").
bool isStringLiteral(std::string_view value) {
    if (value.empty()) return false;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] == '\'') {
            const std::size_t close = value.find('\'', i + 1);
            if (close == std::string_view::npos) return false;
            i = close + 1;
        } else if (value[i] == '#') {
            const std::size_t start = ++i;
            while (i < value.size() && isDigit(value[i])) ++i;
            if (i == start) return false;
        } else {
            return false;
        }
    }
    return true;
}

constexpr std::string_view kFieldNameProperty = "FieldName";

std::string quoted(std::string_view name) { return "'" + std::string(name) + "'"; }

// Two declarations mean the same field when they name the same dataset and
// field name; Pascal names and FieldByName ignore case.
bool sameTarget(const FieldTarget& a, const FieldTarget& b) {
    return equalsIgnoreCase(a.dataset, b.dataset) && equalsIgnoreCase(a.fieldName, b.fieldName);
}

std::string directoryOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
}

// The length of the longest directory that both directories lie in.
std::size_t sharedDirectoryLength(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    if ((n == a.size() || a[n] == '/') && (n == b.size() || b[n] == '/')) return n;
    while (n > 0 && a[n - 1] != '/') --n;
    return n;
}

// FNV-1a over the lower-case text, 64 bits on every target.
std::uint64_t identifierHash(std::string_view s) {
    std::uint64_t h = 14695981039346656037u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211u;
    return h;
}

}  // namespace

std::size_t IdentifierHash::operator()(std::string_view s) const { return static_cast<std::size_t>(identifierHash(s)); }

bool IdentifierEqual::operator()(std::string_view a, std::string_view b) const { return equalsIgnoreCase(a, b); }

UnitDeclarations readUnitDeclarations(std::string_view unitText) {
    DeclarationReader reader;
    forEachLine(unitText, [&](std::string_view line) { return reader.feed(line); });
    return std::move(reader.result);
}

UnitDeclarations readUnitDeclarations(const TStringList& unitLines) {
    DeclarationReader reader;
    for (int i = 0; i < unitLines.count() && reader.feed(unitLines.get(i)); ++i) {
    }
    return std::move(reader.result);
}

IdentifierMap<FormField> readFormFields(std::string_view formText, const IdentifierMap<bool>& wanted) {
    IdentifierMap<FormField> found;
    // The open blocks, outermost first: a header closes every block at its
    // column or right of it, so the closing lines need not be read.
    struct Open {
        int column;
        std::string_view name;
    };
    std::vector<Open> open;
    FormField* last = nullptr;  // the field whose header came last, while its block is the innermost
    forEachLine(formText, [&](std::string_view line) {
        const std::size_t first = skipBlanks(line, 0);
        if (first == line.size()) return true;
        const char c = line[first];
        if (c == 'o' || c == 'i') {
            const int column = blockHeaderColumn(line);
            if (column == 0) return true;
            const std::size_t nameStart = skipBlanks(line, skipIdentifier(line, first));
            const std::string_view name = line.substr(nameStart, skipIdentifier(line, nameStart) - nameStart);
            while (!open.empty() && open.back().column >= column) open.pop_back();
            last = nullptr;
            // A field right under the form has no dataset to ask.
            if (open.size() >= 2 && !open.back().name.empty() && wanted.find(name) != wanted.end()) {
                last = &found[std::string(name)];
                *last = FormField{std::string(open.back().name), {}};
            }
            open.push_back({column, name});
        } else if (c == 'F' && last != nullptr && line.compare(first, kFieldNameProperty.size(), kFieldNameProperty) == 0 &&
                   static_cast<int>(first) == open.back().column + 1) {
            std::size_t i = skipBlanks(line, first + kFieldNameProperty.size());
            if (i >= line.size() || line[i] != '=') return true;
            i = skipBlanks(line, i + 1);
            std::string_view value = line.substr(i);
            while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
            if (isStringLiteral(value)) last->fieldName = value;
        }
        return true;
    });
    return found;
}

namespace {

// The components one class of a unit declares, asked for the longest whose
// name starts a field's name (Query1 for Query1NOM). A unit declaring many
// datasets and many fields costs a lookup per distinct name length, not a
// comparison with every component.
class ComponentPrefixes {
public:
    explicit ComponentPrefixes(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            // Of two names alike but for case, the first declared answers.
            if (byName_.emplace(name, &name).second) lengths_.push_back(name.size());
        }
        std::sort(lengths_.begin(), lengths_.end(), std::greater<>());
        lengths_.erase(std::unique(lengths_.begin(), lengths_.end()), lengths_.end());
    }

    // The longest component name, shorter than name, that starts it in any
    // case; nullptr when none does.
    const std::string* longestStarting(std::string_view name) const {
        for (std::size_t length : lengths_) {
            if (length >= name.size()) continue;
            if (const auto it = byName_.find(name.substr(0, length)); it != byName_.end()) return it->second;
        }
        return nullptr;
    }

private:
    IdentifierMap<const std::string*> byName_;
    std::vector<std::size_t> lengths_;  // distinct, longest first
};

}  // namespace

void PersistentFieldIndex::addUnit(const std::string& unitPath, const UnitDeclarations& declarations,
                                   std::string_view formText) {
    const auto [at, added] = units_.emplace(unitPath, static_cast<int>(units_.size()));
    if (!added) return;
    nearest_.clear();
    const int unit = at->second;
    directories_.push_back(directoryOf(unitPath));
    for (const std::string& name : declarations.others) others_.insert(identifierHash(name));
    if (declarations.fields.empty()) return;

    std::vector<ComponentPrefixes> prefixes;
    prefixes.reserve(declarations.components.size());
    for (const auto& names : declarations.components) prefixes.emplace_back(names);
    IdentifierMap<FormField> inForm;
    if (!formText.empty()) {
        IdentifierMap<bool> wanted;
        for (const auto& f : declarations.fields) wanted.emplace(f.name, true);
        inForm = readFormFields(formText, wanted);
    }
    for (const auto& f : declarations.fields) {
        const std::string_view name = f.name;
        Declaration d{unit, false, {}};
        if (const auto it = inForm.find(name); it != inForm.end()) {
            const FormField& ff = it->second;
            if (!ff.fieldName.empty()) {
                d = {unit, true, {ff.parent, ff.fieldName}};
            } else if (name.size() > ff.parent.size() && equalsIgnoreCase(name.substr(0, ff.parent.size()), ff.parent)) {
                d = {unit, true, {ff.parent, quoted(name.substr(ff.parent.size()))}};
            }
        }
        if (!d.resolved && f.classIndex >= 0) {
            if (const std::string* dataset = prefixes[f.classIndex].longestStarting(name)) {
                d = {unit, true, {*dataset, quoted(name.substr(dataset->size()))}};
            }
        }
        const std::size_t bit = filterBit(name);
        filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        Entry& entry = fields_[f.name];
        if (d.resolved) {
            if (entry.common < 0) {
                entry.common = static_cast<int>(entry.declarations.size());
            } else if (!sameTarget(entry.declarations[entry.common].target, d.target)) {
                entry.agree = false;
            }
        }
        entry.declarations.push_back(std::move(d));
    }
}

int PersistentFieldIndex::unitId(const std::string& unitPath) const {
    const auto it = units_.find(unitPath);
    return it == units_.end() ? -1 : it->second;
}

std::size_t PersistentFieldIndex::filterBit(std::string_view name) {
    const auto low5 = [](char c) { return static_cast<std::size_t>(lowerAscii(c)) & 0x1F; };
    return (name.size() & 0x3F) << 10 | low5(name.front()) << 5 | low5(name.back());
}

bool PersistentFieldIndex::namesOther(std::string_view name) const {
    return others_.count(identifierHash(name)) != 0;
}

const FieldTarget* PersistentFieldIndex::find(std::string_view name, int unit, std::string_view directory) const {
    if (name.empty()) return nullptr;
    const std::size_t bit = filterBit(name);
    if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return nullptr;
    const auto it = fields_.find(name);
    if (it == fields_.end()) return nullptr;
    const Entry& entry = it->second;
    const FieldTarget* own = nullptr;
    bool declaredHere = false;
    // A unit's declarations follow one another, in the order units were added.
    struct ByUnit {
        bool operator()(const Declaration& d, int u) const { return d.unit < u; }
        bool operator()(int u, const Declaration& d) const { return u < d.unit; }
    };
    const auto [first, last] = std::equal_range(entry.declarations.begin(), entry.declarations.end(), unit, ByUnit{});
    for (const Declaration& d : std::span(first, last)) {
        if (declaredHere && (own == nullptr || !d.resolved || !sameTarget(*own, d.target))) return nullptr;
        declaredHere = true;
        own = d.resolved ? &d.target : nullptr;
    }
    if (declaredHere) return own;
    if (namesOther(name)) return nullptr;
    if (entry.agree) return entry.common < 0 ? nullptr : &entry.declarations[entry.common].target;
    // The units disagree: those nearest to the reference decide.
    std::string key(directory);
    key += '\0';
    key += it->first;
    if (const auto known = nearest_.find(key); known != nearest_.end()) return known->second;
    std::size_t best = 0;
    const FieldTarget* nearest = nullptr;
    bool clash = false;
    for (const Declaration& d : entry.declarations) {
        const std::size_t near = sharedDirectoryLength(directories_[d.unit], directory) + 1;
        if (near < best) continue;
        if (near > best) {
            best = near;
            nearest = nullptr;
            clash = false;
        }
        if (!d.resolved) continue;
        if (nearest == nullptr) {
            nearest = &d.target;
        } else if (!sameTarget(*nearest, d.target)) {
            clash = true;
        }
    }
    return nearest_[key] = clash ? nullptr : nearest;
}

bool PersistentFieldIndex::declares(std::string_view name, int unit) const {
    if (name.empty()) return false;
    const std::size_t bit = filterBit(name);
    if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return false;
    const auto it = fields_.find(name);
    if (it == fields_.end()) return false;
    for (const Declaration& d : it->second.declarations) {
        if (d.unit == unit) return true;
    }
    return false;
}

FieldReferences::FieldReferences(const PersistentFieldIndex* run, const std::string& unitPath,
                                 const TStringList& unitLines)
    : run_(run) {
    if (run_ != nullptr) unit_ = run_->unitId(unitPath);
    if (unit_ < 0) own_.addUnit(unitPath, readUnitDeclarations(unitLines), {});
    directory_ = directoryOf(unitPath);
    none_ = (run_ == nullptr || run_->empty()) && own_.empty();
}

const FieldTarget* FieldReferences::find(std::string_view name) const {
    if (unit_ < 0) {
        // The unit's own declaration, when it has one, hides the others'.
        if (own_.declares(name, 0)) return own_.find(name, 0, directory_);
        if (own_.namesOther(name)) return nullptr;
    }
    return run_ != nullptr ? run_->find(name, unit_, directory_) : nullptr;
}

void FieldReferences::reference(std::string_view line, std::size_t dot) {
    std::size_t end = dot;
    while (end > 0 && isBlank(line[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && isIdentifierChar(line[begin - 1])) --begin;
    if (begin == end || isDigit(line[begin])) return;
    if (const FieldTarget* target = find(line.substr(begin, end - begin))) edits_.push_back({begin, end, target});
}

void FieldReferences::rewrite(std::string& line) {
    if (none_) return;
    // Most lines open no comment and hold no dot.
    if (state_ == CommentState::Code &&
        std::none_of(line.begin(), line.end(), [](char c) { return c == '.' || c == '{' || c == '('; })) {
        return;
    }
    edits_.clear();
    const std::string_view text = line;
    state_ = scanCode(text, state_, [&](std::size_t b, std::size_t e) {
        for (std::size_t dot = text.find('.', b); dot < e; dot = text.find('.', dot + 1)) reference(text, dot);
    });
    if (edits_.empty()) return;
    std::string out;
    std::size_t from = 0;
    for (const Edit& edit : edits_) {
        out.append(text.substr(from, edit.begin - from));
        out += edit.target->dataset;
        out += ".FieldByName(";
        out += edit.target->fieldName;
        out += ')';
        from = edit.end;
    }
    out.append(text.substr(from));
    line = std::move(out);
}

}  // namespace porter::converter
