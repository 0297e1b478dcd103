#include "converter/converter_engine.h"

namespace porter::converter {

ConverterEngine::ConverterEngine(Host& host, Revision revision, Switches switches)
    : host_(host), revision_(revision), switches_(switches) {}

void ConverterEngine::renameEachLine(TStringList& ast_Lignes) {
    // One buffer for every line, and only a changed line is stored back: most
    // lines hold neither property.
    std::string line;
    for (int i = 0; i < ast_Lignes.count(); ++i) {
        host().processMessages();
        const std::string& current = ast_Lignes.get(i);
        line.assign(current);
        ConvertitLigneDFMPas(line);
        if (line != current) ast_Lignes.put(i, line);
    }
}

}  // namespace porter::converter
