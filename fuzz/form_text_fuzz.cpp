// The form text parser on arbitrary text. The checker that builds no model
// must give the parser's verdict, with the same message. A parsed form must
// write as a binary form that reads back the same, and its text must read
// back to the same text.
#include <string>

#include "forms/binary_form.h"
#include "forms/form_text_parser.h"
#include "forms/form_text_writer.h"
#include "fuzz/fuzz_support.h"

using namespace porter;
using namespace porter::forms;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const auto problem = findFormTextError(text, "F.dfm");
    Form form;
    try {
        form = parseFormText(text, "F.dfm");
    } catch (const FormError& e) {
        if (!problem || problem->what() != std::string(e.what())) {
            fuzz::fail("form text check", std::string("the parser says ") + e.what() + ", the checker " +
                                              (problem ? problem->what() : "nothing"));
        }
        return 0;
    }
    if (problem) fuzz::fail("form text check", std::string("the checker says ") + problem->what() + " of a form");

    if (!sameForm(readBinaryForm(writeBinaryForm(form), "F.dfm"), form)) {
        fuzz::fail("parsed form", "written as a binary form and read back, it differs");
    }
    // Indentation makes the text of deep nesting grow with the square of the
    // depth; such a text is not written.
    std::string canonical;
    if (!fuzz::guarded([&] { canonical = formToText(form, "\n", 64 * size + 65536); })) return 0;
    std::string again;
    try {
        again = formToText(parseFormText(canonical, "C.dfm"), "\n");
    } catch (const FormError& e) {
        fuzz::fail("written text", std::string(e.what()) + "\n" + canonical);
    }
    if (again != canonical) fuzz::fail("written text", "read and written again, it changes:\n" + canonical);
    return 0;
}
