/*
 * Runs blockHeaderColumn and blockHeaderName over the same table of lines, since the name lookup
 * relies on the column: a line that is no header must give 0 and an empty name together.
 */
#include "common/form_lines.h"

#include <gtest/gtest.h>

namespace porter {
namespace {

TEST(BlockHeader, ColumnAndNameOfHeadersAndOtherLines) {
    struct Case {
        const char* line;
        int column;
        const char* name;
    };
    // "i" and "    item" pass the first-letter filter and fail on the whole word; "inlined" fails
    // because an identifier character follows "inline". The "[2]" after TDBGrid does no harm, as
    // reading stops at the first character of the class name. Eight spaces and a tab put "inline"
    // at offset 9, hence column 10.
    const Case cases[] = {
        {"object Form1: TForm1", 1, "Form1"},
        {"  object Query1NOM: TStringField", 3, "Query1NOM"},
        {"  inherited BtnOK: TButton", 3, "BtnOK"},
        {"    inline Frame1: TFrame1", 5, "Frame1"},
        {"  inherited Grid: TDBGrid [2]", 3, "Grid"},
        {"  object Form1 : TForm1", 3, "Form1"},
        {"  end", 0, ""},
        {"  object", 0, ""},
        {"  objectX: TEdit", 0, ""},
        {"  object TMenuItem", 0, ""},
        {"  Caption = 'object A: B'", 0, ""},
        {"  Object Form1: TForm1", 0, ""},
        {"", 0, ""},
        {"object", 0, ""},
        {"  inlined X: T", 0, ""},
        {"  inherited_X: T", 0, ""},
        // Tabs are blanks; the column counts bytes.
        {"\t \tobject A: B", 4, "A"},
        {"  object\tA\t:\tB", 3, "A"},
        // Indentation runs of eight and more spaces, ending on either side of
        // a multiple of eight, and a tab after them.
        {"       object A: B", 8, "A"},
        {"        object A: B", 9, "A"},
        {"         object A: B", 10, "A"},
        {"                object A: B", 17, "A"},
        {"        \tinline A: B", 10, "A"},
        {"                ", 0, ""},
        {"object A:", 0, ""},
        {"object A: 1B", 0, ""},
        {"object A:_B", 1, "A"},
        {"object _1:T", 1, "_1"},
        {"i", 0, ""},
        {"  o", 0, ""},
        {"    item", 0, ""},
        {"  inline", 0, ""},
        {"        ", 0, ""},
        {"         \t", 0, ""},
    };
    for (const Case& c : cases) {
        // Adds the line's text to a failure of either check below.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(blockHeaderColumn(c.line), c.column);
        EXPECT_EQ(blockHeaderName(c.line), c.name);
    }
}

}  // namespace
}  // namespace porter
