#include "converter/converter_engine.h"

#include "converter/renaming.h"
#include "pipeline/file_pipeline.h"
#include "converter/unwanted.h"

namespace porter::converter {

const LineRules kLineRules = {FB_PosUnwanted, FB_IsField, renameLine};

ConverterEngine::ConverterEngine(Host& host, Revision revision, Switches switches)
    : host_(host), revision_(revision), switches_(switches) {}

void ConverterEngine::leaveToUser(long line, std::string message) const {
    if (manualSteps_ != nullptr) manualSteps_->push_back({line, std::move(message)});
}

}  // namespace porter::converter
