// The rewriters skip groups of rules on lines that cannot match them. Each case
// runs a rewriter over a body of text twice, with the skips and with every rule
// applied in full, and wants the same bytes (or the same error) both times. The
// text is the fuzzers' seeds, which hold the rules' edge cases, and generated
// forms and units, which hold every family of component, each also in upper and
// in lower case, since several skips ignore case.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/delphi_gen.h"
#include "common/errors.h"
#include "common/host.h"
#include "common/line_skips.h"
#include "common/text_ops.h"
#include "converter/converter_engine.h"

namespace porter::converter {
namespace {

// Every seed of the corpus directories, then the generated text, each as
// written, in upper case and in lower case.
std::vector<std::string> body(const std::vector<const char*>& corpora,
                              std::initializer_list<std::string> generated) {
    std::vector<std::string> texts;
    for (const char* corpus : corpora) {
        const std::filesystem::path dir = std::filesystem::path(PORTER_FUZZ_CORPUS) / corpus;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            texts.push_back(content.str());
        }
    }
    texts.insert(texts.end(), generated);
    const std::size_t originals = texts.size();
    for (std::size_t i = 0; i < originals; ++i) {
        texts.push_back(upperAscii(texts[i]));
        texts.push_back(lowerAscii(texts[i]));
    }
    return texts;
}

using Rewrite = std::function<std::string(const std::string&)>;

// The rewritten text, or the error's message.
std::string outcome(const Rewrite& rewrite, const std::string& text, bool skips) {
    LineSkipsForTesting setting(skips);
    try {
        return rewrite(text);
    } catch (const EngineError& e) {
        return std::string("error: ") + e.what();
    }
}

std::string wholeFile(Revision revision, Switches switches, bool form, const std::string& text) {
    NullHost host;
    ConverterEngine engine(host, revision, switches);
    TStringList lines;
    lines.setText(text);
    if (form) {
        engine.ConvertitLigneDFM(lines, "Form1.dfm");
    } else {
        engine.ConvertitLignePas(lines, "Unit1.pas");
    }
    return lines.text();
}

// The line tests on their own, line by line, so that a fault they make shows
// even where the pass's state would hide it.
std::string eachLine(Revision revision, const std::string& text) {
    NullHost host;
    ConverterEngine engine(host, revision, Switches{true, false});
    std::string out;
    for (std::string line : TStringList::split(text)) {
        out += FB_PosUnwanted("", line, false) ? 'u' : '-';
        out += FB_PosUnwanted(":", line, true) ? 'g' : '-';
        out += FB_IsField(line, revision) ? 'f' : '-';
        engine.ConvertitLigneDFMPas(line);
        out += line;
        out += '\n';
    }
    return out;
}

// The first line where the outputs part, as "line N: <with skips> / <in full>".
std::string firstDifference(const std::string& skipped, const std::string& full) {
    const std::vector<std::string> a = TStringList::split(skipped);
    const std::vector<std::string> b = TStringList::split(full);
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    const auto at = [n](const std::vector<std::string>& v) { return n < v.size() ? v[n] : "(end)"; };
    return "line " + std::to_string(n + 1) + ": \"" + at(a) + "\" with the skips, \"" + at(b) + "\" in full";
}

struct SkipCase {
    const char* name;
    // A vector, not an initializer_list: the array behind a list held in a
    // member does not outlive the table's initialisation in optimised builds.
    std::vector<const char*> corpora;
    Rewrite rewrite;
};

TEST(LineSkips, GiveWhatTheFullRulesGive) {
    const std::string form = testing::makeFormByLines(1, 4000);
    const std::string unit = testing::makeUnitByLines(1, 4000);
    const Switches plain{};
    const Switches switchedOn{true, true};
    const std::vector<SkipCase> cases = {
        {"form, current rules", {"form_current"},
         [&](const std::string& t) { return wholeFile(Revision::Current, plain, true, t); }},
        {"form, report and conditional switches", {"form_current"},
         [&](const std::string& t) { return wholeFile(Revision::Current, switchedOn, true, t); }},
        {"form, earlier rules", {"form_earlier"},
         [&](const std::string& t) { return wholeFile(Revision::Earlier, plain, true, t); }},
        {"unit, current rules", {"pascal_current"},
         [&](const std::string& t) { return wholeFile(Revision::Current, plain, false, t); }},
        {"unit, report and conditional switches", {"pascal_current"},
         [&](const std::string& t) { return wholeFile(Revision::Current, switchedOn, false, t); }},
        {"unit, earlier rules", {"pascal_earlier"},
         [&](const std::string& t) { return wholeFile(Revision::Earlier, plain, false, t); }},
        {"Lazarus-form field removal", {"lazarus_form"},
         [&](const std::string& t) {
             NullHost host;
             ConverterEngine engine(host);
             TStringList lines;
             lines.setText(t);
             engine.ConvertitLigneLFM(lines);
             return lines.text();
         }},
        {"line tests of forms and units, current", {"form_current", "pascal_current"},
         [&](const std::string& t) { return eachLine(Revision::Current, t); }},
        {"line tests of forms and units, earlier", {"form_earlier", "pascal_earlier"},
         [&](const std::string& t) { return eachLine(Revision::Earlier, t); }},
    };
    for (const SkipCase& c : cases) {
        const std::vector<std::string> texts = body(c.corpora, {form, unit});
        int changed = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string full = outcome(c.rewrite, texts[i], false);
            const std::string skipped = outcome(c.rewrite, texts[i], true);
            if (skipped != full) {
                ADD_FAILURE() << c.name << ", text " << i << ": " << firstDifference(skipped, full);
            }
            if (full != texts[i]) ++changed;
        }
        // The body must give the rules work, or the comparison proves nothing.
        EXPECT_GT(changed, 0) << c.name;
    }
}

}  // namespace
}  // namespace porter::converter
