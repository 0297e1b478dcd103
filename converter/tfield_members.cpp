/*
 * Looks a name up by binary search, with one case-blind ordering shared by the search and the
 * compile-time check.
 */
#include "converter/tfield_members.h"

#include <algorithm>

#include "common/text_ops.h"

namespace porter::converter {
namespace {

constexpr bool lessIgnoringCase(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
}

// Binary search needs the table in this same order: plain byte order would put AsString before
// Assign, and such a row stops the build.
static_assert(std::is_sorted(kTFieldMembers.begin(), kTFieldMembers.end(), lessIgnoringCase));

}  // namespace

bool isTFieldMember(std::string_view member) {
    return std::binary_search(kTFieldMembers.begin(), kTFieldMembers.end(), member, lessIgnoringCase);
}

}  // namespace porter::converter
