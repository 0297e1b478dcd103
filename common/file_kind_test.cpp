/*
 * Pins down how far from the end of a path an extension still decides the file kind, first through
 * fileKindOf, then on the bare position test.
 */
#include "common/file_kind.h"

#include <gtest/gtest.h>

namespace porter {
namespace {

TEST(FileKind, DecidedByExtensionNearTheEnd) {
    struct Case_ { const char* path; FileKind want; };
    const Case_ cases[] = {
        {"Form1.dfm", FileKind::Form},         {"Form1.DFM", FileKind::Form},
        {"Form1.dfm~", FileKind::Form},        {"Form1.dfmx", FileKind::Form},
        {"Unit1.lfmxy", FileKind::Form},       {"Unit1.dfm.bak", FileKind::Other},
        {"Unit1.PAS", FileKind::Pascal},       {"a/.x.pas", FileKind::Pascal},
        {"Unit1.pas.bak", FileKind::Other},    {"Unit1.pas.old", FileKind::Other},
        {"Project1.dpr", FileKind::Project},   {"readme.txt", FileKind::Other},
        {"dfm", FileKind::Other},              {".dfm", FileKind::Form},
        {"dir.dfm/file", FileKind::Other},
    };
    for (const auto& t : cases) EXPECT_EQ(fileKindOf(t.path), t.want) << t.path;
}

// For "x.pasab" the last fitting start is 3, and two steps back reach the dot at 1. "x.pasabc"
// starts from 4 and stops at 2, missing it. "pas" is shorter than the extension and is refused
// before any subtraction.
TEST(FileKind, ExtensionStartsWithinLastThreePositions) {
    EXPECT_TRUE(hasExtensionNearEnd("x.pas", ".pas"));
    EXPECT_TRUE(hasExtensionNearEnd("x.pasab", ".pas"));
    EXPECT_FALSE(hasExtensionNearEnd("x.pasabc", ".pas"));
    EXPECT_FALSE(hasExtensionNearEnd("pas", ".pas"));
}

}  // namespace
}  // namespace porter
