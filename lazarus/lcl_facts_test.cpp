#include "lazarus/lcl_facts.h"

#include <gtest/gtest.h>

#include <string>

namespace porter::lazarus {
namespace {

struct PublishCase {
    const char* lclClass;
    const char* path;
    bool published;
};

TEST(LclFacts, PublishedPropertiesFollowTheClassAndItsPath) {
    const PublishCase cases[] = {
        // Delphi's own form properties, which stop an LCL form loading.
        {"TForm", "OldCreateOrder", false},
        {"TForm", "TextHeight", false},
        {"TForm", "Caption", true},
        {"TForm", "PixelsPerInch", true},
        // A dotted path goes through the property's class.
        {"TForm", "Font.Name", true},
        {"TForm", "HorzScrollBar.Range", true},
        {"TForm", "HorzScrollBar.Size", false},
        {"TForm", "Font.NoSuchThing", false},
        // Nothing hangs below a property that holds no object.
        {"TForm", "Caption.Text", false},
        // Inherited from an ancestor, and an event.
        {"TButton", "Anchors", true},
        {"TButton", "OnClick", true},
        {"TButton", "OnDrawItem", false},
        {"TEdit", "BevelKind", false},
        // Names the class streams itself.
        {"TMemo", "Lines.Strings", true},
        {"TSpeedButton", "Glyph.Data", true},
        {"TTimer", "Left", true},
        {"TDataModule", "Height", true},
        {"TMemo", "Lines.Data", false},
        // No setter: a collection or a plain value cannot be read, an object
        // held can be filled.
        {"TBufDataset", "IndexDefs", false},
        {"TBufDataset", "FieldDefs", true},
        {"TStringGrid", "VisibleColCount", false},
        {"TLabeledEdit", "EditLabel.Caption", true},
        // Pascal's names ignore letter case.
        {"tform", "font.name", true},
        // A class the facts do not know keeps everything.
        {"TVirtualStringTree", "Header.Options", true},
    };
    for (const PublishCase& c : cases)
        EXPECT_EQ(lclPublishes(c.lclClass, c.path), c.published) << c.lclClass << " " << c.path;
}

struct ClassCase {
    const char* delphiClass;
    const char* lclClass;  // nullptr: none
    const char* unit;
    const char* package;
};

TEST(LclFacts, ClassesUnitsAndPackages) {
    const ClassCase cases[] = {
        {"TButton", "TButton", "StdCtrls", "LCL"},
        {"tbutton", "TButton", "StdCtrls", "LCL"},
        {"TStringGrid", "TStringGrid", "Grids", "LCL"},
        {"TDateTimePicker", "TDateTimePicker", "DateTimePicker", "DateTimeCtrls"},
        {"TComboBoxEx", "TComboBoxEx", "ComboEx", "LCL"},
        {"TPrintDialog", "TPrintDialog", "PrintersDlgs", "Printer4Lazarus"},
        {"TDataSource", "TDataSource", "DB", ""},
        // No LCL class: the nearest one.
        {"TRichEdit", "TMemo", "StdCtrls", "LCL"},
        {"TClientDataSet", "TBufDataset", "BufDataset", ""},
        {"TTable", "TBufDataset", "BufDataset", ""},
        {"TMonthCalendar", "TCalendar", "Calendar", "LCL"},
        {"TXPManifest", "TComponent", "Classes", ""},
        // Nothing near, or not a component.
        {"TVirtualStringTree", nullptr, "", ""},
        {"TFont", nullptr, "", ""},
    };
    for (const ClassCase& c : cases) {
        const LclClassInfo* info = lclClassFor(c.delphiClass);
        if (c.lclClass == nullptr) {
            EXPECT_EQ(info, nullptr) << c.delphiClass;
            continue;
        }
        ASSERT_NE(info, nullptr) << c.delphiClass;
        EXPECT_EQ(info->name, c.lclClass) << c.delphiClass;
        EXPECT_EQ(info->unit, c.unit) << c.delphiClass;
        EXPECT_EQ(info->package, c.package) << c.delphiClass;
    }
}

// A regenerated table that lost a class some mapping leads to would make
// that VCL class unknown again.
TEST(LclFacts, EveryNearestClassIsAnLclComponent) {
    for (const auto& [delphiClass, lclClass] : lclNearestClasses()) {
        const LclClassInfo* info = lclClassFor(delphiClass);
        ASSERT_NE(info, nullptr) << delphiClass;
        EXPECT_EQ(info->name, lclClass) << delphiClass;
    }
}

TEST(LclFacts, MappingNotes) {
    EXPECT_EQ(lclMappingNote("TTable").leftOut, "Active");
    EXPECT_FALSE(lclMappingNote("TTable").byHand.empty());
    EXPECT_EQ(lclMappingNote("TADOConnection").leftOut, "Connected");
    EXPECT_TRUE(lclMappingNote("TRichEdit").byHand.empty());
    EXPECT_TRUE(lclMappingNote("TButton").leftOut.empty());
}

TEST(LclFacts, CollectionItemClasses) {
    EXPECT_EQ(lclCollectionItemClass("TListView", "Columns"), "TListColumn");
    EXPECT_EQ(lclCollectionItemClass("TStatusBar", "Panels"), "TStatusPanel");
    EXPECT_EQ(lclCollectionItemClass("TDBGrid", "Columns"), "TColumn");
    EXPECT_EQ(lclCollectionItemClass("TListView", "Items"), "");
    EXPECT_EQ(lclCollectionItemClass("TNoSuchClass", "Columns"), "");
}

}  // namespace
}  // namespace porter::lazarus
