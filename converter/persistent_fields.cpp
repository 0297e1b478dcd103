#include "converter/persistent_fields.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>

#include "common/chars.h"
#include "common/file_io.h"
#include "common/form_lines.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"
#include "converter/tfield_members.h"
#include "converter/unwanted.h"

namespace porter::converter {
namespace {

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
// Reads a unit's declarations line by line, as the Pascal rewriting meets
// them: only the code counts, comments and strings left out.
class DeclarationReader {
public:
    // False once the declarations are over.
    bool feed(std::string_view line) {
        for (std::string_view w : kEndOfDeclarations) {
            if (line.size() >= w.size() && equalsIgnoreCase(line.substr(0, w.size()), w)) return false;
        }
        pascal::lexLine(line, lexState_, tokens_);
        code_.clear();
        codeTokens_.clear();
        std::size_t last = 0;
        for (const pascal::Token& t : tokens_) {
            if (pascal::isCommentLike(t.kind)) continue;
            codeTokens_.push_back(t);
            if (!code_.empty() && t.begin > last) code_ += ' ';
            // A string's text could hold a ";" or a "(": it counts as a number.
            code_.append(t.kind == pascal::TokenKind::String ? std::string_view("0") : t.text(line));
            last = t.end;
        }
        designer_.feed(line, codeTokens_);
        bool routine = false;
        for (std::string_view w : kRoutineWords) routine = routine || line.find(w) != std::string_view::npos;
        hiddenLine_ = !routine && designer_.lineInDesignerPart() && FB_IsField(line);
        read(code_, routine);
        return true;
    }

    UnitDeclarations finish() {
        result_.classes = designer_.classes();
        result_.components.resize(result_.classes.size());
        return std::move(result_);
    }

private:
    void read(std::string_view code, bool routine) {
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
        const int klass = designer_.currentClass();
        const bool designerLine = designer_.lineInDesignerPart();
        if (!routine && isDatasetFieldClass(type)) {
            for (std::string_view n : names_) {
                result_.fields.push_back({std::string(n), klass, std::string(type), designerLine});
            }
        } else {
            for (std::string_view n : names_) {
                if (hiddenLine_) {
                    result_.hiddenOthers.push_back({std::string(n), klass, std::string(type), true});
                } else {
                    result_.others.emplace_back(n);
                }
            }
            if (klass >= 0 && designerLine) {
                if (result_.components.size() <= static_cast<std::size_t>(klass)) result_.components.resize(klass + 1);
                for (std::string_view n : names_) result_.components[klass].emplace_back(n);
            }
        }
    }

    UnitDeclarations result_;
    pascal::LexState lexState_ = pascal::LexState::Code;
    std::vector<pascal::Token> tokens_;
    std::vector<pascal::Token> codeTokens_;
    DesignerPart designer_;
    std::string code_;
    std::vector<std::string_view> names_;
    int parens_ = 0;
    bool hiddenLine_ = false;  // the rewriting hides the line fed last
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
    return reader.finish();
}

UnitDeclarations readUnitDeclarations(const TStringList& unitLines) {
    DeclarationReader reader;
    for (int i = 0; i < unitLines.count() && reader.feed(unitLines.get(i)); ++i) {
    }
    return reader.finish();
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
        } else if (c == 'F' && last != nullptr &&
                   line.compare(first, kFieldNameProperty.size(), kFieldNameProperty) == 0 &&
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

std::string formRootClass(std::string_view formText) {
    std::string root;
    forEachLine(formText, [&](std::string_view line) {
        if (skipBlanks(line, 0) == line.size()) return true;
        if (blockHeaderColumn(line) != 0) {
            std::size_t i = skipBlanks(line, line.find(':') + 1);
            root = std::string(line.substr(i, skipIdentifier(line, i) - i));
        }
        return false;  // the first line that is not blank tells
    });
    return root;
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

void PersistentFieldIndex::addClasses(const UnitDeclarations& declarations, std::string_view formRoot) {
    designerAncestors_.clear();
    for (const DesignerPart::Class& c : declarations.classes) {
        if (c.ancestor.empty()) continue;
        std::vector<std::string>& known = ancestors_[c.name];
        if (std::none_of(known.begin(), known.end(),
                         [&](const std::string& a) { return equalsIgnoreCase(a, c.ancestor); })) {
            known.push_back(c.ancestor);
        }
    }
    if (!formRoot.empty()) formRoots_.emplace(std::string(formRoot), true);
}

bool PersistentFieldIndex::designerAncestor(std::string_view name, int depth) const {
    if (isDesignerRoot(name) || formRoots_.find(name) != formRoots_.end()) return true;
    // A chain of ancestors deeper than this is a loop of declarations.
    if (depth > 64) return false;
    {
        std::lock_guard lock(designerLock_.mutex);
        if (const auto known = designerAncestors_.find(name); known != designerAncestors_.end()) return known->second;
    }
    bool designer = false;
    if (const auto it = ancestors_.find(name); it != ancestors_.end()) {
        for (const std::string& ancestor : it->second) designer = designer || designerAncestor(ancestor, depth + 1);
    }
    std::lock_guard lock(designerLock_.mutex);
    designerAncestors_.emplace(std::string(name), designer);
    return designer;
}

bool PersistentFieldIndex::isDesignerClass(const DesignerPart::Class& klass) const {
    if (formRoots_.find(klass.name) != formRoots_.end()) return true;
    return !klass.ancestor.empty() && designerAncestor(klass.ancestor, 0);
}

void PersistentFieldIndex::addUnit(const std::string& unitPath, const UnitDeclarations& declarations,
                                   std::string_view formText) {
    addClasses(declarations, formRootClass(formText));
    IdentifierMap<FormField> inForm;
    if (!formText.empty() && !declarations.fields.empty()) {
        IdentifierMap<bool> wanted;
        for (const auto& f : declarations.fields) wanted.emplace(f.name, true);
        inForm = readFormFields(formText, wanted);
    }
    addUnit(unitPath, declarations, inForm);
}

void PersistentFieldIndex::addUnit(const std::string& unitPath, const UnitDeclarations& declarations,
                                   const IdentifierMap<FormField>& inForm) {
    const auto [at, added] = units_.emplace(unitPath, static_cast<int>(units_.size()));
    if (!added) return;
    nearest_.clear();
    const int unit = at->second;
    directories_.push_back(directoryOf(unitPath));
    std::string stem = baseName(unitPath);
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) stem.resize(dot);
    unitsByStem_[stem].push_back(unit);
    stems_.push_back(std::move(stem));
    for (const DesignerPart::Class& c : declarations.classes) {
        std::vector<int>& units = classUnits_[c.name];
        if (units.empty() || units.back() != unit) units.push_back(unit);
    }
    for (const std::string& name : declarations.others) addOther(name, unit);
    const auto persistent = [&](const UnitDeclarations::Field& f) {
        return f.designerPart && f.classIndex >= 0 &&
               static_cast<std::size_t>(f.classIndex) < declarations.classes.size() &&
               isDesignerClass(declarations.classes[f.classIndex]);
    };
    // A field of any other class or section is the code's own name.
    for (const auto& f : declarations.fields) {
        if (!persistent(f)) addOther(f.name, unit);
    }
    for (const auto& h : declarations.hiddenOthers) {
        if (persistent(h)) {
            hiddenOthers_[h.name].push_back(unit);
            const std::size_t bit = filterBit(h.name);
            filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        } else {
            addOther(h.name, unit);
        }
    }

    std::vector<ComponentPrefixes> prefixes;
    prefixes.reserve(declarations.components.size());
    for (const auto& names : declarations.components) prefixes.emplace_back(names);
    for (const auto& f : declarations.fields) {
        if (!persistent(f)) continue;
        const std::string_view name = f.name;
        Declaration d{unit, false, {}};
        if (const auto it = inForm.find(name); it != inForm.end()) {
            const FormField& ff = it->second;
            if (!ff.fieldName.empty()) {
                d = {unit, true, {ff.parent, ff.fieldName, f.type}};
            } else if (name.size() > ff.parent.size() &&
                       equalsIgnoreCase(name.substr(0, ff.parent.size()), ff.parent)) {
                d = {unit, true, {ff.parent, quoted(name.substr(ff.parent.size())), f.type}};
            }
        }
        if (!d.resolved && static_cast<std::size_t>(f.classIndex) < prefixes.size()) {
            if (const std::string* dataset = prefixes[f.classIndex].longestStarting(name)) {
                d = {unit, true, {*dataset, quoted(name.substr(dataset->size())), f.type}};
            }
        }
        const std::size_t bit = filterBit(name);
        filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
        withFields_.resize(units_.size());
        withFields_[unit] = true;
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

void PersistentFieldIndex::addOther(std::string_view name, int unit) {
    std::vector<int>& units = others_[identifierHash(name)];
    if (units.empty() || units.back() != unit) units.push_back(unit);
}

bool PersistentFieldIndex::mayName(std::string_view name) const {
    if (name.empty()) return false;
    const std::size_t bit = filterBit(name);
    return (filter_[bit / 64] >> (bit % 64) & 1) != 0;
}

std::size_t PersistentFieldIndex::filterBit(std::string_view name) {
    const auto low5 = [](char c) { return static_cast<std::size_t>(lowerAscii(c)) & 0x1F; };
    return (name.size() & 0x3F) << 10 | low5(name.front()) << 5 | low5(name.back());
}

bool PersistentFieldIndex::namesOther(std::string_view name) const {
    return others_.find(identifierHash(name)) != others_.end();
}

const FieldTarget* PersistentFieldIndex::find(std::string_view name, int unit, std::string_view directory,
                                              std::string_view qualifier) const {
    if (name.empty()) return nullptr;
    const std::size_t bit = filterBit(name);
    if ((filter_[bit / 64] >> (bit % 64) & 1) == 0) return nullptr;
    const auto it = fields_.find(name);
    if (it == fields_.end()) return nullptr;
    const Entry& entry = it->second;
    const FieldTarget* own = nullptr;
    bool declaredHere = false;
    const auto [first, last] = std::equal_range(entry.declarations.begin(), entry.declarations.end(), unit, ByUnit{});
    for (const Declaration& d : std::span(first, last)) {
        if (declaredHere && (own == nullptr || !d.resolved || !sameTarget(*own, d.target))) return nullptr;
        declaredHere = true;
        own = d.resolved ? &d.target : nullptr;
    }
    if (declaredHere) return own;
    const auto nearness = [&](int u) { return sharedDirectoryLength(directories_[u], directory) + 1; };
    // Of the units that declare the qualifier, the nearest that declare the
    // field tell what it is.
    if (const auto q = qualifier.empty() ? others_.end() : others_.find(identifierHash(qualifier)); q != others_.end()) {
        std::size_t best = 0;
        const FieldTarget* nearest = nullptr;
        bool clash = false;
        for (const Declaration& d : entry.declarations) {
            if (!std::binary_search(q->second.begin(), q->second.end(), d.unit)) continue;
            const std::size_t near = nearness(d.unit);
            if (near < best) continue;
            if (near > best) {
                best = near;
                nearest = nullptr;
                clash = false;
            }
            if (!d.resolved) {
                clash = true;
            } else if (nearest == nullptr) {
                nearest = &d.target;
            } else if (!sameTarget(*nearest, d.target)) {
                clash = true;
            }
        }
        if (best > 0) return clash ? nullptr : nearest;
    }
    // Units of a tree that declare the name as something else.
    const auto other = others_.find(identifierHash(name));
    const std::vector<int>* others = other == others_.end() ? nullptr : &other->second;
    if (others != nullptr && std::binary_search(others->begin(), others->end(), unit)) return nullptr;
    if (others == nullptr && entry.agree) return entry.common < 0 ? nullptr : &entry.declarations[entry.common].target;
    // The units disagree, or some declare the name as something else (a
    // tree of several programs, each with its own data module): those
    // nearest to the reference decide, and a name they declare as something
    // else may mean that (DMRelatorios.ProdutosFornecedor, a query, beside a
    // field ProdutosFORNECEDOR of another data module).
    std::string key(directory);
    key += '\0';
    key += it->first;
    {
        std::lock_guard lock(nearestLock_.mutex);
        if (const auto known = nearest_.find(key); known != nearest_.end()) return known->second;
    }
    std::size_t best = 0;
    for (const Declaration& d : entry.declarations) best = std::max(best, nearness(d.unit));
    bool clash = false;
    if (others != nullptr) {
        for (const int u : *others) best = std::max(best, nearness(u));
        clash = std::any_of(others->begin(), others->end(), [&](int u) { return nearness(u) == best; });
    }
    const FieldTarget* nearest = nullptr;
    for (const Declaration& d : entry.declarations) {
        if (clash) break;
        if (!d.resolved || nearness(d.unit) != best) continue;
        if (nearest == nullptr) {
            nearest = &d.target;
        } else if (!sameTarget(*nearest, d.target)) {
            clash = true;
        }
    }
    std::lock_guard lock(nearestLock_.mutex);
    return nearest_[key] = clash ? nullptr : nearest;
}

bool PersistentFieldIndex::unitNames(int unit, std::string_view name) const {
    if (const auto o = others_.find(identifierHash(name));
        o != others_.end() && std::binary_search(o->second.begin(), o->second.end(), unit)) {
        return true;
    }
    // with TFicheX.Create(nil) do
    const auto c = classUnits_.find(name);
    return c != classUnits_.end() && std::binary_search(c->second.begin(), c->second.end(), unit);
}

std::vector<int> PersistentFieldIndex::unitsNamed(const std::vector<std::string>& names,
                                                 std::string_view directory) const {
    std::vector<int> found;
    for (const std::string& name : names) {
        const auto it = unitsByStem_.find(name);
        if (it == unitsByStem_.end()) continue;
        std::size_t best = 0;
        for (const int u : it->second) best = std::max(best, sharedDirectoryLength(directories_[u], directory) + 1);
        for (const int u : it->second) {
            if (sharedDirectoryLength(directories_[u], directory) + 1 == best) found.push_back(u);
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

FieldLookup PersistentFieldIndex::lookUp(std::string_view name, int unit, std::string_view directory,
                                         std::string_view qualifier, const NameScope& scope) const {
    const auto answer = [](const FieldTarget* target) {
        return FieldLookup{target != nullptr ? FieldLookup::Status::Found : FieldLookup::Status::None, target, {}};
    };
    // A qualified name, or one looked for in no known scope, is found as the
    // tree tells.
    if (!qualifier.empty() || scope.used == nullptr) return answer(find(name, unit, directory, qualifier));
    if (name.empty() || !mayName(name)) return {};
    const auto it = fields_.find(name);
    if (it == fields_.end()) return {};
    const Entry& entry = it->second;
    if (declares(name, unit)) return answer(find(name, unit, directory, qualifier));
    const auto other = others_.find(identifierHash(name));
    const auto namesOtherIn = [&](int u) {
        return other != others_.end() && std::binary_search(other->second.begin(), other->second.end(), u);
    };
    // The unit's own name of that kind wins over any other unit's field.
    if (namesOtherIn(unit)) return {};
    // Looked for unit by unit of the scope: a name may have a declaration in
    // hundreds of units of a tree, a unit uses a few.
    std::vector<const Declaration*> candidates;
    for (const int u : *scope.used) {
        const auto [first, last] = std::equal_range(entry.declarations.begin(), entry.declarations.end(), u, ByUnit{});
        for (auto d = first; d != last; ++d) candidates.push_back(&*d);
    }
    if (candidates.empty()) return {};
    // The members of a with statement's object come first: the units that
    // declare an object decide, unless one of them declares the name as
    // something else. Without them, a used unit that declares the name as
    // something else may be meant as well.
    const auto declaresObject = [&](int u) {
        return scope.withObjects != nullptr &&
               std::any_of(scope.withObjects->begin(), scope.withObjects->end(),
                           [&](const std::string& object) { return unitNames(u, object); });
    };
    std::vector<const Declaration*> withs;
    for (const Declaration* d : candidates) {
        if (declaresObject(d->unit)) withs.push_back(d);
    }
    if (withs.empty()) {
        if (std::any_of(scope.used->begin(), scope.used->end(), namesOtherIn)) return {};
    } else {
        if (std::any_of(scope.used->begin(), scope.used->end(),
                        [&](int u) { return namesOtherIn(u) && declaresObject(u); })) {
            return {};
        }
        candidates = std::move(withs);
    }
    FieldLookup found;
    for (const Declaration* d : candidates) {
        if (found.units.empty() || found.units.back() != d->unit) found.units.push_back(d->unit);
        if (!d->resolved) {
            found.status = FieldLookup::Status::UnknownDataset;
        } else if (found.status == FieldLookup::Status::None) {
            found.status = FieldLookup::Status::Found;
            found.target = &d->target;
        } else if (found.status == FieldLookup::Status::Found && !sameTarget(*found.target, d->target)) {
            found.status = FieldLookup::Status::Ambiguous;
        }
    }
    if (found.status == FieldLookup::Status::Found) {
        found.units.clear();
    } else {
        found.target = nullptr;
    }
    return found;
}

bool PersistentFieldIndex::hidesOther(std::string_view name, int unit, bool qualified) const {
    const auto it = hiddenOthers_.find(name);
    if (it == hiddenOthers_.end()) return false;
    if (std::find(it->second.begin(), it->second.end(), unit) != it->second.end()) return true;
    return qualified && !namesOther(name);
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
    if (unit_ < 0) own_.addUnit(unitPath, readUnitDeclarations(unitLines), std::string_view());
    directory_ = directoryOf(unitPath);
    none_ = (run_ == nullptr || run_->empty()) && own_.empty();
}

bool FieldReferences::isDesignerClass(const DesignerPart::Class& klass) const {
    return (run_ != nullptr && run_->isDesignerClass(klass)) || own_.isDesignerClass(klass);
}

bool FieldReferences::hidesOther(std::string_view name, bool qualified) const {
    if (unit_ < 0 && own_.hidesOther(name, 0, false)) return true;
    return run_ != nullptr && run_->hidesOther(name, unit_, qualified);
}

FieldLookup FieldReferences::find(std::string_view name, std::string_view qualifier) {
    const auto answer = [](const FieldTarget* target) {
        return FieldLookup{target != nullptr ? FieldLookup::Status::Found : FieldLookup::Status::None, target, {}};
    };
    if (unit_ < 0) {
        // The unit's own declaration, when it has one, hides the others'.
        if (own_.declares(name, 0)) return answer(own_.find(name, 0, directory_));
        if (own_.namesOther(name)) return {};
    }
    if (run_ == nullptr) return {};
    if (!qualifier.empty() || !usesSeen_) return answer(run_->find(name, unit_, directory_, qualifier));
    if (const auto known = scoped_.find(name); known != scoped_.end()) return known->second;
    FieldLookup found = run_->lookUp(name, unit_, directory_, qualifier, NameScope{&used_, &withObjects_});
    scoped_.emplace(std::string(name), found);
    return found;
}

namespace {

using pascal::Token;
using pascal::TokenKind;

bool isSymbol(const Token& t, std::string_view line, std::string_view s) {
    return t.kind == TokenKind::Symbol && t.text(line) == s;
}

// The index of the "(" or "[" that the ")" or "]" at `close` closes, npos
// when the line holds none.
std::size_t openerOf(const std::vector<Token>& code, std::string_view line, std::size_t close) {
    int depth = 0;
    for (std::size_t k = close + 1; k-- > 0;) {
        const std::string_view s = code[k].kind == TokenKind::Symbol ? code[k].text(line) : std::string_view();
        if (s == ")" || s == "]") ++depth;
        if ((s == "(" || s == "[") && --depth == 0) return k;
    }
    return std::string_view::npos;
}

}  // namespace

// The words that begin a routine: the with statements of the one before are over.
constexpr std::array<std::string_view, 4> kRoutineStarts = {"procedure", "function", "constructor", "destructor"};

// The words whose next name (or the name after its class: TF.Name) is
// declared there.
constexpr std::array<std::string_view, 5> kDeclaringWords = {"property", "procedure", "function", "constructor",
                                                             "destructor"};

bool FieldReferences::namesRoutineOrProperty(std::size_t i) const {
    std::size_t k = i;
    if (k >= 2 && isSymbol(code_[k - 1], line_, ".") && code_[k - 2].kind == TokenKind::Identifier) k -= 2;
    if (k == 0) return false;
    return std::any_of(kDeclaringWords.begin(), kDeclaringWords.end(),
                       [&](std::string_view w) { return pascal::isWord(code_[k - 1], line_, w); });
}

void FieldReferences::followScope() {
    for (std::size_t i = 0; i < code_.size(); ++i) {
        const Token& t = code_[i];
        if (inUses_) {
            if (t.kind == TokenKind::Identifier && !usesAfterIn_) {
                const std::string_view name = pascal::identifierName(t, line_);
                if (equalsIgnoreCase(name, "in")) {
                    usesAfterIn_ = true;
                } else if (usesDot_) {
                    usesName_ += '.';
                    usesName_ += name;
                } else {
                    usesName_ = name;
                }
                usesDot_ = false;
            } else if (isSymbol(t, line_, ".")) {
                usesDot_ = true;
            } else if (isSymbol(t, line_, ",") || isSymbol(t, line_, ";")) {
                if (!usesName_.empty()) usesNames_.push_back(std::move(usesName_));
                usesName_.clear();
                usesAfterIn_ = usesDot_ = false;
                if (isSymbol(t, line_, ";")) {
                    inUses_ = false;
                    used_ = run_ != nullptr ? run_->unitsNamed(usesNames_, directory_) : std::vector<int>();
                    reachesFields_ = std::any_of(used_.begin(), used_.end(),
                                                 [&](int u) { return run_->declaresFields(u); });
                    scoped_.clear();
                }
            }
            continue;
        }
        if (pascal::isWord(t, line_, "uses")) {
            inUses_ = usesSeen_ = true;
            continue;
        }
        if (i == 0 && std::any_of(kRoutineStarts.begin(), kRoutineStarts.end(),
                                  [&](std::string_view w) { return pascal::isWord(t, line_, w); })) {
            if (!withObjects_.empty()) scoped_.clear();
            withObjects_.clear();
            inWith_ = false;
        }
        if (pascal::isWord(t, line_, "with")) {
            inWith_ = withObjectNext_ = true;
            withParens_ = 0;
            continue;
        }
        if (!inWith_) continue;
        if (pascal::isWord(t, line_, "do")) {
            inWith_ = false;
        } else if (isSymbol(t, line_, "(") || isSymbol(t, line_, "[")) {
            ++withParens_;
        } else if (isSymbol(t, line_, ")") || isSymbol(t, line_, "]")) {
            --withParens_;
        } else if (isSymbol(t, line_, ",") && withParens_ == 0) {
            withObjectNext_ = true;
        } else if (t.kind == TokenKind::Identifier && withObjectNext_) {
            withObjects_.emplace_back(pascal::identifierName(t, line_));
            withObjectNext_ = false;
            scoped_.clear();
        }
    }
}

bool FieldReferences::declares(std::size_t i) const {
    // "QryNOM: TStringField" or "QryNOM, QryCODE: TStringField", a
    // declaration the line keeps, wrapped or not.
    for (std::size_t k = i + 1; k < code_.size(); k += 2) {
        if (code_[k].kind != TokenKind::Symbol) return false;
        const std::string_view s = code_[k].text(line_);
        if (s == ":") return true;
        if (s != "," || k + 1 >= code_.size() || code_[k + 1].kind != TokenKind::Identifier) return false;
    }
    return false;
}

// The words that change where unqualified names are looked for: "uses",
// "with" and the words that begin a routine. Every name of every line is
// asked, so its length rules out most of them first.
namespace {
// A with statement matters only when a used unit declares fields, the start
// of a routine only when with objects are to be forgotten.
bool changesScope(std::string_view name, bool usedFields, bool withObjects) {
    switch (name.size()) {
    case 4:
        return equalsIgnoreCase(name, "uses") || (usedFields && equalsIgnoreCase(name, "with"));
    case 8:
    case 9:
    case 10:
    case 11:
        return withObjects && std::any_of(kRoutineStarts.begin(), kRoutineStarts.end(),
                           [&](std::string_view w) { return equalsIgnoreCase(name, w); });
    default:
        return false;
    }
}
}  // namespace

// Most lines name no field and open no comment that goes on: they need no
// lexing. A name is looked for as the lexer would find it, inside strings and
// comments too, which can only make a line lexed for nothing.
bool FieldReferences::needsLexing(std::string_view line) const {
    if (state_ != pascal::LexState::Code || inUses_ || inWith_) return true;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '{' || (c == '(' && i + 1 < line.size() && line[i + 1] == '*')) return true;
        // The lexer reads bytes above 127 as letters.
        const auto nameByte = [](char b) { return isIdentifierChar(b) || static_cast<unsigned char>(b) >= 0x80; };
        if (!nameByte(c) || isDigit(c)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && nameByte(line[end])) ++end;
        const std::string_view name = line.substr(i, end - i);
        if ((run_ != nullptr && run_->mayName(name)) || own_.mayName(name)) return true;
        // The words that change where unqualified names are looked for.
        if (run_ != nullptr && changesScope(name, reachesFields_, !withObjects_.empty())) return true;
        i = end;
    }
    return false;
}

std::optional<UnrewrittenUse> FieldReferences::rewrite(std::string& line, bool compiled) {
    if (none_ || !needsLexing(line)) return std::nullopt;
    pascal::lexLine(line, state_, tokens_);
    if (!compiled) return std::nullopt;
    code_.clear();
    for (const Token& t : tokens_) {
        if (!pascal::isCommentLike(t.kind)) code_.push_back(t);
    }
    line_ = line;
    followScope();
    edits_.clear();
    std::optional<UnrewrittenUse> left;
    std::size_t withAt = std::string_view::npos;  // the "with" whose objects the line lists
    std::size_t propertyAt = std::string_view::npos;  // the "property" the line declares
    for (std::size_t i = 0; i < code_.size(); ++i) {
        const Token& t = code_[i];
        if (pascal::isWord(t, line_, "with")) withAt = i;
        if (pascal::isWord(t, line_, "do")) withAt = std::string_view::npos;
        if (pascal::isWord(t, line_, "property")) propertyAt = i;
        if (t.kind != TokenKind::Identifier) continue;
        const std::string_view name = pascal::identifierName(t, line_);
        // The name just before the dot, when it is one: DM1 in DM1.QryNOM.
        const std::string_view qualifier =
            i >= 2 && isSymbol(code_[i - 1], line_, ".") && code_[i - 2].kind == TokenKind::Identifier
                ? pascal::identifierName(code_[i - 2], line_)
                : std::string_view();
        const FieldLookup found = find(name, qualifier);
        if (found.status == FieldLookup::Status::Ambiguous || found.status == FieldLookup::Status::UnknownDataset) {
            // Nothing tells which field is meant, or what it becomes: the
            // user is told, unless the unit declares the name itself.
            if (declares(i) || namesRoutineOrProperty(i)) {
                shadowed_.emplace(std::string(name), true);
            } else if (!left && shadowed_.find(name) == shadowed_.end()) {
                // By name, whatever order the walk read them in.
                std::vector<std::string_view> names;
                for (const int u : found.units) names.push_back(run_->unitName(u));
                std::sort(names.begin(), names.end());
                std::string units;
                for (std::string_view n : names) {
                    if (!units.empty()) units += ", ";
                    units += n;
                }
                left = UnrewrittenUse{found.status == FieldLookup::Status::Ambiguous ? UnrewrittenUse::Kind::AmbiguousField
                                                                                    : UnrewrittenUse::Kind::UnknownDataset,
                                      std::string(t.text(line_)), std::move(units)};
            }
            continue;
        }
        const FieldTarget* target = found.target;
        if (target == nullptr) {
            if (!left && hidesOther(name, i > 0 && isSymbol(code_[i - 1], line_, ".")) && !declares(i)) {
                left = UnrewrittenUse{UnrewrittenUse::Kind::HiddenComponent, std::string(t.text(line_))};
            }
            continue;
        }
        // Another unit's field may be hidden by a name of this unit: a local
        // variable or a parameter declared before the use. Without a
        // qualifier, another unit's field is reached through a with
        // statement's object (with DM1 do).
        const bool own = unit_ < 0 ? own_.declares(name, 0) : run_->declares(name, unit_);
        if (declares(i) || namesRoutineOrProperty(i)) {
            if (!own) shadowed_.emplace(std::string(name), true);
            continue;
        }
        if (!own && shadowed_.find(name) != shadowed_.end()) continue;
        if (i + 1 < code_.size() && isSymbol(code_[i + 1], line_, ":=")) {
            return UnrewrittenUse{UnrewrittenUse::Kind::AssignedField, std::string(t.text(line_))};
        }
        if (propertyAt != std::string_view::npos && i > propertyAt &&
            (pascal::isWord(code_[i - 1], line_, "read") || pascal::isWord(code_[i - 1], line_, "write"))) {
            return UnrewrittenUse{UnrewrittenUse::Kind::PropertyAccessor, std::string(t.text(line_))};
        }
        // The qualifier: names, calls and indexes joined by dots.
        std::size_t q = i;
        while (q >= 2 && isSymbol(code_[q - 1], line_, ".")) {
            const Token& before = code_[q - 2];
            if (before.kind == TokenKind::Identifier) {
                q -= 2;
            } else if (isSymbol(before, line_, ")") || isSymbol(before, line_, "]")) {
                const std::size_t opener = openerOf(code_, line_, q - 2);
                if (opener == std::string_view::npos) break;
                q = opener > 0 && code_[opener - 1].kind == TokenKind::Identifier ? opener - 1 : opener;
            } else {
                break;
            }
        }
        bool cast = false;
        if (i + 2 < code_.size() && isSymbol(code_[i + 1], line_, ".") &&
            code_[i + 2].kind == TokenKind::Identifier) {
            cast = !isTFieldMember(pascal::identifierName(code_[i + 2], line_));
        } else if (withAt != std::string_view::npos && q > withAt &&
                   (q == withAt + 1 || isSymbol(code_[q - 1], line_, ",")) &&
                   (i + 1 == code_.size() || isSymbol(code_[i + 1], line_, ",") ||
                    pascal::isWord(code_[i + 1], line_, "do"))) {
            cast = true;
        }
        cast = cast && !target->className.empty() && !equalsIgnoreCase(target->className, "TField");
        edits_.push_back({code_[q].begin, t.begin, t.end, target, cast});
    }
    if (edits_.empty()) return left;
    std::string out;
    std::size_t from = 0;
    for (const Edit& edit : edits_) {
        out.append(line_.substr(from, edit.begin - from));
        if (edit.cast) {
            out += edit.target->className;
            out += '(';
        }
        out.append(line_.substr(edit.begin, edit.nameBegin - edit.begin));
        out += edit.target->dataset;
        out += ".FieldByName(";
        out += edit.target->fieldName;
        out += ')';
        if (edit.cast) out += ')';
        from = edit.end;
    }
    out.append(line_.substr(from));
    line = std::move(out);
    return left;
}

}  // namespace porter::converter
