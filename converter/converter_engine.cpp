#include "converter/converter_engine.h"

namespace porter::converter {

ConverterEngine::ConverterEngine(Host& host, Revision revision, Switches switches)
    : host_(host), revision_(revision), switches_(switches) {}

void ConverterEngine::renameEachLine(TStringList& ast_Lignes) {
    for (int i = 0; i < ast_Lignes.count(); ++i) {
        host().processMessages();
        std::string line = ast_Lignes.get(i);
        ConvertitLigneDFMPas(line);
        ast_Lignes.put(i, std::move(line));
    }
}

}  // namespace porter::converter
