// The Lazarus-form pass without its final write: the form text re-encoded from
// the Windows code page to UTF-8, then the field blocks removed.
#include <string>

#include "common/encoding.h"
#include "common/host.h"
#include "converter/converter_engine.h"
#include "fuzz/fuzz_support.h"

using namespace porter;
using namespace porter::converter;

namespace {

// Checks structure only, lead bytes and the continuation bytes they call for; code points are not
// decoded. Empty text passes.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80 matches no pattern and gives 0.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Rejecting a sequence cut short by the end of the text also keeps the loop below inside
        // s.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullHost host;
    ConverterEngine engine(host);
    TStringList lines;
    lines.setText(fuzz::asText(data, size));
    const std::size_t before = lines.count();
    const bool done = fuzz::guarded([&] {
        // The whole text is converted and split again, so a line end gained or lost in conversion
        // shows in the count.
        lines.setText(toUtf8(lines.text(), "WINDOWS-1252"));
        if (static_cast<std::size_t>(lines.count()) != before) fuzz::fail("UTF-8 step", "line count changed");
        if (!validUtf8(lines.text())) fuzz::fail("UTF-8 step", "the text is not UTF-8");
        engine.ConvertitLigneLFM(lines);
    });
    if (done) {
        fuzz::checkRoundTrip(lines, "Lazarus form");
        // The input to the rewriter passed this same test, so a failure here comes from its edits,
        // for instance a cut inside a multi-byte character.
        if (!validUtf8(lines.text())) fuzz::fail("ConvertitLigneLFM", "the text is no longer UTF-8");
    }
    return 0;
}
