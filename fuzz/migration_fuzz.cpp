// The whole-file migration without its file access, built once for Pascal
// sources and once for form files (FUZZ_FORM): the replacement list over the
// whole text, then the line rewriter. The replacement list's fast path must give
// exactly what applying its rows one after the other gives.
#include <string>

#include "common/host.h"
#include "common/substitution.h"
#include "fuzz/fuzz_support.h"
#include "migrator/migration_engine.h"
#include "migrator/replacement_list.h"

using namespace porter;
using namespace porter::migrator;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NullHost host;
    MigrationEngine engine(host);
    TStringList lines;
    lines.setText(fuzz::asText(data, size));
    std::string text = lines.text();
    std::string byRows = text;
    applyReplacementList(text);
    applySubstitutions(byRows, replacementList());
    if (text != byRows) fuzz::fail("replacement list", "the fast path differs from the rows applied in order");
    const bool done = fuzz::guarded([&] {
#ifdef FUZZ_FORM
        engine.ConvertitLigneDFM(lines, text);
#else
        engine.ConvertitLignePas(lines, text);
#endif
    });
    if (done) fuzz::checkRoundTrip(lines, "migrated file");
    return 0;
}
