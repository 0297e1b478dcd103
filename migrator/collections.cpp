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

void MigrationEngine::ConvertitColumn(TStringList& lines, std::string line, int& at, int& sourcesStart, int& sourcesEnd,
                                      int sourceItem) const {
    if (sourcesStart < 0) {
        // The collection opens where the first moved line stood.
        sourcesStart = at;
        sourcesEnd = at;
        lines.put(at, std::move(line));
        lines.insert(at + 1, std::string(kCollectionEnd));
        lines.insert(at, std::string(kItem));
        lines.insert(at, std::string(kSourcesOpen));
        sourcesEnd += 3;
        // Empty items in front, so that the line's item number is its source's.
        for (int i = 0; i < sourceItem; ++i) {
            lines.insertRange(sourcesStart + 1, {std::string(kItem), std::string(kItemEnd)});
            sourcesEnd += 2;
        }
        at = sourcesEnd;
        return;
    }

    lines.erase(at);
    if (sourceItem == 0) {
        // Item 0 always exists: it was created empty if the first moved line
        // belonged to another item.
        lines.insert(sourcesStart + 2, std::move(line));
        ++sourcesEnd;
        at = sourcesEnd;
        return;
    }

    int item = -1;
    for (int i = sourcesStart; i < sourcesEnd; ++i) {
        if (!isLine(lines.get(i), kItem)) continue;
        ++item;
        if (item == sourceItem) {
            // Within an item the property moved last stands first.
            lines.insert(i + 1, std::move(line));
            ++sourcesEnd;
            at = sourcesEnd;
            return;
        }
    }

    // The item does not exist yet: append it, and the empty ones before it.
    int newItem = sourcesEnd;
    lines.insertRange(newItem, {std::string(kItem), std::move(line)});
    sourcesEnd += 2;
    // The previous last item was closed by the collection's closing line.
    if (!isLine(lines.get(newItem - 1), kItemEnd)) {
        lines.insert(newItem, std::string(kItemEnd));
        ++newItem;
        ++sourcesEnd;
    }
    for (int number = item + 2; number <= sourceItem; ++number) {
        lines.insertRange(newItem, {std::string(kItem), std::string(kItemEnd)});
        newItem += 2;
        sourcesEnd += 2;
    }
    at = sourcesEnd;
}

void MigrationEngine::ConvertitPanelDFM(TStringList& ASL_LIGNES, int AI_POSLIGNE, std::string AS_LIGNE,
                                        const std::string& AS_REPLACESTRING) const {
    replaceAll(AS_LIGNE, AS_REPLACESTRING, "Panel", Case::Ignore);
    ASL_LIGNES.put(AI_POSLIGNE, std::move(AS_LIGNE));
    ASL_LIGNES.insert(AI_POSLIGNE + 1, std::string(kCollectionEnd));
    ASL_LIGNES.insertRange(AI_POSLIGNE, {std::string(kPanelsOpen), std::string(kItem)});
}

}  // namespace porter::migrator
