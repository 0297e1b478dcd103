#include <gtest/gtest.h>

#include "common/host.h"
#include "migrator/migration_engine.h"

namespace porter::migrator {
namespace {

using Lines = std::vector<std::string>;

struct Call {
    int at;    // index of the line to move
    int item;  // its data source
};

struct Case {
    const char* name;
    Lines input;
    std::vector<Call> calls;  // in order; the moved line is the text at `at`
    Lines expected;
    int pos1;    // after the last call
    int pos2;
    int endCol;
};

// Lines "p0", "p1", ... stand for header lines; the ones named in the calls are
// moved, as the header pass would move them after renaming them.
Lines header(int n) {
    Lines l;
    for (int i = 0; i < n; ++i) l.push_back("p" + std::to_string(i));
    return l;
}

const std::vector<Case> kColumnCases = {
    {"first call, item 0", header(7), {{5, 0}},
     {"p0", "p1", "p2", "p3", "p4", "  Sources = <", "    Item", "p5", "    end>", "p6"}, 8, 5, 8},
    {"first call, item 2", header(7), {{5, 2}},
     {"p0", "p1", "p2", "p3", "p4", "  Sources = <", "    Item", "    end", "    Item", "    end", "    Item",
      "p5", "    end>", "p6"},
     12, 5, 12},
    {"items 0 and 1 present, then item 3", header(5), {{1, 0}, {5, 1}, {8, 3}},
     {"p0", "  Sources = <", "    Item", "p1", "    end", "    Item", "p2", "    end", "    Item", "    end",
      "    Item", "p3", "    end>", "p4"},
     12, 1, 12},
    {"item 2 present but empty, then item 2", header(4), {{1, 3}, {11, 2}},
     {"p0", "  Sources = <", "    Item", "    end", "    Item", "    end", "    Item", "p2", "    end",
      "    Item", "p1", "    end>", "p3"},
     11, 1, 11},
    {"item 0 after creation for item 3", header(4), {{1, 3}, {11, 0}},
     {"p0", "  Sources = <", "    Item", "p2", "    end", "    Item", "    end", "    Item", "    end",
      "    Item", "p1", "    end>", "p3"},
     11, 1, 11},
    {"same item twice stands reversed", header(4), {{1, 1}, {7, 1}},
     {"p0", "  Sources = <", "    Item", "    end", "    Item", "p2", "p1", "    end>", "p3"}, 7, 1, 7},
    {"unmoved line between moved ones stays after", header(5), {{1, 0}, {6, 0}},
     {"p0", "  Sources = <", "    Item", "p3", "p1", "    end>", "p2", "p4"}, 5, 1, 5},
    // A form whose first line is taken is a collection at index 0; it must be
    // used by the next call, not opened a second time.
    {"collection at the first line", header(3), {{0, 0}, {4, 1}},
     {"  Sources = <", "    Item", "p0", "    end", "    Item", "p1", "    end>", "p2"}, 6, 0, 6},
};

TEST(ConvertitColumn, TableOfCases) {
    NullHost host;
    MigrationEngine engine(host);
    for (const Case& c : kColumnCases) {
        TStringList list(c.input);
        int pos1 = -1;
        int pos2 = -1;
        int endCol = -1;
        for (const Call& call : c.calls) {
            pos1 = call.at;
            engine.ConvertitColumn(list, list.get(call.at), pos1, pos2, endCol, call.item);
        }
        EXPECT_EQ(list.lines(), c.expected) << c.name;
        EXPECT_EQ(pos1, c.pos1) << c.name;
        EXPECT_EQ(pos2, c.pos2) << c.name;
        EXPECT_EQ(endCol, c.endCol) << c.name;
        EXPECT_EQ(list.get(endCol), "    end>") << c.name;
    }
}

// An item whose last property holds the letters "end", or " Item", is still
// told from the structure lines around it.
TEST(ConvertitColumn, PropertyValuesThatLookLikeStructure) {
    NullHost host;
    MigrationEngine engine(host);
    TStringList list(Lines{"object F: TF", "  Datasource = ds_vendeurs", "  Key = Items end", "  Grid = g", "end"});
    int pos1 = 1;
    int pos2 = -1;
    int endCol = -1;
    engine.ConvertitColumn(list, "      Datasource = ds_vendeurs", pos1, pos2, endCol, 0);
    pos1 = 5;
    engine.ConvertitColumn(list, "  Key = Items end", pos1, pos2, endCol, 1);
    pos1 = 8;
    engine.ConvertitColumn(list, "  Grid = g", pos1, pos2, endCol, 2);
    EXPECT_EQ(list.lines(), (Lines{"object F: TF", "  Sources = <", "    Item", "      Datasource = ds_vendeurs",
                                   "    end", "    Item", "  Key = Items end", "    end", "    Item", "  Grid = g",
                                   "    end>", "end"}));
    EXPECT_EQ(pos1, 10);
    EXPECT_EQ(endCol, 10);
}

TEST(ConvertitPanelDFM, WrapsTheLine) {
    struct PanelCase {
        const char* name;
        std::string line;
        std::string rewritten;
    };
    const std::vector<PanelCase> cases = {
        {"as written", "  PanelToReplace = Panel1", "  Panel = Panel1"},
        {"other letter case", "  paneltoreplace = Panel1", "  Panel = Panel1"},
        {"every occurrence", "  PanelToReplace = PanelToReplace1", "  Panel = Panel1"},
    };
    NullHost host;
    MigrationEngine engine(host);
    for (const PanelCase& c : cases) {
        Lines input = header(12);
        input[10] = c.line;
        TStringList list(input);
        engine.ConvertitPanelDFM(list, 10, c.line, "PanelToReplace");
        Lines expected = header(10);
        for (const std::string& l : {std::string("  Panels = <"), std::string("    Item"), c.rewritten,
                                     std::string("    end>"), std::string("p11")}) {
            expected.push_back(l);
        }
        EXPECT_EQ(list.lines(), expected) << c.name;
    }
}

}  // namespace
}  // namespace porter::migrator
