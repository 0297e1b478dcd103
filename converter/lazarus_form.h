#pragma once
// The Lazarus-form pass, for form files given to it one by one (no control
// of the windows starts it; `porter-cli lfm` does): the form's text is
// re-encoded from the Windows code page Delphi wrote it in to UTF-8, then
// every block whose header the field test accepts goes (the engine's
// ConvertitLigneLFM: dataset fields, three Indy components and, with the
// current rules, the OEM conversions). The steps, in order, are
// kLazarusFormSteps. The driver writes the result under the .lfm extension.

#include <string>

#include "common/host.h"
#include "common/line_list.h"
#include "converter/converter_engine.h"

namespace porter::converter {

// Runs the pass on the lines of the form at path, in place. A block that
// never closes raises a FileError naming the header's line in the file.
void rewriteLazarusForm(const RuleContext& context, Host& host, TStringList& lines, const std::string& path);

}  // namespace porter::converter
