#include "migrator/text_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace porter::migrator {
namespace {

// The line feeds in [from, end): sixteen bytes at a time where the processor
// allows, since a search for a word counts them over the whole text.
std::size_t countLineFeeds(const char* from, const char* end) {
    std::size_t count = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (end - from >= 16) {
        // Each byte of sums counts up to 255 blocks before they are added up.
        const char* stop = from + std::min<std::ptrdiff_t>((end - from) / 16, 255) * 16;
        __m128i sums = _mm_setzero_si128();
        for (; from < stop; from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(bytes, lineFeed));
        }
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(total)) +
                 static_cast<std::size_t>(_mm_extract_epi16(total, 4));
    }
#endif
    for (; from < end; ++from) count += *from == '\n';
    return count;
}

}  // namespace

std::vector<int> linesHolding(std::string_view text, std::string_view word, Case c, std::size_t anchor) {
    WordFinder finder(text, word, c, anchor);
    std::vector<int> lines;
    int line = 0;
    std::size_t counted = 0;  // the LFs before this position are counted in line
    for (std::size_t start = finder.next(0); start != WordFinder::npos; start = finder.next(counted)) {
        line += static_cast<int>(countLineFeeds(text.data() + counted, text.data() + start));
        lines.push_back(line);
        // One hit is enough for a line: go on at the next one.
        const std::size_t lineEnd = text.find('\n', start);
        if (lineEnd == std::string_view::npos) break;
        ++line;
        counted = lineEnd + 1;
    }
    return lines;
}

}  // namespace porter::migrator
