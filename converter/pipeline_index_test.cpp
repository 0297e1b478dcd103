#include "converter/pipeline_index.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/host.h"
#include "common/line_list.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"

namespace porter::converter {
namespace {

using Lines = std::vector<std::string>;

// The searches as the report rule states them, over the whole list.
int lastHeaderScan(const TStringList& lines, const std::string& key) {
    for (int i = lines.count() - 1; i >= 0; --i) {
        if (contains(lines.get(i), key) && contains(lines.get(i), "object")) return i;
    }
    return -1;
}

int firstDataSourceScan(const TStringList& lines, int after) {
    for (int i = after + 1; i < lines.count(); ++i) {
        if (contains(lines.get(i), "DataSource")) return i;
    }
    return -1;
}

// Lines where a name stands in every way a header line can hold it: as the
// whole component name, as the end of a longer one, after another ":", with
// "object" elsewhere in the line, and names the index cannot file (a blank).
const Lines kVocabulary = {
    "  object Pipe1: TppDBPipeline", "  object MyPipe1: TppReport", "    DataSource = ds1",
    "    DataSource = ds2",           "  end",                       "    DataPipeline = Pipe1",
    "object:Pipe1:",                  "  inherited Pipe2: TFrame",   "  object Pipe 1: TppReport",
    "Pipe1: object",                  "  object A:Pipe2: T",         "  object xe1: T",
    "    Caption = 'object e1:'",     "",                            "DataSourceX",
    "  object LongNamePipeline1: T",  "  object ongNamePipeline1: T", "  Pipe1: TLabel",
};
const std::vector<std::string> kKeys = {
    "Pipe1:", "Pipe2:", "e1:",   "1:",     "Pipe 1:",           ":",
    "ipe1:",  "MyPipe1:", "A:Pipe2:", "object:", "LongNamePipeline1:", "NamePipeline1:",
    "Absent:"};

// Random edits all over the list, reported to the index, with a query after
// each: the index must always give what a scan of the list as it stands gives.
TEST(PipelineIndex, AgreesWithAScanOfTheListThroughRandomEdits) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto anyLine = [&] { return kVocabulary[static_cast<std::size_t>(pick(static_cast<int>(kVocabulary.size())))]; };

        Lines start;
        for (int i = 0; i < 60; ++i) start.push_back(anyLine());
        TStringList lines(start);
        PipelineIndex index(lines);
        int cursor = 0;  // edits mostly near a cursor that moves forward, as the pass makes them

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
            const std::string& key = kKeys[static_cast<std::size_t>(pick(static_cast<int>(kKeys.size())))];
            ASSERT_EQ(index.lastHeader(key), lastHeaderScan(lines, key)) << "key " << key << " step " << step;
            const int after = lines.count() == 0 ? 0 : pick(lines.count());
            ASSERT_EQ(index.firstDataSourceAfter(after), firstDataSourceScan(lines, after))
                << "after " << after << " step " << step;
        }
    }
}

// Thousands of headers whose names share their last characters in every
// way, so that many codes share a slot of the index's table and queries
// follow long chains: every query still finds what the scan finds.
TEST(PipelineIndex, AgreesWithAScanOnManySimilarHeaders) {
    Lines start;
    std::vector<std::string> keys = {"1:", "11:", "x1:", "a:", "b7:", "Zz:"};
    for (int i = 0; i < 3000; ++i) {
        const std::string name = (i % 3 == 0 ? "P" : i % 3 == 1 ? "Pipe" : "x") + std::to_string(i % 1000);
        start.push_back("  object " + name + ": TppDBPipeline");
        if (i % 7 == 0) start.push_back("    DataSource = ds" + std::to_string(i));
        if (i % 100 == 0) keys.push_back(name + ":");
    }
    TStringList lines(start);
    PipelineIndex index(lines);
    for (const std::string& key : keys) {
        const int header = index.lastHeader(key);
        ASSERT_EQ(header, lastHeaderScan(lines, key)) << key;
        ASSERT_EQ(index.firstDataSourceAfter(header), firstDataSourceScan(lines, header)) << key;
    }
    // An edit near the start hands the lines up to it over to the head.
    lines.put(5, "  object x999: T");
    index.replaced(5);
    for (const std::string& key : keys) {
        ASSERT_EQ(index.lastHeader(key), lastHeaderScan(lines, key)) << key;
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
    EXPECT_EQ(index.lastHeader("ppDB1:"), -1);
    EXPECT_EQ(index.firstDataSourceAfter(0), -1);
    lines.insert(0, "  object ppDB1: TppDBPipeline");
    index.inserted(0);
    EXPECT_EQ(index.lastHeader("ppDB1:"), 0);
    EXPECT_EQ(index.lastHeader("DB1:"), 0);
    EXPECT_EQ(index.lastHeader("ppDB2:"), -1);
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
        {"a name that ends a longer component name finds that component",
         {"object Form1: TForm1", "  object R1: TppReport", "    DataPipeline = Pipe", "  end",
          "  object MyPipe: TppBDEPipeline", "    DataSource = dsMine", "  end", "end"},
         {"object Form1: TForm1", "  object R1: TppReport", "    DataSource = dsMine", "  end",
          "  object MyPipe: TppBDEPipeline", "    DataSource = dsMine", "  end", "end"}},
        {"a header already passed counts when none comes after",
         {"object Form1: TForm1", "  object Pipe: TppBDEPipeline", "    DataSource = dsBefore",
          "  end", "  object R1: TppReport", "    DataPipeline = Pipe", "  end", "  object R2: TppReport",
          "    DataPipeline = Pipe", "  end", "end"},
         {"object Form1: TForm1", "  object Pipe: TppBDEPipeline", "    DataSource = dsBefore",
          "  end", "  object R1: TppReport", "    DataSource = dsBefore", "  end",
          "  object R2: TppReport", "    DataSource = dsBefore", "  end", "end"}},
        {"the data source looked for is the first after the header, the report's own included",
         {"object Form1: TForm1", "  object Pipe: TppBDEPipeline", "  end", "  object R1: TppReport",
          "    DataPipeline = Pipe", "    DataSource = dsOwn", "  end", "end"},
         {"object Form1: TForm1", "  object Pipe: TppBDEPipeline", "  end", "  object R1: TppReport",
          "    DataSource = dsOwn", "    DataSource = dsOwn", "  end", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c.input), c.expected);
    }
}

}  // namespace
}  // namespace porter::converter
