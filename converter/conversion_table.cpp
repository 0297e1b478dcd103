#include "converter/conversion_table.h"

#include <array>

#include "converter/form_rewriter.h"
#include "converter/pascal_rewriter.h"
#include "converter/renaming.h"

namespace porter::converter {
namespace {

// The current rules: one forward pass over the unit's lines (PascalPass::kSteps)
// or over the form's lines (FormPass's tables).
void unitRules(const RuleContext& context, Host& host, TStringList& lines, const std::string& path) {
    rewritePascalUnit(context, host, lines, path);
}

void formRules(const RuleContext& context, Host& host, TStringList& lines, const std::string& /*path*/) {
    rewriteForm(context, host, lines);
}

// The earlier rules: each line renamed, nothing removed.
void renameLines(const RuleContext& context, Host& host, TStringList& lines, const std::string& /*path*/) {
    renameEveryLine(context, host, lines);
}

constexpr std::array<RuleStep, 1> kUnitSteps = {unitRules};
constexpr std::array<RuleStep, 1> kFormSteps = {formRules};
constexpr std::array<RuleStep, 1> kEarlierSteps = {renameLines};

// Units and forms only: a project file or any other file of a tree is left as
// it is.
constexpr std::array<ConversionRoute, 4> kConversionRoutes = {{
    {FileKind::Pascal, Revision::Current, &ConverterEngine::ConvertitLignePas, kUnitSteps},
    {FileKind::Form, Revision::Current, &ConverterEngine::ConvertitLigneDFM, kFormSteps},
    {FileKind::Pascal, Revision::Earlier, &ConverterEngine::ConvertitLignePas, kEarlierSteps},
    {FileKind::Form, Revision::Earlier, &ConverterEngine::ConvertitLigneDFM, kEarlierSteps},
}};

}  // namespace

const ConversionRoute* conversionRoute(FileKind kind, Revision revision) {
    for (const ConversionRoute& route : kConversionRoutes)
        if (route.kind == kind && route.revision == revision) return &route;
    return nullptr;
}

void convertText(ConverterEngine& engine, Host& host, FileKind kind, std::string_view text, TStringList& lines,
                 const std::string& path) {
    const ConversionRoute* route = conversionRoute(kind, engine.revision());
    lines.setText(text);
    if (route) (engine.*route->rewriter)(lines, path);
    host.processMessages();
}

void runRuleSteps(FileKind kind, const RuleContext& context, Host& host, TStringList& lines, const std::string& path) {
    if (const ConversionRoute* route = conversionRoute(kind, context.revision))
        for (const RuleStep step : route->ruleSteps) step(context, host, lines, path);
}

}  // namespace porter::converter
