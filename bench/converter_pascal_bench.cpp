// Rewriting a large Pascal unit is one forward pass: the time per line must
// not grow with the length of the unit, even when the pass deletes unwanted
// declarations and inserts conditional lines all along the interface.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"

namespace {

using porter::converter::ConverterEngine;
using porter::converter::Revision;

// A unit of about n lines: a uses clause with units to drop, a form class
// whose declarations mix fields, unwanted styles, buttons and plain controls
// (half of the unit), then methods that read query fields.
std::vector<std::string> makeUnit(int n) {
    std::vector<std::string> lines = {
        "unit Generated;", "", "interface", "", "uses", "  Windows, Messages, SysUtils, Classes,",
        "  cxGrid, cxStyles, dxBar,", "  Forms, Dialogs, DB, IBQuery;", "", "type",
        "  TForm1 = class(TForm)"};
    const int half = n / 2;
    for (int i = 0; static_cast<int>(lines.size()) < half; ++i) {
        const std::string k = std::to_string(i);
        switch (i % 6) {
            case 0: lines.push_back("    Query" + k + "NOM: TIBStringField;"); break;
            case 1: lines.push_back("    Query" + k + "AGE: TIntegerField;"); break;
            case 2: lines.push_back("    cxStyle" + k + ":TcxStyle;"); break;
            case 3: lines.push_back("    BtnFermer" + k + ": TJvXPButton;"); break;
            case 4: lines.push_back("    Edit" + k + ": TEdit;"); break;
            default: lines.push_back("    procedure Btn" + k + "Click(Sender: TObject);"); break;
        }
    }
    lines.insert(lines.end(), {"  end;", "", "implementation", "", "uses dxPrnDlg, Printers;", "",
                               "{$R *.dfm}", ""});
    for (int i = 0; static_cast<int>(lines.size()) < n - 1; ++i) {
        const std::string k = std::to_string(i);
        switch (i % 5) {
            case 0: lines.push_back("procedure TForm1.Btn" + k + "Click(Sender: TObject);"); break;
            case 1: lines.push_back("begin"); break;
            case 2: lines.push_back("  Edit1.Text := Query" + k + "NOM.AsString;"); break;
            case 3: lines.push_back("  EdCode.Properties.ReadOnly := IBQuery1CODE.IsNull;"); break;
            default: lines.push_back("end;"); break;
        }
    }
    lines.push_back("end.");
    return lines;
}

void BM_ConvertitLignePas(benchmark::State& state) {
    const std::vector<std::string> unit = makeUnit(static_cast<int>(state.range(0)));
    porter::NullHost host;
    ConverterEngine engine(host, Revision::Current);
    for (auto _ : state) {
        state.PauseTiming();
        porter::TStringList list(unit);
        state.ResumeTiming();
        engine.ConvertitLignePas(list, "Generated.pas");
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(unit.size()));
    state.SetLabel("items = input lines");
}
// 50,000 beside 200,000 shows whether the time per line holds as the unit grows.
BENCHMARK(BM_ConvertitLignePas)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace
