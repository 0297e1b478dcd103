// The engine's line rules (the unwanted-component and field tests, the
// renaming) look only where a rule row can match. Each case runs a rewriter
// over a body of text twice, with the engine's rules and with the rules written
// the plain way, and wants the same bytes (or the same error) both times. The
// text is the fuzzers' seeds, which hold the rules' edge cases, and generated
// forms and units, which hold every family of component, each also in upper
// and in lower case, since several rules ignore case.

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
#include "common/text_ops.h"
#include "converter/converter_engine.h"
#include "converter/naive_rules_test_support.h"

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

using Rewrite = std::function<std::string(const LineRules&, const std::string&)>;

// The rewritten text, or the error's message.
std::string outcome(const Rewrite& rewrite, const LineRules& rules, const std::string& text) {
    try {
        return rewrite(rules, text);
    } catch (const EngineError& e) {
        return std::string("error: ") + e.what();
    }
}

std::string wholeFile(const LineRules& rules, Revision revision, Switches switches, bool form,
                      const std::string& text) {
    NullHost host;
    ConverterEngine engine(host, revision, switches);
    engine.setLineRules(rules);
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
std::string eachLine(const LineRules& rules, Revision revision, const std::string& text) {
    std::string out;
    for (std::string line : TStringList::split(text)) {
        out += rules.posUnwanted("", line, false) ? 'u' : '-';
        out += rules.posUnwanted(":", line, true) ? 'g' : '-';
        out += rules.isField(line, revision) ? 'f' : '-';
        rules.renameLine(line, revision, true);
        out += line;
        out += '\n';
    }
    return out;
}

// The first line where the outputs part, as "line N: <engine's> / <plain>".
std::string firstDifference(const std::string& fast, const std::string& plain) {
    const std::vector<std::string> a = TStringList::split(fast);
    const std::vector<std::string> b = TStringList::split(plain);
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    const auto at = [n](const std::vector<std::string>& v) { return n < v.size() ? v[n] : "(end)"; };
    return "line " + std::to_string(n + 1) + ": \"" + at(a) + "\" with the engine's rules, \"" + at(b) +
           "\" with the plain ones";
}

struct RulesCase {
    const char* name;
    // A vector, not an initializer_list: the array behind a list held in a
    // member does not outlive the table's initialisation in optimised builds.
    std::vector<const char*> corpora;
    Rewrite rewrite;
};

TEST(LineRules, GiveWhatThePlainRulesGive) {
    const std::string form = testing::makeFormByLines(1, 4000);
    const std::string unit = testing::makeUnitByLines(1, 4000);
    const Switches plain{};
    const Switches switchedOn{true, true};
    using R = const LineRules&;
    using T = const std::string&;
    const std::vector<RulesCase> cases = {
        {"form, current rules", {"form_current"},
         [&](R r, T t) { return wholeFile(r, Revision::Current, plain, true, t); }},
        {"form, report and conditional switches", {"form_current"},
         [&](R r, T t) { return wholeFile(r, Revision::Current, switchedOn, true, t); }},
        {"form, earlier rules", {"form_earlier"},
         [&](R r, T t) { return wholeFile(r, Revision::Earlier, plain, true, t); }},
        {"unit, current rules", {"pascal_current"},
         [&](R r, T t) { return wholeFile(r, Revision::Current, plain, false, t); }},
        {"unit, report and conditional switches", {"pascal_current"},
         [&](R r, T t) { return wholeFile(r, Revision::Current, switchedOn, false, t); }},
        {"unit, earlier rules", {"pascal_earlier"},
         [&](R r, T t) { return wholeFile(r, Revision::Earlier, plain, false, t); }},
        {"Lazarus-form field removal", {"lazarus_form"},
         [&](R r, T t) {
             NullHost host;
             ConverterEngine engine(host);
             engine.setLineRules(r);
             TStringList lines;
             lines.setText(t);
             engine.ConvertitLigneLFM(lines);
             return lines.text();
         }},
        {"line tests of forms and units, current", {"form_current", "pascal_current"},
         [&](R r, T t) { return eachLine(r, Revision::Current, t); }},
        {"line tests of forms and units, earlier", {"form_earlier", "pascal_earlier"},
         [&](R r, T t) { return eachLine(r, Revision::Earlier, t); }},
    };
    for (const RulesCase& c : cases) {
        const std::vector<std::string> texts = body(c.corpora, {form, unit});
        int changed = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string plainOutcome = outcome(c.rewrite, kNaiveLineRules, texts[i]);
            const std::string fastOutcome = outcome(c.rewrite, kLineRules, texts[i]);
            if (fastOutcome != plainOutcome) {
                ADD_FAILURE() << c.name << ", text " << i << ": " << firstDifference(fastOutcome, plainOutcome);
            }
            if (plainOutcome != texts[i]) ++changed;
        }
        // The body must give the rules work, or the comparison proves nothing.
        EXPECT_GT(changed, 0) << c.name;
    }
}

}  // namespace
}  // namespace porter::converter
