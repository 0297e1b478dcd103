/*
 * Joins the engine's operations to the passes and the driver behind them. A tree or file run
 * builds a Driver around this engine; the whole-file rewriters hand a fresh rule context to the
 * step table, and the passes do the rest. Steps left to the user travel back through that context
 * into a list held per thread, outside the engine object.
 */
#include "converter/converter_engine.h"

#include "converter/conversion_table.h"
#include "converter/driver.h"
#include "converter/persistent_fields.h"
#include "converter/po_merge.h"
#include "converter/renaming.h"
#include "converter/unwanted.h"
#include "pipeline/file_pipeline.h"

namespace porter::converter {

const LineRules kLineRules = {FB_PosUnwanted, FB_IsField, renameLine};

namespace {

// The steps of the file the thread rewrites: files rewritten at once on
// several threads each have their own list.
thread_local std::vector<ManualStep>* threadSteps = nullptr;

}  // namespace

// The pointer is borrowed and belongs to the thread, not to this engine: every engine used on the
// thread sees it. Set it on the thread that rewrites, and replace or clear it before the list is
// destroyed.
void ConverterEngine::setManualSteps(std::vector<ManualStep>* steps) { threadSteps = steps; }

std::vector<ManualStep>* ConverterEngine::manualSteps() { return threadSteps; }

ConverterEngine::ConverterEngine(Host& host, Revision revision, Switches switches)
    : host_(host), revision_(revision), switches_(switches) {}

void ConverterEngine::ConvertitLignePas(TStringList& lines, const std::string& path) {
    // rules() is built anew at each call, so a revision, field index or steps list set between two
    // files holds from the next one.
    runRuleSteps(FileKind::Pascal, rules(), host(), lines, path);
}

void ConverterEngine::ConvertitLigneDFM(TStringList& lines, const std::string& path) {
    runRuleSteps(FileKind::Form, rules(), host(), lines, path);
}

void ConverterEngine::ConvertitLigneDFMPas(std::string& as_Ligne) const { rules().renameLine(as_Ligne); }

void ConverterEngine::DeleteUntilEnd(TStringList& ast_Lignes, int ai_Pos1, int ai_PosEnd) {
    deleteBlock(ast_Lignes, ai_Pos1, ai_PosEnd);
}

void ConverterEngine::ConvertitLigneLFM(TStringList& ast_Lignes) { removeFieldBlocks(rules(), host(), ast_Lignes); }

std::optional<UnrewrittenUse> ConverterEngine::ConvertitField(std::string& as_Ligne, FieldReferences& references,
                                                             bool compiled) const {
    return references.rewrite(as_Ligne, compiled);
}

void RuleContext::leaveToUser(long line, std::string message) const {
    if (leftByHand != nullptr) leftByHand->push_back({line, std::move(message)});
}

// Each of the driver's entry points runs one fresh driver, as the windows do;
// the command line keeps one driver for a run over several paths.
void ConverterEngine::ConvertirDir(const std::string& as_Directory) {
    Driver(*this, host()).ConvertirDir(as_Directory);
}

void ConverterEngine::ConvertitFichier(const std::string& FilePath, const std::string& FileName) {
    Driver(*this, host()).ConvertitFichier(FilePath, FileName);
}

void ConverterEngine::P_SetLignes(TStringList& ast_Lignes, const std::string& FilePath) {
    Driver(*this, host()).P_SetLignes(ast_Lignes, FilePath);
}

void ConverterEngine::ConvertitFichierPO(const std::string& file1Path, const std::string& file1Name,
                                         const std::string& file2Path, const std::string& file2Name,
                                         MergeDialogs& dialogs) {
    // The merge gets the disk and host alone, so the rule revision and switches have no effect on
    // it.
    mergePoFiles(disk(), host(), {file1Path, file1Name}, {file2Path, file2Name}, dialogs);
}

}  // namespace porter::converter
