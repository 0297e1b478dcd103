#pragma once
// Persistent fields: the dataset field components that a unit declares
// (Query1NOM: TStringField;) and that the Pascal rewriting hides from the
// Lazarus compiler, since Lazarus forms do not stream them. Every reference
// Query1NOM.Value must then become Query1.FieldByName('NOM').Value, and
// nothing else may: a reference is rewritten only when its name is declared
// as such a field by a unit of the same run. A data module's fields are used
// from other units, so the driver reads every unit of a tree, with its form,
// before it converts the first one.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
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
    bool operator==(const FieldTarget&) const = default;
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
    // What a reference `name.` written in unit `unit` (an id, or -1) stands
    // for: that unit's own declaration when it declares the name, else the
    // declaration of the other units when they agree on it. nullptr when the
    // name is no field, when its dataset cannot be told, or when several
    // units declare it for different datasets.
    const FieldTarget* find(std::string_view name, int unit) const;
    // Whether unit `unit` declares the field `name`, whatever its dataset.
    bool declares(std::string_view name, int unit) const;

private:
    struct Declaration {
        int unit;
        bool resolved;
        FieldTarget target;
    };
    struct Entry {
        std::vector<Declaration> declarations;
        int common = -1;  // the declaration every unit agrees with, -1 when none
    };

    std::unordered_map<std::string, int> units_;
    IdentifierMap<Entry> fields_;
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
