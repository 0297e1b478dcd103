// The conversion engine's whole-file rewriters on arbitrary text. Built once per
// rewriter and rule revision (FUZZ_FORM, FUZZ_EARLIER).
#include <string>

#include "common/host.h"
#include "converter/converter_engine.h"
#include "fuzz/fuzz_support.h"

using namespace porter;
using namespace porter::converter;

#ifdef FUZZ_EARLIER
constexpr Revision kRevision = Revision::Earlier;
#else
constexpr Revision kRevision = Revision::Current;
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullHost host;
    ConverterEngine engine(host, kRevision);
    TStringList lines;
    lines.setText(fuzz::asText(data, size));
    const bool done = fuzz::guarded([&] {
#ifdef FUZZ_FORM
        engine.ConvertitLigneDFM(lines, "Form1.dfm");
#else
        engine.ConvertitLignePas(lines, "Unit1.pas");
#endif
    });
    if (done) fuzz::checkRoundTrip(lines, "rewritten file");
    return 0;
}
