/*
 * Runs the member lookup over a table of present and absent names, some in changed letter case.
 */
#include "converter/tfield_members.h"

#include <gtest/gtest.h>

namespace porter::converter {
namespace {

TEST(TFieldMembers, WhatACallOnTFieldReachesWithoutACast) {
    struct Case {
        const char* member;
        bool expected;
    };
    // AsStrin, a prefix of AsString, and the empty name must both be refused: only a whole name
    // matches.
    const Case cases[] = {
        {"AsString", true},        {"asstring", true},       {"DISPLAYTEXT", true}, {"Value", true},
        {"Alignment", true},       {"Visible", true},        {"Free", true},        {"Assign", true},
        {"DisplayFormat", false},  {"EditFormat", false},    {"BlobSize", false},   {"SaveToFile", false},
        {"LoadFromStream", false}, {"Transliterate", false}, {"", false},           {"AsStrin", false},
    };
    for (const Case& c : cases) {
        // Puts the member's name into a failure's message, since every case shares the one
        // expectation below.
        SCOPED_TRACE(c.member);
        EXPECT_EQ(isTFieldMember(c.member), c.expected);
    }
}

}  // namespace
}  // namespace porter::converter
