// The translation-file merge on two arbitrary files: the input is cut at its
// first NUL byte into file 1 and file 2; without a NUL byte the file is merged
// with itself. (A self-merge may still stop at a mismatch: file 1's block search
// passes over reference lines that file 2's next search stops at.)
#include <string>

#include "common/host.h"
#include "converter/po_merge.h"
#include "fuzz/fuzz_support.h"

using namespace porter;
using namespace porter::converter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    const std::size_t cut = input.find('\0');
    const bool selfMerge = cut == std::string_view::npos;
    TStringList file1;
    TStringList file2;
    file1.setText(input.substr(0, cut));
    file2.setText(selfMerge ? input : input.substr(cut + 1));
    NullHost host;
    fuzz::guarded([&] {
        PoMergeResult result = mergePoLines(file1, "fr.po", file2, "en.po", host);
        fuzz::checkRoundTrip(result.output, "merged file");
    });
    return 0;
}
