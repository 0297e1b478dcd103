// The collection blocks the form-file migration writes: the form's Sources
// collection, one item per data source, and the Panels collection of a moved
// panel property.

#include <string_view>

#include "common/text_ops.h"
#include "migrator/migration_engine.h"

namespace porter::migrator {
namespace {

constexpr std::string_view kSourcesOpen = "  Sources = <";
constexpr std::string_view kPanelsOpen = "  Panels = <";
constexpr std::string_view kItem = "    Item";
constexpr std::string_view kItemEnd = "    end";
constexpr std::string_view kCollectionEnd = "    end>";

std::string_view trimRight(std::string_view s) {
    const std::size_t last = s.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

// The structure lines are recognised whole, never by a part of them, so that a
// moved property whose value holds "end" or " Item" (ds_vendeurs, ItemSource)
// is never taken for one.
bool isLine(std::string_view line, std::string_view structure) { return trimRight(line) == structure; }

}  // namespace

void MigrationEngine::ConvertitColumn(TStringList& ASL_LIGNES, std::string AS_LIGNE, int& LI_POS1,
                                      int& LI_POS2, int& LI_ENDCOL, int LI_NODATA) const {
    if (LI_POS2 < 0) {
        // The collection opens where the first moved line stood.
        LI_POS2 = LI_POS1;
        LI_ENDCOL = LI_POS1;
        ASL_LIGNES.put(LI_POS1, std::move(AS_LIGNE));
        ASL_LIGNES.insert(LI_POS1 + 1, std::string(kCollectionEnd));
        ASL_LIGNES.insert(LI_POS1, std::string(kItem));
        ASL_LIGNES.insert(LI_POS1, std::string(kSourcesOpen));
        LI_ENDCOL += 3;
        // Empty items in front, so that the line's item number is its source's.
        for (int i = 0; i < LI_NODATA; ++i) {
            ASL_LIGNES.insertRange(LI_POS2 + 1, {std::string(kItem), std::string(kItemEnd)});
            LI_ENDCOL += 2;
        }
        LI_POS1 = LI_ENDCOL;
        return;
    }

    ASL_LIGNES.erase(LI_POS1);
    if (LI_NODATA == 0) {
        // Item 0 always exists: it was created empty if the first moved line
        // belonged to another item.
        ASL_LIGNES.insert(LI_POS2 + 2, std::move(AS_LIGNE));
        ++LI_ENDCOL;
        LI_POS1 = LI_ENDCOL;
        return;
    }

    int item = -1;
    for (int i = LI_POS2; i < LI_ENDCOL; ++i) {
        if (!isLine(ASL_LIGNES.get(i), kItem)) continue;
        ++item;
        if (item == LI_NODATA) {
            // Within an item the property moved last stands first.
            ASL_LIGNES.insert(i + 1, std::move(AS_LIGNE));
            ++LI_ENDCOL;
            LI_POS1 = LI_ENDCOL;
            return;
        }
    }

    // The item does not exist yet: append it, and the empty ones before it.
    int newItem = LI_ENDCOL;
    ASL_LIGNES.insertRange(newItem, {std::string(kItem), std::move(AS_LIGNE)});
    LI_ENDCOL += 2;
    // The previous last item was closed by the collection's closing line.
    if (!isLine(ASL_LIGNES.get(newItem - 1), kItemEnd)) {
        ASL_LIGNES.insert(newItem, std::string(kItemEnd));
        ++newItem;
        ++LI_ENDCOL;
    }
    for (int number = item + 2; number <= LI_NODATA; ++number) {
        ASL_LIGNES.insertRange(newItem, {std::string(kItem), std::string(kItemEnd)});
        newItem += 2;
        LI_ENDCOL += 2;
    }
    LI_POS1 = LI_ENDCOL;
}

void MigrationEngine::ConvertitPanelDFM(TStringList& ASL_LIGNES, int AI_POSLIGNE, std::string AS_LIGNE,
                                        const std::string& AS_REPLACESTRING) const {
    replaceAll(AS_LIGNE, AS_REPLACESTRING, "Panel", Case::Ignore);
    ASL_LIGNES.put(AI_POSLIGNE, std::move(AS_LIGNE));
    ASL_LIGNES.insert(AI_POSLIGNE + 1, std::string(kCollectionEnd));
    ASL_LIGNES.insertRange(AI_POSLIGNE, {std::string(kPanelsOpen), std::string(kItem)});
}

}  // namespace porter::migrator
