#include "forms/form_files.h"

#include <limits>

#include "forms/form_text_writer.h"

namespace porter::forms {

namespace {

// Real forms give about twice their binary size in text; only a form nested
// thousands of levels deep, whose indentation grows with the square of its
// depth, comes near this bound.
std::size_t textBound(std::size_t binarySize) {
    constexpr std::size_t kSlack = std::size_t{1} << 20;
    if (binarySize > (std::numeric_limits<std::size_t>::max() - kSlack) / 32) return std::string::npos;
    return 32 * binarySize + kSlack;
}

}  // namespace

std::string binaryFormToText(std::string_view bytes, const std::string& file) {
    const Form form = readBinaryForm(bytes, file);
    try {
        return formToText(form, "\r\n", textBound(bytes.size()));
    } catch (const FormError&) {
        throw;
    } catch (const EngineError& e) {
        throw FormError::inFile(file, e.what());
    }
}

}  // namespace porter::forms
