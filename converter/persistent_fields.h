#pragma once
// Persistent fields: the dataset field components that a unit declares
// (Query1NOM: TStringField;) and that the Pascal rewriting hides from the
// Lazarus compiler (in {$IFNDEF FPC} blocks). Every reference
// Query1NOM.Value must then become Query1.FieldByName('NOM').Value, and
// nothing else may: a reference is rewritten only when its name is declared
// as such a field by a unit of the same run. A data module's fields are used
// from other units, so the driver reads every unit of a tree, with its form,
// before it converts the first one (field_collection.cpp).
//
// Applies to Pascal units: the unit rewriting's field-reference step hands
// each line to the engine's ConvertitField, which FieldReferences::rewrite
// does. Form files are only read, for the dataset and the FieldName of each
// field object.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/line_list.h"

namespace porter::converter {

// Where a unit's text stands after a line: in code, or inside a comment that
// goes on to the next line.
enum class CommentState : unsigned char { Code, Brace, Paren };

// What a reference to a field becomes: dataset.FieldByName(fieldName).
struct FieldTarget {
    std::string dataset;    // as declared
    std::string fieldName;  // a Pascal string literal: 'NOM'
};

// The declarations of one unit that the field references depend on, read
// from its lines up to the line where the Pascal rewriting stops hiding field
// declarations (a line beginning with "implementation" or "begin").
struct UnitDeclarations {
    struct Field {
        std::string name;
        int classIndex;  // into components; -1 outside any class
    };
    std::vector<Field> fields;
    // Per class, the other names declared in its published part: the
    // components, datasets among them.
    std::vector<std::vector<std::string>> components;
    // Every other name the unit declares, in a class or not.
    std::vector<std::string> others;
};

UnitDeclarations readUnitDeclarations(std::string_view unitText);
UnitDeclarations readUnitDeclarations(const TStringList& unitLines);

// A field object of a form file: the object it is nested in (its dataset)
// and its FieldName value as written, when the form gives one.
struct FormField {
    std::string parent;
    std::string fieldName;  // a Pascal string literal, or empty
};

// Case-insensitive hashing of identifiers, usable with string_view keys.
struct IdentifierHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const;
};
struct IdentifierEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
template <typename V>
using IdentifierMap = std::unordered_map<std::string, V, IdentifierHash, IdentifierEqual>;

// The field objects of a form file whose names are among `wanted`. Only block
// headers and FieldName lines are looked at.
IdentifierMap<FormField> readFormFields(std::string_view formText, const IdentifierMap<bool>& wanted);

// Every persistent field declared by the units of a run, with what a
// reference to it becomes.
class PersistentFieldIndex {
public:
    // Adds one unit. formText is the unit's form file, empty when it has none.
    // A field's dataset and field name come from the form when the form holds
    // the field nested in another object; otherwise the dataset is the longest
    // component of the field's class that the field's name starts with, and
    // the field name the rest.
    void addUnit(const std::string& unitPath, const UnitDeclarations& declarations, std::string_view formText);

    bool empty() const { return fields_.empty(); }
    // The id of a unit added under that path, -1 when there is none.
    int unitId(const std::string& unitPath) const;
    // What a reference `name.` written in unit `unit` (an id, or -1) of
    // directory `directory` stands for:
    // - the unit's own declaration, when it declares the field;
    // - nothing when a unit declares the name as anything but a field: the
    //   reference may mean that (DMRelatorios.ProdutosFornecedor, a query,
    //   beside a field ProdutosFORNECEDOR of another data module);
    // - the declaration of the other units when they agree on it; when they
    //   do not (a tree of several programs, each with its own data module),
    //   the declarations of the units nearest to the reference in the tree,
    //   when those agree.
    // nullptr also when the dataset cannot be told.
    const FieldTarget* find(std::string_view name, int unit, std::string_view directory) const;
    // Whether unit `unit` declares the field `name`, whatever its dataset.
    bool declares(std::string_view name, int unit) const;
    // Whether a unit declares `name` as something else than a field.
    bool namesOther(std::string_view name) const;

private:
    struct Declaration {
        int unit;
        bool resolved;
        FieldTarget target;
    };
    struct Entry {
        std::vector<Declaration> declarations;
        bool agree = true;  // every declaration that tells a dataset tells the same
        int common = -1;    // the first of those, -1 when none tells one
    };

    // Most identifiers before a dot are no field: one bit per length and
    // first and last letter rules them out before the hash table is asked.
    static std::size_t filterBit(std::string_view name);

    std::unordered_map<std::string, int> units_;
    std::vector<std::string> directories_;  // per unit
    IdentifierMap<Entry> fields_;
    // What find answered for the units nearest to a directory, by directory and
    // field name: the units of a directory ask for the same fields again and
    // again, and a name that many units declare would otherwise cost a look at
    // every declaration each time. Emptied by addUnit.
    // Files are rewritten on several threads at once: the answers are shared
    // under a lock, a fresh one for a copy.
    struct Lock {
        std::mutex mutex;
        Lock() = default;
        Lock(const Lock&) {}
        Lock& operator=(const Lock&) { return *this; }
    };
    mutable Lock nearestLock_;
    mutable std::unordered_map<std::string, const FieldTarget*> nearest_;
    std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>(1024);
    // The other names, by a 64-bit hash of their lower-case text: a tree
    // declares hundreds of thousands of them, and a collision would only
    // leave a reference as it is.
    std::unordered_set<std::uint64_t> others_;
};

// The field references of one unit, rewritten line after line in order. The
// unit's own declarations come from the run's index when it holds the unit,
// else from the unit's lines (a unit converted on its own, without its form).
class FieldReferences {
public:
    FieldReferences(const PersistentFieldIndex* run, const std::string& unitPath, const TStringList& unitLines);

    // Rewrites every reference to a persistent field on the line: an
    // identifier followed by a dot, alone or after a qualifier (DM1.QryNOM.),
    // outside comments and string literals. Lines must come in order: a
    // comment may go on from one line to the next.
    void rewrite(std::string& line);

private:
    const FieldTarget* find(std::string_view name) const;
    // Appends to edits_ the reference ending at the dot at index dot, if any.
    void reference(std::string_view line, std::size_t dot);

    const PersistentFieldIndex* run_;
    int unit_ = -1;
    std::string directory_;
    PersistentFieldIndex own_;  // the unit itself, when the run does not hold it
    bool none_ = true;          // no field anywhere: nothing to rewrite
    CommentState state_ = CommentState::Code;
    struct Edit {
        std::size_t begin, end;
        const FieldTarget* target;
    };
    std::vector<Edit> edits_;
};

}  // namespace porter::converter
