#pragma once
// What the converter runs on a file, in order, written once: kConversionRoutes
// (conversion_table.cpp), one row per kind of file and rule revision.
//
// The file pipeline reads the file first (a binary form becomes its text) and
// tells its kind; after the rewriting it checks a form and writes what
// changed. Between, convertText splits the text into lines, hands them to the
// engine's rewriter of the row (ConvertitLignePas or ConvertitLigneDFM, through
// the engine's dispatch, so that a window overriding one changes what runs),
// then lets the host yield. The engine's own rewriters run the row's rule
// steps. The Lazarus-form pass, which no walk runs, has its steps in
// lazarus_form.cpp.

#include <span>
#include <string>
#include <string_view>

#include "common/file_kind.h"
#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"

namespace porter::converter {

using RuleStep = void (*)(const RuleContext& context, Host& host, TStringList& lines, const std::string& path);

struct ConversionRoute {
    FileKind kind;
    Revision revision;
    // The engine's overridable rewriter for the kind.
    void (ConverterEngine::*rewriter)(TStringList& lines, const std::string& path);
    // What that rewriter runs unless overridden.
    std::span<const RuleStep> ruleSteps;
};

// The row for kind and revision; nullptr for a kind the converter leaves alone.
const ConversionRoute* conversionRoute(FileKind kind, Revision revision);

// The rewriting of one file's text, of a kind the table holds: its lines, the
// rewriter of its row, the host's yield hook.
void convertText(ConverterEngine& engine, Host& host, FileKind kind, std::string_view text, TStringList& lines,
                 const std::string& path);

// The rule steps of the row for kind and the context's revision, in order.
void runRuleSteps(FileKind kind, const RuleContext& context, Host& host, TStringList& lines, const std::string& path);

}  // namespace porter::converter
