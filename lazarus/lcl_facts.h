#pragma once
// What the LCL of the installed Lazarus knows: its component classes, the
// unit and package of each, the properties each publishes and the item class
// of each collection property. The facts were listed by RTTI from the LCL
// itself (lazarus/tools/make_lcl_table.sh) and are kept in lcl_classes.inc;
// the few VCL classes the LCL has no class for are mapped to the nearest LCL
// class by a table of our own (kNearestLclClasses in lcl_facts.cpp).

#include <span>
#include <string_view>
#include <utility>

namespace porter::lazarus {

struct LclClassInfo {
    std::string_view name;
    std::string_view unit;
    std::string_view package;  // "LCL" for the base library, empty for a unit of Free Pascal's own
};

// The class a Delphi form's class becomes on a Lazarus form: the LCL's own
// class when it has one, else the nearest LCL class (TRichEdit -> TMemo);
// nullptr when the LCL has nothing near (a third-party class: left as it is).
// A name the LCL also has for something else (Free Pascal's abstract
// TDataBase and TSQLConnection, which a form cannot use for the BDE's and
// dbExpress's) is mapped as well. Class names are matched without regard
// to letter case, as Pascal does.
const LclClassInfo* lclClassFor(std::string_view delphiClass);

// What a class mapped to its nearest LCL class leaves to the user: a
// published property the form must lose all the same (the Active of a
// dataset that no longer reads a database), and a French message; both empty
// for a class the LCL has, or one whose mapping asks nothing.
struct LclMappingNote {
    std::string_view leftOut;
    std::string_view byHand;
};
LclMappingNote lclMappingNote(std::string_view delphiClass);

// The mapping of VCL classes to the nearest LCL class, row by row.
std::span<const std::pair<std::string_view, std::string_view>> lclNearestClasses();

// Whether the LCL class publishes the property (the first name of a dotted
// path: "Font" for "Font.Name"; the rest of the path is checked through the
// property's class when the facts know it). Names the class reads through
// its own streaming rather than RTTI ("Lines.Strings", "Glyph.Data", "Left"
// of a non-visual component) count as published. A property with no setter
// does not: a form can fill the object it holds ("EditLabel.Caption") but
// neither give it a value nor read a collection into it (TBufDataset's
// IndexDefs). A class the facts do not know publishes everything: nothing
// can be said about it.
bool lclPublishes(std::string_view lclClass, std::string_view propertyPath);

// How a property's value is written by name, when it is: one name of an
// enumeration ("alClient"), a set of them ("[akLeft, akTop]"), or an integer
// that also reads from a name (colours "clBtnFace", cursors, character sets).
enum class LclValueKind { Other, Enumeration, Set, Ident };
struct LclValues {
    LclValueKind kind = LclValueKind::Other;
    std::span<const std::string_view> names;  // the names the LCL reads
};
// The value names of the property at the end of the path; kind Other when its
// values are not names, or the facts do not know the property.
LclValues lclPropertyValues(std::string_view lclClass, std::string_view propertyPath);

// The item class of the LCL class's collection property ("TListColumn" for
// TListView's "Columns"); empty when the property is not a collection the
// facts know.
std::string_view lclCollectionItemClass(std::string_view lclClass, std::string_view property);

}  // namespace porter::lazarus
