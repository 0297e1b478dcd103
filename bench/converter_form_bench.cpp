// The form rewriting is one forward pass: its time must grow with the number of
// lines, not faster, on forms full of grids (whose column collections insert
// and delete lines around the current one), unwanted blocks and lookups.
//
// A report's data-pipeline line searches the whole list backwards for its
// pipeline, as the rule states; that costs one scan of the list per such line.
// The main figures keep a fixed number of reports; a second benchmark makes the
// reports grow with the form to show that cost by itself.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"

namespace {

using Lines = std::vector<std::string>;

void add(Lines& out, std::initializer_list<const char*> lines, const std::string& id) {
    for (const char* l : lines) {
        std::string s(l);
        for (std::size_t at = s.find('#'); at != std::string::npos; at = s.find('#', at)) {
            s.replace(at, 1, id);
        }
        out.push_back(std::move(s));
    }
}

void gridWithView(Lines& out, const std::string& id) {
    add(out,
        {"  object Grid#: TExtDBGrid", "    Left = 0", "    Top = 40",
         "    object Grid#View: TExtDBGridDBTableView", "      DataController.DataSource = ds#",
         "      DataController.Summary.DefaultGroupSummaryItems = <>",
         "      DataController.Summary.FooterSummaryItems = <", "        item",
         "          Kind = skSum", "        end>", "      OptionsView.GroupByBox = False"},
        id);
    for (int c = 0; c < 5; ++c) {
        const std::string col = id + "C" + std::to_string(c);
        add(out,
            {"      object Grid#: TExtDBGridDBColumn", "        Caption = 'Colonne #'",
             "        DataBinding.FieldName = 'F#'", "        Properties.ReadOnly = True",
             "        Options.Editing = False", "        Width = 100", "      end"},
            col);
    }
    add(out,
        {"    end", "    object Grid#Level1: TExtDBGridLevel", "      GridView = Grid#View", "    end",
         "  end"},
        id);
}

void gridWithoutView(Lines& out, const std::string& id) {
    add(out, {"  object Plain#: TExtDBGrid", "    Left = 0"}, id);
    for (int c = 0; c < 3; ++c) {
        add(out,
            {"    object Plain#: TExtDBGridDBColumn", "      DataBinding.FieldName = 'F#'",
             "      Width = 60", "    end"},
            id + "C" + std::to_string(c));
    }
    add(out, {"  end"}, id);
}

void otherComponents(Lines& out, const std::string& id) {
    add(out,
        {"  object Styles#: TcxStyleRepository", "    object Style#A: TcxStyle", "      Color = clRed",
         "    end", "    object Style#B: TcxStyle", "      Color = clBlue", "    end", "  end",
         "  object Tree#: TDBCheckVirtualDBTreeEx", "    Header.Options = [hoVisible]",
         "    object Tree#Col: TDBCheckVirtualDBTreeExColumn", "      FieldName = 'NOM'", "    end",
         "  end", "  object Lookup#: TcxDBLookupComboBox", "    Properties.ListColumns = <",
         "      item", "        FieldName = 'NOM'", "      end", "      item",
         "        FieldName = 'VILLE'", "      end>", "    Properties.ListSource = ds#",
         "  end", "  object Bar#: TdxBar", "    Items = <", "      item",
         "        Caption = 'A'", "      end>", "  end", "  object BtnFermer#: TJvXPButton",
         "    Caption = 'Fermer'", "    Properties.OnClick = BtnFermer#Click", "  end",
         "  object Ed#: TcxDBTextEdit", "    DataBinding.DataSource = ds#",
         "    DataBinding.FieldName = 'CODE'", "    Properties.OnChange = Ed#Change",
         "    Style.Color = clWindow", "  end"},
        id);
}

void report(Lines& out, const std::string& id) {
    add(out,
        {"  object Report#: TppReport", "    DataPipeline = Pipe#",
         "    PreviewOptions.WindowState = wsMaximized", "    object Text#: TppDBText",
         "      DataPipeline = Pipe#", "      mmHeight = 4233", "      mmLeft = 500",
         "      mmTop = 50", "      mmWidth = 21590", "    end", "  end",
         "  object Pipe#: TppDBPipeline", "    DataSource = ds#", "    UserName = 'Pipe#'",
         "  end"},
        id);
}

// A form of about `lines` lines; `reportEvery` sections get a report (0: two
// reports in the whole form, at its start).
Lines makeForm(int lines, int reportEvery) {
    Lines out = {"object Form1: TForm1", "  Caption = 'Clients'"};
    if (reportEvery == 0) {
        report(out, "R0");
        report(out, "R1");
    }
    for (int s = 0; static_cast<int>(out.size()) < lines - 1; ++s) {
        const std::string id = std::to_string(s);
        gridWithView(out, id);
        gridWithoutView(out, id);
        otherComponents(out, id);
        if (reportEvery != 0 && s % reportEvery == 0) report(out, id);
    }
    out.push_back("end");
    return out;
}

void runPass(benchmark::State& state, int reportEvery) {
    const Lines form = makeForm(static_cast<int>(state.range(0)), reportEvery);
    porter::NullHost host;
    porter::converter::ConverterEngine engine(host);
    for (auto _ : state) {
        state.PauseTiming();
        porter::TStringList lines(form);
        state.ResumeTiming();
        engine.ConvertitLigneDFM(lines, "Form1.dfm");
        benchmark::DoNotOptimize(lines.count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(form.size()));
    state.counters["lines"] = static_cast<double>(form.size());
}

void BM_FormPass(benchmark::State& state) { runPass(state, 0); }
BENCHMARK(BM_FormPass)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One report in every four sections: each pipeline line scans the list.
void BM_FormPassReportsGrowing(benchmark::State& state) { runPass(state, 4); }
BENCHMARK(BM_FormPassReportsGrowing)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
