#pragma once
// Persistent fields: the dataset field components that the designer's part of
// a form, data module or frame class declares (Query1NOM: TStringField;,
// designer_part.h) and that the Pascal rewriting hides from the Lazarus
// compiler (in {$IFNDEF FPC} blocks). Every use of one where Free Pascal
// compiles must then become a call, Query1NOM.Value becoming
// Query1.FieldByName('NOM').Value, and nothing else may: a name is rewritten
// only when it is declared as such a field by a unit of the same run. A data
// module's fields are used from other units, and which classes are form
// classes depends on their ancestors in other units, so the driver reads
// every unit of a tree, with its form, before it converts the first one
// (field_collection.cpp).
//
// Applies to Pascal units: the unit rewriting's field-reference step hands
// each line to the engine's ConvertitField, which FieldReferences::rewrite
// does. Form files are only read, for the root class, and the dataset and the
// FieldName of each field object.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <optional>

#include "common/line_list.h"
#include "common/pascal_lexer.h"
#include "converter/designer_part.h"

namespace porter::converter {

// What a reference to a field becomes: dataset.FieldByName(fieldName), cast
// to className where the call's TField lacks what follows.
struct FieldTarget {
    std::string dataset;    // as declared
    std::string fieldName;  // a Pascal string literal: 'NOM'
    std::string className;  // the field's declared type: TFloatField
};

// The declarations of one unit that the field references depend on, read
// from its lines up to the line where the Pascal rewriting stops hiding field
// declarations (a line beginning with "implementation" or "begin").
struct UnitDeclarations {
    struct Field {
        std::string name;
        int classIndex;      // into classes and components; -1 outside any class
        std::string type;    // as declared
        bool designerPart;   // its line lies whole in its class's designer's part
    };
    // Declarations of a dataset field class, wherever they stand: only those
    // of a designer's part of a form, data module or frame class are
    // persistent fields (PersistentFieldIndex::addUnit decides).
    std::vector<Field> fields;
    // The other declarations that the Pascal rewriting hides with the fields:
    // lines of a designer's part that the field test accepts (an Indy
    // component). No call stands for them.
    std::vector<Field> hiddenOthers;
    std::vector<DesignerPart::Class> classes;
    // Per class, the other names declared in its designer's part: the
    // components, datasets among them.
    std::vector<std::vector<std::string>> components;
    // Every other name the unit declares, in a class or not, hiddenOthers aside.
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

// The class of a form file's root object (TForm1 in "object Form1: TForm1"),
// empty when the form has no header.
std::string formRootClass(std::string_view formText);

// A use that no call can stand for, which the rewriting leaves to the user.
struct UnrewrittenUse {
    enum class Kind {
        AssignedField,     // QryNOM := nil: the line stays as it is
        PropertyAccessor,  // property P: TField read QryNOM: the same
        HiddenComponent,   // an Indy component hidden with the fields
        AmbiguousField,    // the units in scope declare it on different datasets
        UnknownDataset,    // the unit in scope that declares it tells no dataset
    };
    Kind kind;
    std::string name;
    std::string units = {};  // the units that declare the field, for the last two kinds
};

// Where an unqualified name of another unit is looked for: the units that the
// referring unit's uses clauses name (ids, in increasing order) and the
// objects of the with statements of the routine around the reference. A
// field is a member of its class: without a qualifier, another unit's field
// is reached only through a with statement's object, of a unit the referring
// unit uses.
struct NameScope {
    const std::vector<int>* used = nullptr;  // nullptr: no uses clause read
    const std::vector<std::string>* withObjects = nullptr;
};

// What a name stands for once looked up in a scope.
struct FieldLookup {
    enum class Status {
        None,            // no persistent field, or none that may be meant
        Found,           // target
        Ambiguous,       // several fields on different datasets
        UnknownDataset,  // a field whose dataset cannot be told
    };
    Status status = Status::None;
    const FieldTarget* target = nullptr;
    std::vector<int> units;  // for Ambiguous and UnknownDataset: the units declaring it
};

// Every persistent field declared by the units of a run, with what a
// reference to it becomes.
class PersistentFieldIndex {
public:
    // Adds the classes one unit declares, and the root class of its form
    // (empty when it has none): which classes are form, data module and frame
    // classes depends on every unit of the run, so a run adds the classes of
    // all its units before it adds the first unit.
    void addClasses(const UnitDeclarations& declarations, std::string_view formRoot);
    // A class whose ancestor is TForm, TDataModule or TFrame, or a class of
    // the run that descends from one, or the root class of a form of the run.
    bool isDesignerClass(const DesignerPart::Class& klass) const;

    // Adds one unit: its fields declared in the designer's part of a designer
    // class are its persistent fields, every other declaration is a name of
    // its own. formText is the unit's form file, empty when it has none; its
    // classes are added too. A field's dataset and field name come from the
    // form when the form holds the field nested in another object; otherwise
    // the dataset is the longest component of the field's class that the
    // field's name starts with, and the field name the rest.
    void addUnit(const std::string& unitPath, const UnitDeclarations& declarations, std::string_view formText);
    // The same with the form's fields read already (readFormFields, with the
    // names of the unit's fields as `wanted`).
    void addUnit(const std::string& unitPath, const UnitDeclarations& declarations,
                 const IdentifierMap<FormField>& inForm);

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
    // - after a qualifier that units declare (DM1.QryNOM, DM1 a variable of
    //   a data module's unit), the declaration of the nearest of those units
    //   that declare the field, when there is one;
    // nullptr also when the dataset cannot be told.
    const FieldTarget* find(std::string_view name, int unit, std::string_view directory,
                            std::string_view qualifier = {}) const;
    // The same, for a reference without a qualifier in a scope: when the
    // scope names used units, only the fields of those units may be meant,
    // and of those the units that declare one of the with objects, when any
    // does. Several datasets among them, or a field whose dataset cannot be
    // told, are reported rather than guessed.
    FieldLookup lookUp(std::string_view name, int unit, std::string_view directory, std::string_view qualifier,
                       const NameScope& scope) const;
    // The units named, by the stem of their file's name: for each name, the
    // units of that name nearest to directory (several projects in one tree,
    // each with its own DM.pas). Ids in increasing order.
    std::vector<int> unitsNamed(const std::vector<std::string>& names, std::string_view directory) const;
    // Whether unit `unit` declares persistent fields.
    bool declaresFields(int unit) const {
        return unit >= 0 && static_cast<std::size_t>(unit) < withFields_.size() && withFields_[unit];
    }
    // The name of a unit added, as a uses clause names it: its file's stem.
    const std::string& unitName(int unit) const { return stems_[unit]; }
    // Whether unit `unit` declares the field `name`, whatever its dataset.
    bool declares(std::string_view name, int unit) const;
    // Whether a unit declares `name` as something else than a field.
    bool namesOther(std::string_view name) const;
    // Whether `name` is a hidden declaration that no call stands for
    // (UnitDeclarations::hiddenOthers): one of unit `unit`'s, or when
    // `qualified` (DM1.IdHTTP1) one of another unit's that no unit declares
    // as anything else.
    bool hidesOther(std::string_view name, int unit, bool qualified) const;
    // False when `name` is surely neither a field nor a hidden declaration of
    // the run: a filter for the lookups above.
    bool mayName(std::string_view name) const;

private:
    struct Declaration {
        int unit;
        bool resolved;
        FieldTarget target;
    };
    // A unit's declarations follow one another, in the order units were added.
    struct ByUnit {
        bool operator()(const Declaration& d, int u) const { return d.unit < u; }
        bool operator()(int u, const Declaration& d) const { return u < d.unit; }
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
    std::vector<std::string> stems_;        // per unit, as written
    IdentifierMap<std::vector<int>> unitsByStem_;
    IdentifierMap<std::vector<int>> classUnits_;  // by class name, the units declaring it
    std::vector<bool> withFields_;                // per unit: it declares persistent fields
    // Whether unit `unit` declares `name` as a variable, a component or a class.
    bool unitNames(int unit, std::string_view name) const;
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
    // The other names, by a 64-bit hash of their lower-case text, with the
    // units that declare them in increasing order: a tree declares hundreds
    // of thousands of them, and a collision would only leave a reference as
    // it is.
    std::unordered_map<std::uint64_t, std::vector<int>> others_;
    void addOther(std::string_view name, int unit);
    bool designerAncestor(std::string_view name, int depth) const;
    IdentifierMap<std::vector<std::string>> ancestors_;  // by class name: a name may be declared twice
    IdentifierMap<bool> formRoots_;
    IdentifierMap<std::vector<int>> hiddenOthers_;  // by name, the units that hide it
    mutable Lock designerLock_;                      // shared by the threads, as nearest_
    mutable IdentifierMap<bool> designerAncestors_;  // answers so far; emptied by addClasses
};

// The field references of one unit, rewritten line after line in order. The
// unit's own declarations come from the run's index when it holds the unit,
// else from the unit's lines (a unit converted on its own, without its form).
class FieldReferences {
public:
    FieldReferences(const PersistentFieldIndex* run, const std::string& unitPath, const TStringList& unitLines);

    // Rewrites every use of a persistent field on the line, alone or after a
    // qualifier (DM1.QryNOM), whatever follows it, outside comments and
    // string literals; a declaration of the name is no use, and another
    // unit's field is not rewritten once this unit declared the name as its
    // own (a local variable, a parameter). The call is cast
    // to the field's class where a member TField lacks follows it
    // (TFloatField(Q.FieldByName('PRICE')).DisplayFormat), and where it is
    // the object of a with statement, whose members nobody can tell.
    // A field that the line assigns (QryNOM := nil) cannot become a call: the
    // line then stays as it is and the use is returned; so does a property
    // that reads or writes it. compiled is false
    // for a line Free Pascal skips ({$IFNDEF FPC}): it stays as it is. Lines
    // must come in order: a comment may go on from one line to the next.
    // The same goes for the use of a hidden declaration that no call stands
    // for, though the line's other uses are rewritten.
    std::optional<UnrewrittenUse> rewrite(std::string& line, bool compiled = true);

    // Whether a class of the unit is a form, data module or frame class.
    bool isDesignerClass(const DesignerPart::Class& klass) const;

private:
    FieldLookup find(std::string_view name, std::string_view qualifier);
    // Follows the uses clauses and the with statements of a line's code.
    void followScope();
    bool hidesOther(std::string_view name, bool qualified) const;
    bool needsLexing(std::string_view line) const;
    bool declares(std::size_t i) const;  // code_[i] starts a declaration "A, B: T"
    // code_[i] is the name of a routine or a property declared there.
    bool namesRoutineOrProperty(std::size_t i) const;

    const PersistentFieldIndex* run_;
    int unit_ = -1;
    std::string directory_;
    PersistentFieldIndex own_;  // the unit itself, when the run does not hold it
    bool none_ = true;          // no field anywhere: nothing to rewrite
    pascal::LexState state_ = pascal::LexState::Code;
    std::vector<pascal::Token> tokens_;
    std::vector<pascal::Token> code_;
    std::string_view line_;  // the line being rewritten
    // The unit's uses clauses so far, and the units of the run they name.
    bool usesSeen_ = false;
    bool inUses_ = false;
    bool usesAfterIn_ = false;  // skipping "in 'path'"
    bool usesDot_ = false;
    std::string usesName_;
    std::vector<std::string> usesNames_;
    std::vector<int> used_;
    bool reachesFields_ = false;  // a used unit declares persistent fields
    // The objects of the with statements since the current routine began.
    bool inWith_ = false;
    bool withObjectNext_ = false;
    int withParens_ = 0;
    std::vector<std::string> withObjects_;
    // Lookups without a qualifier in the current scope, by name.
    IdentifierMap<FieldLookup> scoped_;
    // Names of other units' fields that this unit declares as its own
    // (locals, parameters) from the declaration on.
    IdentifierMap<bool> shadowed_;
    struct Edit {
        std::size_t begin;      // of the qualifier, or of the name without one
        std::size_t nameBegin, end;
        const FieldTarget* target;
        bool cast;
    };
    std::vector<Edit> edits_;
};

}  // namespace porter::converter
