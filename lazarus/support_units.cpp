/*
 * Holds the Pascal text of the support units, built in from an include file, and finds one by
 * plain Delphi name; the returned row is static, so callers never free it.
 */
#include "lazarus/support_units.h"

#include <array>

#include "common/text_ops.h"

namespace porter::lazarus {
namespace {

constexpr std::string_view kIOUtils =
#include "lazarus/support/porter_ioutils.inc"
    ;

constexpr auto kSupportUnits = std::to_array<SupportUnit>({
    // TPath, TFile and TDirectory over SysUtils.
    {"IOUtils", "PorterIOUtils", kIOUtils},
});

}  // namespace

const SupportUnit* supportUnitFor(std::string_view delphiUnit) {
    for (const SupportUnit& row : kSupportUnits) {
        if (equalsIgnoreCase(row.delphiUnit, delphiUnit)) return &row;
    }
    return nullptr;
}

}  // namespace porter::lazarus
