#include "converter/lazarus_form.h"

#include <array>

#include "common/encoding.h"
#include "pipeline/file_pipeline.h"

namespace porter::converter {
namespace {

// Delphi wrote its forms in the Windows code page; Lazarus reads UTF-8.
void reencode(ConverterEngine& /*engine*/, TStringList& lines, const std::string& /*path*/) {
    lines.setText(toUtf8(lines.text(), "WINDOWS-1252"));
}

void removeFieldBlocks(ConverterEngine& engine, TStringList& lines, const std::string& path) {
    try {
        engine.ConvertitLigneLFM(lines);
    } catch (...) {
        // The re-encoding has made these lines the ones the error's line is
        // traced back from; it changes no line's place.
        rethrowNamingFile(path, lines);
    }
}

using Step = void (*)(ConverterEngine& engine, TStringList& lines, const std::string& path);

// Blocks are removed from the UTF-8 text, the text the .lfm file gets.
constexpr std::array<Step, 2> kLazarusFormSteps = {reencode, removeFieldBlocks};

}  // namespace

void rewriteLazarusForm(ConverterEngine& engine, TStringList& lines, const std::string& path) {
    for (const Step step : kLazarusFormSteps) step(engine, lines, path);
}

}  // namespace porter::converter
