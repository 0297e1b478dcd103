#pragma once
// The members that Delphi's TField and Free Pascal's TField (unit db) both
// have. A reference to a persistent field becomes a FieldByName call, which
// returns a TField: a member outside this list (DisplayFormat of a
// TFloatField, BlobSize or SaveToFile of a TBlobField) needs the call cast to
// the field's own class first.

#include <array>
#include <string_view>

namespace porter::converter {

// Sorted by lower case, looked up by binary search.
//
// Where it comes from: Free Pascal 3.2.2's TField, its public and published
// sections (packages/fcl-db/src/base/db.pas), with what TField inherits from
// TComponent, TPersistent and TObject and a converted unit may call; of those,
// only the members that Delphi's TField documents as well. Left out, because
// one of the two lacks them or Delphi 7 did not have them: AsAnsiString,
// AsBytes, AsLargeInt, AsLongint, AsUnicodeString, AsUTF8String, AsWideString,
// FieldDef, Validate (Free Pascal), FullName, ParentField, AsSQLTimeStamp,
// AutoGenerateValue (Delphi).
//
// How it was checked: each member compiles in a program of one statement
// `F.Member;` with `var F: TField;` under `fpc -Mdelphi` (uses db): the
// compiler answers "identifier idents no member" for none of them, and does
// for DisplayFormat, EditFormat, BlobSize and SaveToFile.
inline constexpr std::array<std::string_view, 76> kTFieldMembers = {
    "Alignment",
    "AsBCD",
    "AsBoolean",
    "AsCurrency",
    "AsDateTime",
    "AsFloat",
    "AsInteger",
    "Assign",
    "AssignValue",
    "AsString",
    "AsVariant",
    "AttributeSet",
    "Calculated",
    "CanModify",
    "ClassName",
    "ClassType",
    "Clear",
    "ComponentIndex",
    "ConstraintErrorMessage",
    "Create",
    "CurValue",
    "CustomConstraint",
    "DataSet",
    "DataSize",
    "DataType",
    "DefaultExpression",
    "Destroy",
    "DisplayLabel",
    "DisplayName",
    "DisplayText",
    "DisplayWidth",
    "EditMask",
    "EditMaskPtr",
    "FieldKind",
    "FieldName",
    "FieldNo",
    "FocusControl",
    "Free",
    "GetData",
    "HasConstraints",
    "ImportedConstraint",
    "Index",
    "InheritsFrom",
    "IsBlob",
    "IsIndexField",
    "IsNull",
    "IsValidChar",
    "KeyFields",
    "Lookup",
    "LookupCache",
    "LookupDataSet",
    "LookupKeyFields",
    "LookupList",
    "LookupResultField",
    "Name",
    "NewValue",
    "Offset",
    "OldValue",
    "OnChange",
    "OnGetText",
    "OnSetText",
    "OnValidate",
    "Origin",
    "Owner",
    "ProviderFlags",
    "ReadOnly",
    "RefreshLookupList",
    "Required",
    "SetData",
    "SetFieldType",
    "Size",
    "Tag",
    "Text",
    "ValidChars",
    "Value",
    "Visible",
};

// Whether TField has `member`, in any letter case.
bool isTFieldMember(std::string_view member);

}  // namespace porter::converter
