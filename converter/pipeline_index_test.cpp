#include "converter/pipeline_index.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/form_lines.h"
#include "common/host.h"
#include "common/line_list.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"

namespace porter::converter {
namespace {

using Lines = std::vector<std::string>;

// The searches as the report rule states them, over the whole list.
int lastHeaderScan(const TStringList& lines, const std::string& name) {
    for (int i = lines.count() - 1; i >= 0; --i) {
        if (blockHeaderColumn(lines.get(i)) != 0 && blockHeaderName(lines.get(i)) == name) return i;
    }
    return -1;
}

// The first line after the header that is its block's closing line (its first
// "end" at the header's column) or a "DataSource" property two columns right
// of the header; the data source when it is the latter.
int ownDataSourceScan(const TStringList& lines, int header) {
    const auto column = static_cast<std::size_t>(blockHeaderColumn(lines.get(header)));
    if (column == 0) return -1;
    const std::string property = std::string(column + 1, ' ') + "DataSource = ";
    for (int i = header + 1; i < lines.count(); ++i) {
        const std::string& line = lines.get(i);
        if (pos("end", line) == column) return -1;
        if (line.starts_with(property)) return i;
    }
    return -1;
}

// Headers, data sources and closing lines at several columns, names that end
// or start others, and lines that hold the words without being what is looked
// for: a later component's header, a string, a longer property name, a data
// source of a nested block.
const Lines kVocabulary = {
    "  object Pipe1: TppDBPipeline", "  object MyPipe1: TppReport",  "    DataSource = ds1",
    "    DataSource = ds2",           "  end",                        "    DataPipeline = Pipe1",
    "object:Pipe1:",                  "  inherited Pipe2: TFrame",    "  object Pipe 1: TppReport",
    "Pipe1: object",                  "  object A:Pipe2: T",          "  object xe1: T",
    "    Caption = 'object e1:'",     "",                             "DataSourceX",
    "  object Pipe11: T",             "  object dsKardex: TDataSource", "      'DataSource'",
    "      DataSource = ds3",         "    object Pipe1: TppDBPipeline", "    end",
    "  DataSource = ds4",             "    DataSourceName = 'x'",     "    Title = 'Legend'",
    "  endX",                         "      end",                    "object Pipe2: TForm2",
    "end",
};
const std::vector<std::string> kNames = {"Pipe1", "Pipe2", "e1", "1", "Pipe 1", "", "ipe1", "MyPipe1", "Pipe11",
                                         "A", "dsKardex", "Absent"};

// Random edits all over the list, reported to the index, with a query after
// each: the index must always give what a scan of the list as it stands gives.
TEST(PipelineIndex, AgreesWithAScanOfTheListThroughRandomEdits) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto anyLine = [&] {
            return kVocabulary[static_cast<std::size_t>(pick(static_cast<int>(kVocabulary.size())))];
        };

        Lines start;
        for (int i = 0; i < 60; ++i) start.push_back(anyLine());
        TStringList lines(start);
        PipelineIndex index(lines);
        int cursor = 0;  // edits mostly near a cursor that moves forward, as the pass makes them
        int found = 0;   // queries answered with a line

        for (int step = 0; step < 400; ++step) {
            const int count = lines.count();
            const int near = std::min(count, cursor + pick(3));
            const int at = pick(10) < 7 ? near : pick(count + 1);
            switch (pick(5)) {
                case 0:
                    if (at < count) {
                        lines.put(at, anyLine());
                        index.replaced(at);
                    }
                    break;
                case 1:
                    lines.insert(at, anyLine());
                    index.inserted(at);
                    break;
                case 2:
                    if (at < count) {
                        const int n = 1 + pick(std::min(4, count - at));
                        lines.eraseRange(at, n);
                        index.erased(at);
                    }
                    break;
                default:
                    cursor = std::min(lines.count(), cursor + 1);
                    break;
            }
            const std::string& name = kNames[static_cast<std::size_t>(pick(static_cast<int>(kNames.size())))];
            ASSERT_EQ(index.lastHeader(name), lastHeaderScan(lines, name)) << "name " << name << " step " << step;
            if (lines.count() == 0) continue;
            const int header = pick(lines.count());
            ASSERT_EQ(index.ownDataSource(header), ownDataSourceScan(lines, header))
                << "header " << header << " step " << step;
            found += index.lastHeader(name) >= 0;
            found += index.ownDataSource(header) >= 0;
        }
        // The queries must find lines too, or the agreement proves little.
        EXPECT_GT(found, 100);
    }
}

// Thousands of headers whose names share their first or last characters,
// so that many codes share a slot of the index's table and queries follow
// long chains, with data sources and closing lines at two columns: every
// query still finds what the scan finds.
TEST(PipelineIndex, AgreesWithAScanOnManySimilarHeaders) {
    Lines start;
    std::vector<std::string> names = {"1", "11", "x1", "a", "b7", "Zz"};
    for (int i = 0; i < 3000; ++i) {
        const std::string name = (i % 3 == 0 ? "P" : i % 3 == 1 ? "Pipe" : "x") + std::to_string(i % 1000);
        const std::string indent(i % 2 == 0 ? 2 : 4, ' ');
        start.push_back(indent + "object " + name + ": TppDBPipeline");
        if (i % 7 == 0) start.push_back(indent + "  DataSource = ds" + std::to_string(i));
        if (i % 5 == 0) start.push_back(indent + "end");
        if (i % 100 == 0) names.push_back(name);
    }
    TStringList lines(start);
    PipelineIndex index(lines);
    for (const std::string& name : names) {
        const int header = index.lastHeader(name);
        ASSERT_EQ(header, lastHeaderScan(lines, name)) << name;
        if (header >= 0) {
            ASSERT_EQ(index.ownDataSource(header), ownDataSourceScan(lines, header)) << name;
        }
    }
    // An edit near the start hands the lines up to it over to the head.
    lines.put(5, "  object x999: T");
    index.replaced(5);
    for (const std::string& name : names) {
        const int header = index.lastHeader(name);
        ASSERT_EQ(header, lastHeaderScan(lines, name)) << name;
        if (header >= 0) {
            ASSERT_EQ(index.ownDataSource(header), ownDataSourceScan(lines, header)) << name;
        }
    }
}

Lines convert(const Lines& input) {
    NullHost host;
    ConverterEngine engine(host);
    TStringList lines(input);
    engine.ConvertitLigneDFM(lines, "Form1.dfm");
    return lines.lines();
}

// The pass edits the list between two searches; each search must see the list
// as it stands then, not as it stood at the first search.
// A form with no header line at all leaves the index without any code; a
// header written later, before the pass's place, is still found.
TEST(PipelineIndex, FormWithoutHeadersFindsNothingThenWhatIsInserted) {
    TStringList lines(Lines{"  DataPipeline = ppDB1", "  Left = 8", "end"});
    PipelineIndex index(lines);
    EXPECT_EQ(index.lastHeader("ppDB1"), -1);
    lines.insert(0, "  object ppDB1: TppDBPipeline");
    index.inserted(0);
    lines.insert(1, "    DataSource = ds");
    index.inserted(1);
    EXPECT_EQ(index.lastHeader("ppDB1"), 0);
    EXPECT_EQ(index.ownDataSource(0), 1);
    EXPECT_EQ(index.lastHeader("DB1"), -1);
    EXPECT_EQ(index.lastHeader("ppDB2"), -1);
}

TEST(PipelineIndex, SearchesSeeThePassEdits) {
    struct Case {
        const char* name;
        Lines input;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"a pipeline removed between two reports is no longer found",
         {"object Form1: TForm1", "  object R1: TppReport", "    DataPipeline = P2", "  end",
          "  object P1: TppDBPipeline", "    DataSource = dsA", "  end", "  object R2: TppReport",
          "    DataPipeline = P1", "  end", "  object P2: TppDBPipeline", "    DataSource = dsB",
          "  end", "end"},
         {"object Form1: TForm1", "  object R1: TppReport", "    DataSource = dsB", "  end",
          "  object R2: TppReport", "    DataPipeline = P1", "  end", "end"}},
        {"a component whose name ends with the pipeline's is another component",
         {"object Form1: TForm1", "  object R1: TppReport", "    DataPipeline = Pipe", "  end",
          "  object MyPipe: TppBDEPipeline", "    DataSource = dsMine", "  end", "end"},
         {"object Form1: TForm1", "  object R1: TppReport", "    DataPipeline = Pipe", "  end",
          "  object MyPipe: TppBDEPipeline", "    DataSource = dsMine", "  end", "end"}},
        {"a header already passed counts when none comes after",
         {"object Form1: TForm1", "  object Pipe: TppBDEPipeline", "    DataSource = dsBefore",
          "  end", "  object R1: TppReport", "    DataPipeline = Pipe", "  end", "  object R2: TppReport",
          "    DataPipeline = Pipe", "  end", "end"},
         {"object Form1: TForm1", "  object Pipe: TppBDEPipeline", "    DataSource = dsBefore",
          "  end", "  object R1: TppReport", "    DataSource = dsBefore", "  end",
          "  object R2: TppReport", "    DataSource = dsBefore", "  end", "end"}},
        {"a data source after the pipeline's block, the report's own included, is not the pipeline's",
         {"object Form1: TForm1", "  object Pipe: TppBDEPipeline", "  end", "  object R1: TppReport",
          "    DataPipeline = Pipe", "    DataSource = dsOwn", "  end", "end"},
         {"object Form1: TForm1", "  object Pipe: TppBDEPipeline", "  end", "  object R1: TppReport",
          "    DataPipeline = Pipe", "    DataSource = dsOwn", "  end", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c.input), c.expected);
    }
}

}  // namespace
}  // namespace porter::converter
