// The migration reads a text once for all the rows of a list, and reads only
// the lines that a search of the whole text says may hold a panel or name the
// generic button class. Each text goes through the migration and through the
// same passes done in full (every row over the whole text in turn, every line
// read: the oracle of test_support.h); both must give the same bytes. The
// texts are the fuzzers' seeds and generated forms and units (which hold
// buttons of every kind), each also in upper and in lower case, since the class
// is matched in any case.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/delphi_gen.h"
#include "common/errors.h"
#include "common/text_ops.h"
#include "migrator/test_support.h"

namespace porter::migrator {
namespace {

std::vector<std::string> body(const char* corpus, const std::string& generated) {
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(PORTER_FUZZ_CORPUS) / corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        texts.push_back(content.str());
    }
    texts.push_back(generated);
    const std::size_t originals = texts.size();
    for (std::size_t i = 0; i < originals; ++i) {
        texts.push_back(upperAscii(texts[i]));
        texts.push_back(lowerAscii(texts[i]));
    }
    return texts;
}

std::string migrated(const std::string& text, bool form, bool inFull) {
    try {
        const std::vector<std::string> lines = TStringList::split(text);
        return testing::joinLines(inFull ? testing::migrateLinesInFull(lines, form) : testing::migrateLines(lines, form));
    } catch (const EngineError& e) {
        return std::string("error: ") + e.what();
    }
}

// The first line where the outputs part.
std::string firstDifference(const std::string& skipped, const std::string& full) {
    const std::vector<std::string> a = TStringList::split(skipped);
    const std::vector<std::string> b = TStringList::split(full);
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    const auto at = [n](const std::vector<std::string>& v) { return n < v.size() ? v[n] : "(end)"; };
    return "line " + std::to_string(n + 1) + ": \"" + at(a) + "\" with the skips, \"" + at(b) + "\" in full";
}

TEST(MigrationLineSkips, GiveWhatTheFullRowsGive) {
    struct Row {
        const char* corpus;
        bool form;
        std::string generated;
    };
    const Row rows[] = {
        {"migrate_pascal", false, porter::testing::makeUnitByLines(1, 4000)},
        {"migrate_form", true, porter::testing::makeFormByLines(1, 4000)},
    };
    for (const Row& row : rows) {
        int renamed = 0;
        for (const std::string& text : body(row.corpus, row.generated)) {
            const std::string full = migrated(text, row.form, true);
            const std::string skipped = migrated(text, row.form, false);
            if (skipped != full) ADD_FAILURE() << row.corpus << ": " << firstDifference(skipped, full);
            if (contains(full, "TFW", Case::Ignore) && !contains(text, "TFW", Case::Ignore)) ++renamed;
        }
        // The texts must give the button rows work, or the comparison proves nothing.
        EXPECT_GT(renamed, 0) << row.corpus;
    }
}

}  // namespace
}  // namespace porter::migrator
