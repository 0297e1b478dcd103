#include "converter/lazarus_form.h"

#include <array>

#include "common/encoding.h"
#include "converter/unwanted.h"
#include "pipeline/file_pipeline.h"

namespace porter::converter {
namespace {

// Delphi wrote its forms in the Windows code page; Lazarus reads UTF-8.
void reencode(const RuleContext& /*context*/, Host& /*host*/, TStringList& lines, const std::string& /*path*/) {
    lines.setText(toUtf8(lines.text(), "WINDOWS-1252"));
}

void removeBlocksOfFields(const RuleContext& context, Host& host, TStringList& lines, const std::string& path) {
    try {
        removeFieldBlocks(context, host, lines);
    } catch (...) {
        // The re-encoding has made these lines the ones the error's line is
        // traced back from; it changes no line's place.
        rethrowNamingFile(path, lines);
    }
}

using Step = void (*)(const RuleContext& context, Host& host, TStringList& lines, const std::string& path);

// Blocks are removed from the UTF-8 text, the text the .lfm file gets.
constexpr std::array<Step, 2> kLazarusFormSteps = {reencode, removeBlocksOfFields};

}  // namespace

void rewriteLazarusForm(const RuleContext& context, Host& host, TStringList& lines, const std::string& path) {
    for (const Step step : kLazarusFormSteps) step(context, host, lines, path);
}

}  // namespace porter::converter
