// lcl_form_file FORM.lfm...: rewrites each Lazarus form in place with only
// what the LCL reads (the form step alone, for scripts/lazcheck before a
// whole-project command drives it) and prints, one per line,
//   unit NAME / package NAME / class DELPHI LCL / FORM.lfm:LINE: message
// Exit status 1 when a file cannot be read or written.

#include <iostream>

#include "common/file_io.h"
#include "lazarus/lcl_form.h"

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        try {
            const std::string text = porter::readFile(path);
            const porter::lazarus::LclFormResult result = porter::lazarus::lclForm(text);
            if (result.text != text) porter::writeFileAtomic(path, result.text);
            for (const std::string& unit : result.units) std::cout << "unit " << unit << '\n';
            for (const std::string& package : result.packages) std::cout << "package " << package << '\n';
            for (const auto& [from, to] : result.classChanges) std::cout << "class " << from << ' ' << to << '\n';
            for (const auto& [line, message] : result.leftByHand) std::cout << path << ':' << line << ": " << message << '\n';
        } catch (const std::exception& e) {
            std::cerr << "lcl_form_file : " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}
