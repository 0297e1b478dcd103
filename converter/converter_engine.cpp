/*
 * Defines the default line rules and the constructor that ties an engine to its host.
 */
#include "converter/converter_engine.h"

#include "converter/renaming.h"
#include "converter/unwanted.h"

namespace porter::converter {

const LineRules kLineRules = {FB_PosUnwanted, FB_IsField, renameLine};

// Keeps only a reference to host, which must outlive the engine.
ConverterEngine::ConverterEngine(Host& host, Revision revision, Switches switches)
    : host_(host), revision_(revision), switches_(switches) {}

}  // namespace porter::converter
