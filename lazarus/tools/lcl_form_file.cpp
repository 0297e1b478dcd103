// lcl_form_file FORM.lfm...: rewrites each Lazarus form in place with only
// what the LCL reads (the form step alone, for scripts/lazcheck before a
// whole-project command drives it) and prints, one per line,
//   unit NAME / package NAME / class DELPHI LCL / dropped COMPONENT / FORM.lfm:LINE: message
// A FORM.dfm beside the form, in text, gives the persistent fields the
// converter's Lazarus-form pass removed (the definitions of an in-memory
// dataset are made from them). Exit status 1 when a file cannot be read or
// written.

#include <filesystem>
#include <iostream>

#include "common/file_io.h"
#include "lazarus/lcl_form.h"

int main(int argc, char** argv) {
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        try {
            const std::string text = porter::readFile(path);
            std::string delphi;
            if (path.size() > 4 && path.ends_with(".lfm")) {
                const std::filesystem::path dfm = path.substr(0, path.size() - 4) + ".dfm";
                if (std::filesystem::is_regular_file(dfm)) delphi = porter::readFile(dfm.string());
            }
            const porter::lazarus::LclFormResult result = porter::lazarus::lclForm(text, {}, delphi);
            if (result.text != text) porter::writeFileAtomic(path, result.text);
            for (const std::string& unit : result.units) std::cout << "unit " << unit << '\n';
            for (const std::string& package : result.packages) std::cout << "package " << package << '\n';
            for (const auto& [from, to] : result.classChanges) std::cout << "class " << from << ' ' << to << '\n';
            for (const std::string& name : result.droppedComponents) std::cout << "dropped " << name << '\n';
            for (const auto& [line, message] : result.leftByHand) std::cout << path << ':' << line << ": " << message << '\n';
        } catch (const std::exception& e) {
            std::cerr << "lcl_form_file : " << e.what() << '\n';
            status = 1;
        }
    }
    return status;
}
