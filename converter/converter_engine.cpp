#include "converter/converter_engine.h"

#include "converter/renaming.h"
#include "pipeline/file_pipeline.h"
#include "converter/unwanted.h"

namespace porter::converter {

const LineRules kLineRules = {FB_PosUnwanted, FB_IsField, renameLine};

namespace {

// The steps of the file the thread rewrites.
thread_local std::vector<ManualStep>* manualSteps = nullptr;

}  // namespace

void ConverterEngine::setManualSteps(std::vector<ManualStep>* steps) { manualSteps = steps; }

ConverterEngine::ConverterEngine(Host& host, Revision revision, Switches switches)
    : host_(host), revision_(revision), switches_(switches) {}

void ConverterEngine::leaveToUser(long line, std::string message) const {
    if (manualSteps != nullptr) manualSteps->push_back({line, std::move(message)});
}

}  // namespace porter::converter
