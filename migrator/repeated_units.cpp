#include "migrator/repeated_units.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/pascal_lexer.h"
#include "common/text_ops.h"

namespace porter::migrator {
namespace {

struct TextToken {
    pascal::TokenKind kind;
    std::size_t begin;  // in the whole text
    std::size_t end;
    std::string_view text;
};

// The tokens of text up to its last uses clause: in a unit, the one that may
// follow "implementation"; in a program or library, the one after its header.
// The rest of the text is not lexed.
std::vector<TextToken> tokensOf(std::string_view text) {
    std::vector<TextToken> out;
    std::vector<pascal::Token> tokens;
    pascal::LexState state = pascal::LexState::Code;
    bool lastPart = false;  // past "implementation", or past a program's header
    bool header = false;    // in "program X;"
    bool inClause = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        pascal::lexLine(line, state, tokens);
        for (const pascal::Token& t : tokens) {
            if (!pascal::isCommentLike(t.kind)) {
                const bool uses = pascal::isWord(t, line, "uses");
                const bool semicolon = t.kind == pascal::TokenKind::Symbol && t.text(line) == ";";
                if (lastPart && !inClause && !uses && !semicolon) return out;
                if (pascal::isWord(t, line, "implementation")) lastPart = true;
                if (pascal::isWord(t, line, "program") || pascal::isWord(t, line, "library")) header = true;
                if (uses) inClause = true;
                if (semicolon) {
                    inClause = false;
                    if (header) lastPart = true;
                    header = false;
                }
            }
            out.push_back({t.kind, start + t.begin, start + t.end, t.text(line)});
        }
        start = end + 1;
    }
    return out;
}

// A conditional directive opens, turns or closes a branch: the entries after
// it are in another segment, and its depth changes.
void followConditional(const TextToken& token, int& depth, int& segment) {
    if (token.kind != pascal::TokenKind::Directive) return;
    const std::string body = lowerAscii(token.text.substr(token.text.front() == '{' ? 2 : 3));
    const auto is = [&](std::string_view word) { return body.compare(0, word.size(), word) == 0; };
    if (is("endif") || is("ifend")) {
        --depth;
    } else if (is("if")) {
        ++depth;
    } else if (!is("else")) {
        return;
    }
    ++segment;
}

struct Entry {
    std::string name;       // lower case, dotted names whole
    std::size_t first;      // index of its first token
    std::size_t last;       // index of its last token (the "in" file name included)
    std::size_t separator;  // index of the comma before it, or npos for the first entry
    std::size_t after;      // index of the comma after it, or npos for the last entry
    int depth;              // conditional directives it is inside
    int segment;            // entries with no conditional directive between them share one
};

struct Clause {
    std::size_t keyword;  // index of "uses"
    std::size_t end;      // index of its ";"
    std::vector<Entry> entries;
};

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The clause whose keyword is at `at`; end stays kNone when it has no ";".
Clause readClause(const std::vector<TextToken>& tokens, std::size_t at, int& depth, int& segment) {
    Clause clause{at, kNone, {}};
    std::size_t separator = kNone;
    for (std::size_t i = at + 1; i < tokens.size(); ++i) {
        const TextToken& t = tokens[i];
        if (pascal::isCommentLike(t.kind)) {
            followConditional(t, depth, segment);
            continue;
        }
        if (t.kind == pascal::TokenKind::Symbol && t.text == ";") {
            clause.end = i;
            return clause;
        }
        if (t.kind == pascal::TokenKind::Symbol && t.text == ",") {
            if (!clause.entries.empty() && clause.entries.back().after == kNone) clause.entries.back().after = i;
            separator = i;
            continue;
        }
        if (t.kind != pascal::TokenKind::Identifier) return clause;  // not a clause we can read
        const std::string_view name = t.text.front() == '&' ? t.text.substr(1) : t.text;
        Entry entry{lowerAscii(name), i, i, separator, kNone, depth, segment};
        // Vcl.Forms, and Unit1 in 'Unit1.pas'.
        while (i + 2 < tokens.size() && tokens[i + 1].kind == pascal::TokenKind::Symbol && tokens[i + 1].text == "." &&
               tokens[i + 2].kind == pascal::TokenKind::Identifier) {
            entry.name += '.';
            entry.name += lowerAscii(tokens[i + 2].text);
            i += 2;
        }
        if (i + 2 < tokens.size() && tokens[i + 1].kind == pascal::TokenKind::Keyword &&
            equalsIgnoreCase(tokens[i + 1].text, "in") && tokens[i + 2].kind == pascal::TokenKind::String) {
            i += 2;
        }
        entry.last = i;
        clause.entries.push_back(entry);
        separator = kNone;
    }
    return clause;
}

bool sameClauseForTheCompiler(const Entry& a, const Entry& b) {
    return (a.depth == 0 && b.depth == 0) || a.segment == b.segment;
}

struct Cut {
    std::size_t from;
    std::size_t to;
};

// The text an entry leaves with: its tokens and one separator, the comma before
// it, or the comma after it when it is first. A comment between them stays.
void cutEntry(const std::vector<TextToken>& tokens, const Entry& entry, std::vector<Cut>& cuts) {
    if (entry.separator != kNone) {
        if (entry.separator + 1 == entry.first) {
            cuts.push_back({tokens[entry.separator].begin, tokens[entry.last].end});
        } else {
            cuts.push_back({tokens[entry.separator].begin, tokens[entry.separator].end});
            cuts.push_back({tokens[entry.first].begin, tokens[entry.last].end});
        }
        return;
    }
    std::size_t to = tokens[entry.after].end;
    // The blank after the comma goes with it, so that the next entry takes its place.
    const std::size_t next = entry.after + 1;
    if (next < tokens.size() && tokens[next].begin > to) to = tokens[next].begin;
    if (entry.last + 1 == entry.after) {
        cuts.push_back({tokens[entry.first].begin, to});
    } else {
        cuts.push_back({tokens[entry.first].begin, tokens[entry.last].end});
        cuts.push_back({tokens[entry.after].begin, to});
    }
}

}  // namespace

void dropRepeatedUnits(std::string& text) {
    if (find(text, "uses", 0, Case::Ignore) == std::string::npos) return;
    const std::vector<TextToken> tokens = tokensOf(text);
    std::vector<Cut> cuts;
    // The entries of the first clause by name, for the implementation's one.
    std::unordered_multimap<std::string_view, const Entry*> interfaceUnits;
    std::vector<Entry> interfaceEntries;
    bool firstClause = true;
    int depth = 0;
    int segment = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const TextToken& t = tokens[i];
        followConditional(t, depth, segment);
        if (t.kind != pascal::TokenKind::Keyword || !equalsIgnoreCase(t.text, "uses")) continue;
        Clause clause = readClause(tokens, i, depth, segment);
        if (clause.end == kNone) continue;
        // Looked up by name: a clause may name tens of thousands of units.
        std::unordered_multimap<std::string_view, const Entry*> kept;
        std::size_t dropped = 0;
        for (const Entry& entry : clause.entries) {
            const auto repeats = [&](const std::unordered_multimap<std::string_view, const Entry*>& entries) {
                const auto [from, to] = entries.equal_range(entry.name);
                return std::any_of(from, to, [&](const auto& e) { return sameClauseForTheCompiler(*e.second, entry); });
            };
            if (repeats(kept) || repeats(interfaceUnits)) {
                ++dropped;
                if (entry.separator != kNone || entry.after != kNone) cutEntry(tokens, entry, cuts);
            } else {
                kept.emplace(entry.name, &entry);
            }
        }
        if (dropped != 0 && kept.empty()) {
            // Every entry was the interface's: the clause goes whole.
            while (!cuts.empty() && cuts.back().from >= tokens[clause.keyword].begin) cuts.pop_back();
            cuts.push_back({tokens[clause.keyword].begin, tokens[clause.end].end});
        }
        if (firstClause) {
            interfaceEntries = std::move(clause.entries);
            for (const Entry& entry : interfaceEntries) interfaceUnits.emplace(entry.name, &entry);
        }
        firstClause = false;
        i = clause.end;
    }
    if (cuts.empty()) return;
    std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.from < b.from; });
    // A line left blank by its cut goes whole.
    for (Cut& cut : cuts) {
        std::size_t lineStart = cut.from;
        while (lineStart > 0 && (text[lineStart - 1] == ' ' || text[lineStart - 1] == '\t')) --lineStart;
        std::size_t lineEnd = cut.to;
        while (lineEnd < text.size() && (text[lineEnd] == ' ' || text[lineEnd] == '\t')) ++lineEnd;
        if ((lineStart == 0 || text[lineStart - 1] == '\n') && lineEnd < text.size() && text[lineEnd] == '\n') {
            cut = {lineStart, lineEnd + 1};
        }
    }
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (const Cut& cut : cuts) {
        if (cut.from < copied) continue;
        out.append(text, copied, cut.from - copied);
        copied = cut.to;
    }
    out.append(text, copied, std::string::npos);
    text.swap(out);
}

}  // namespace porter::migrator
