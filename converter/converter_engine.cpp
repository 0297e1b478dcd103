#include "converter/converter_engine.h"

namespace porter::converter {

ConverterEngine::ConverterEngine(Host& host, Revision revision, Switches switches)
    : host_(host), revision_(revision), switches_(switches) {}

}  // namespace porter::converter
