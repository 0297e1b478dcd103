#include "converter/uses_clause.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "common/chars.h"
#include "common/text_ops.h"

namespace porter::converter {
namespace {

using pascal::LexState;
using pascal::Token;
using pascal::TokenKind;

// A token of the clause and the clause line it is on (0: the "uses" line).
struct Piece {
    int line = 0;
    Token token{TokenKind::Symbol, 0, 0};
};

bool isSymbol(const Token& token, std::string_view line, char c) {
    return token.kind == TokenKind::Symbol && token.end == token.begin + 1 && line[token.begin] == c;
}

bool isBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), isSpaceOrControl); }

// What a clause holds between "uses" and ";": unit names, dots, commas,
// "in" and the file name after it, directives. Anything else means the text
// is not a clause this rule understands.
bool belongsToClause(const Token& token, std::string_view line) {
    switch (token.kind) {
        case TokenKind::Identifier:
        case TokenKind::String:
        case TokenKind::Directive:
            return true;
        case TokenKind::Keyword:
            return pascal::isWord(token, line, "in");
        case TokenKind::Symbol:
            return isSymbol(token, line, ',') || isSymbol(token, line, '.');
        default:
            return false;
    }
}

bool beginsWithAny(std::string_view name, std::span<const std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [name](std::string_view p) {
        return name.size() >= p.size() && equalsIgnoreCase(name.substr(0, p.size()), p);
    });
}

// One entry of the list: the indices of its pieces (directives aside).
struct Entry {
    std::vector<std::size_t> pieces;
    bool removed = false;
};

// The edits of one line: byte ranges to remove, and where a ";" goes.
struct LineEdits {
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    std::size_t semicolonAt = std::string::npos;
};

// Applies a line's edits. Cuts separated by blanks only become one cut, so
// that removing "cxGrid" and its comma leaves the blanks around them as they
// were; a cut that starts the line's text takes the blanks after it too, so
// the next entry keeps the line's indentation.
std::string applyEdits(const std::string& line, LineEdits& edits) {
    auto& cuts = edits.cuts;
    std::sort(cuts.begin(), cuts.end());
    std::vector<std::pair<std::size_t, std::size_t>> merged;
    for (const auto& cut : cuts) {
        if (!merged.empty() && isBlank(std::string_view(line).substr(merged.back().second, cut.first - merged.back().second))) {
            merged.back().second = std::max(merged.back().second, cut.second);
        } else {
            merged.push_back(cut);
        }
    }
    if (!merged.empty() && isBlank(std::string_view(line).substr(0, merged.front().first))) {
        std::size_t& end = merged.front().second;
        while (end < line.size() && isSpaceOrControl(line[end])) ++end;
    }
    // A cut that takes the rest of the line's text takes the blanks before it.
    std::size_t textEnd = line.size();
    while (textEnd > 0 && isSpaceOrControl(line[textEnd - 1])) --textEnd;
    const bool tailCut = !merged.empty() && merged.back().second >= textEnd;
    std::string out = line;
    // Right to left, so that earlier offsets stay valid; a ";" goes at the end
    // of a kept token, never inside a cut.
    for (auto it = merged.rbegin(); it != merged.rend(); ++it) {
        if (edits.semicolonAt != std::string::npos && edits.semicolonAt >= it->second) {
            out.insert(edits.semicolonAt, ";");
            edits.semicolonAt = std::string::npos;
        }
        out.erase(it->first, it->second - it->first);
    }
    if (edits.semicolonAt != std::string::npos) out.insert(edits.semicolonAt, ";");
    if (tailCut) {
        while (!out.empty() && isSpaceOrControl(out.back())) out.pop_back();
    }
    return out;
}

}  // namespace

bool opensUsesClause(std::string_view line, LexState state) {
    std::vector<Token> tokens;
    pascal::lexLine(line, state, tokens);
    return !tokens.empty() && tokens.front().begin <= 1 && tokens.front().kind == TokenKind::Keyword &&
           pascal::isWord(tokens.front(), line, "uses");
}

UsesClauseEdit removeUnits(const TStringList& lines, int first, LexState state,
                           std::span<const std::string_view> prefixes) {
    UsesClauseEdit edit;
    std::vector<std::string>& text = edit.lines;
    std::vector<std::vector<Token>> lexed;
    // The pieces after "uses" and before ";", in order.
    std::vector<Piece> pieces;
    Piece keyword;
    Piece semicolon;
    bool keywordSeen = false;
    bool closed = false;
    for (int k = first; k < lines.count() && !closed; ++k) {
        text.push_back(lines.get(k));
        lexed.emplace_back();
        pascal::lexLine(text.back(), state, lexed.back());
        const int at = static_cast<int>(text.size()) - 1;
        for (const Token& token : lexed.back()) {
            if (token.kind == TokenKind::Comment) continue;
            if (!keywordSeen) {
                keyword = {at, token};
                keywordSeen = true;
            } else if (isSymbol(token, text.back(), ';')) {
                semicolon = {at, token};
                closed = true;
                break;
            } else if (belongsToClause(token, text.back())) {
                pieces.push_back({at, token});
            } else {
                return {};
            }
        }
    }
    if (!closed) return {};
    edit.spanned = static_cast<int>(text.size());

    auto isDirective = [&](std::size_t i) { return pieces[i].token.kind == TokenKind::Directive; };

    std::vector<Entry> entries(1);
    std::vector<std::size_t> separators;  // separators[k] follows entries[k]
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (isDirective(i)) continue;
        if (isSymbol(pieces[i].token, text[pieces[i].line], ',')) {
            separators.push_back(i);
            entries.emplace_back();
        } else {
            entries.back().pieces.push_back(i);
        }
    }
    bool anyRemoved = false;
    bool anyKept = false;
    for (Entry& e : entries) {
        if (e.pieces.empty()) continue;
        const Piece& name = pieces[e.pieces.front()];
        e.removed = name.token.kind == TokenKind::Identifier &&
                    beginsWithAny(pascal::identifierName(name.token, text[name.line]), prefixes);
        (e.removed ? anyRemoved : anyKept) = true;
    }

    std::vector<bool> gone(pieces.size(), false);
    std::vector<LineEdits> edits(text.size());
    auto cut = [&](const Piece& p) { edits[p.line].cuts.emplace_back(p.token.begin, p.token.end); };
    auto cutPiece = [&](std::size_t i) {
        gone[i] = true;
        cut(pieces[i]);
    };
    auto crossesDirective = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i <= to; ++i) {
            if (isDirective(i)) return true;
        }
        return false;
    };

    if (anyRemoved && !anyKept) {
        // "uses;" would not compile: the clause goes, its comments and
        // directives stay.
        cut(keyword);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (!isDirective(i)) cutPiece(i);
        }
        cut(semicolon);
    } else if (anyRemoved) {
        const std::size_t n = entries.size();
        for (std::size_t a = 0; a < n;) {
            if (!entries[a].removed) {
                ++a;
                continue;
            }
            std::size_t b = a;
            while (b + 1 < n && entries[b + 1].removed) ++b;
            // Each removed entry of the run a..b takes one comma: the one
            // after it while a kept entry follows the run, else the one before.
            bool before = b + 1 == n;
            if (!before && a > 0) {
                const std::size_t firstPiece = entries[a].pieces.front();
                const std::size_t lastPiece = entries[b].pieces.back();
                const bool afterCrosses = crossesDirective(firstPiece, separators[b]);
                const bool beforeCrosses = crossesDirective(separators[a - 1], lastPiece);
                bool afterOnSameLine = true;
                bool beforeOnSameLine = true;
                for (std::size_t k = a; k <= b; ++k) {
                    afterOnSameLine = afterOnSameLine &&
                                      pieces[separators[k]].line == pieces[entries[k].pieces.back()].line;
                    beforeOnSameLine = beforeOnSameLine &&
                                       pieces[separators[k - 1]].line == pieces[entries[k].pieces.front()].line;
                }
                before = afterCrosses != beforeCrosses ? afterCrosses : !afterOnSameLine && beforeOnSameLine;
            }
            for (std::size_t k = a; k <= b; ++k) {
                for (std::size_t i : entries[k].pieces) cutPiece(i);
                cutPiece(before ? separators[k - 1] : separators[k]);
            }
            a = b + 1;
        }
        // A ";" left at the start of its line follows the last unit kept.
        const int last = semicolon.line;
        const bool aloneOnItsLine = !edits[last].cuts.empty() &&
                                    std::all_of(lexed[last].begin(), lexed[last].end(), [&](const Token& t) {
                                        if (t.begin >= semicolon.token.begin) return true;
                                        return std::any_of(edits[last].cuts.begin(), edits[last].cuts.end(),
                                                           [&](const auto& c) { return c.first == t.begin; });
                                    });
        if (aloneOnItsLine) {
            for (std::size_t i = pieces.size(); i-- > 0;) {
                if (gone[i] || isDirective(i)) continue;
                if (pieces[i].line < last) {
                    cut(semicolon);
                    edits[pieces[i].line].semicolonAt = pieces[i].token.end;
                }
                break;
            }
        }
    }

    std::vector<std::string> kept;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const bool edited = !edits[k].cuts.empty() || edits[k].semicolonAt != std::string::npos;
        std::string line = edited ? applyEdits(text[k], edits[k]) : std::move(text[k]);
        // A line of the clause left blank goes (the "uses" line only with
        // the clause: it holds the keyword while the clause stays).
        if (isBlank(line)) {
            if (k == 0) edit.keywordLineKept = false;
            continue;
        }
        kept.push_back(std::move(line));
    }
    text = std::move(kept);
    return edit;
}

}  // namespace porter::converter
