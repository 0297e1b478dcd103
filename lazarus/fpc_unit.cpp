/*
 * Rewrites Pascal source for Free Pascal and the LCL by laying text edits over the original.
 * rewriteUnitForFpc keeps Delphi's text under conditionals, so both compilers read the unit;
 * makeLazarusProgram writes a program for FPC alone. Both build a UnitRewrite, which holds the
 * token list, the pending edits and the units to add, and both leave the uses clauses until the
 * code has been walked. Edits are given in offsets of the original text and applied once, at the
 * end. What cannot be converted goes to the result's leftByHand list with its line.
 */
#include "lazarus/fpc_unit.h"

#include <algorithm>
#include <array>
#include <map>

#include "common/encoding.h"
#include "common/text_ops.h"
#include "lazarus/event_signatures.h"
#include "lazarus/pascal_source.h"
#include "lazarus/uses_mapping.h"
#include "lazarus/windows_calls.h"

namespace porter::lazarus {
namespace {

using pascal::TokenKind;

// Guarded, because Delphi reads the same unit and does not define FPC. A program gets the bare
// directive instead, see heading.
constexpr std::string_view kModeLine = "{$IFDEF FPC}{$MODE Delphi}{$ENDIF}";
constexpr std::string_view kCodePageLine = "{$IFDEF FPC}{$codepage cp1252}{$ENDIF}";

// "{$ifdef  Fpc }" gives "IFDEF FPC": what a directive says, for comparing.
std::string directiveBody(std::string_view token) {
    // The counts 3 and 5 are the opening and closing marks together, "{$" with "}" and "(*$" with
    // "*)". The size tests keep an unfinished token from making the length wrap round.
    std::string_view body = token;
    if (body.starts_with("{$")) body = body.substr(2, body.size() >= 3 ? body.size() - 3 : 0);
    else if (body.starts_with("(*$")) body = body.substr(3, body.size() >= 5 ? body.size() - 5 : 0);
    // Runs of blanks become one space and leading ones vanish, so callers can compare with fixed
    // upper-case texts.
    std::string out;
    for (char c : body) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += upperAscii(c);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// For each code token, whether only Delphi compiles it: it lies under
// {$IFNDEF FPC}, or in the {$ELSE} of {$IFDEF FPC}.
std::vector<bool> delphiOnlyCode(const PascalSource& src) {
    // Other stands for a condition on something else than FPC. It must be stacked all the same, or
    // its {$ENDIF} would close the wrong level.
    enum class Branch { Fpc, NotFpc, Other };
    std::vector<Branch> stack;
    std::vector<bool> out;
    out.reserve(src.code().size());
    for (const SourceToken& t : src.tokens()) {
        if (t.kind == TokenKind::Directive) {
            const std::string body = directiveBody(src.textOf(t));
            if (body == "IFDEF FPC") stack.push_back(Branch::Fpc);
            else if (body == "IFNDEF FPC") stack.push_back(Branch::NotFpc);
            else if (startsWith(body, "IF")) stack.push_back(Branch::Other);
            else if (body == "ELSE" && !stack.empty()) {
                // {$ELSE} flips a branch on FPC and leaves Other as it is. In "{$IFNDEF FPC} a
                // {$ELSE} b {$ENDIF}", a is marked true and b false.
                if (stack.back() == Branch::Fpc) stack.back() = Branch::NotFpc;
                else if (stack.back() == Branch::NotFpc) stack.back() = Branch::Fpc;
            } else if ((startsWith(body, "ENDIF") || startsWith(body, "IFEND")) && !stack.empty()) {
                stack.pop_back();
            }
            continue;
        }
        if (t.kind == TokenKind::Comment) continue;
        // One NotFpc level anywhere on the stack is enough, not just the innermost: code under
        // {$IFDEF X} inside {$IFNDEF FPC} is still Delphi's. Exactly one value is pushed per token
        // that is neither directive nor comment, which keeps the result parallel to src.code().
        out.push_back(std::find(stack.begin(), stack.end(), Branch::NotFpc) != stack.end());
    }
    return out;
}

// Offsets here are positions in the whole source text; mapEntries subtracts the clause's start
// when it edits the clause alone.
struct UsesEntry {
    std::string name;  // dotted names joined
    std::size_t begin = 0, end = 0;  // the entry, in-clause included
    // Where the name alone ends. For "A.B in 'x.pas'" it lies after B, while end lies after the
    // string, so a name can be replaced without touching its in-clause.
    std::size_t nameEnd = 0;
    std::size_t commaEnd = 0;        // end of the comma after it, or 0 for the last
    int line = 0;
    std::optional<SourceToken> inString;  // the in-clause's file name
};

struct UsesClause {
    std::size_t keywordBegin = 0, keywordEnd = 0;
    std::size_t semicolon = 0;       // offset of the closing ';'
    std::vector<UsesEntry> entries;
    bool guarded = false;            // already holds {$IFDEF FPC}: converted by an earlier run
    bool conditional = false;        // holds conditional directives of its own ({$IFDEF WINDOWS})
};

// The uses clause whose keyword is code token k, as FPC reads it (the code
// Delphi alone compiles left out); nothing when it does not read.
std::optional<UsesClause> readUses(const PascalSource& src, const std::vector<bool>& delphiOnly, std::size_t k) {
    // Tokens of the Delphi branch are filtered out first, so a clause already split by {$IFDEF
    // FPC} reads as its FPC half and stops at the first ';' FPC sees.
    const auto& all = src.code();
    std::vector<SourceToken> code;
    for (std::size_t j = k + 1; j < all.size(); ++j) {
        if (delphiOnly[j]) continue;
        code.push_back(all[j]);
        if (src.isSymbol(all[j], ';')) break;
    }
    UsesClause clause;
    clause.keywordBegin = all[k].begin;
    clause.keywordEnd = all[k].end;
    std::size_t i = 0;
    while (i < code.size()) {
        // A name must stand here, so "uses ;" or a stray symbol gives nothing and the clause stays
        // out of every later step.
        if (code[i].kind != TokenKind::Identifier) return std::nullopt;
        UsesEntry entry;
        entry.begin = code[i].begin;
        entry.line = code[i].line;
        entry.name = std::string(src.textOf(code[i]));
        entry.nameEnd = entry.end = code[i].end;
        ++i;
        // Joins dotted names: "Vcl", ".", "Forms" become the single entry "Vcl.Forms", with the
        // two ends moved along.
        while (i + 1 < code.size() && src.isSymbol(code[i], '.') && code[i + 1].kind == TokenKind::Identifier) {
            entry.name += '.';
            entry.name += src.textOf(code[i + 1]);
            entry.nameEnd = entry.end = code[i + 1].end;
            i += 2;
        }
        if (i + 1 < code.size() && src.is(code[i], "in") && code[i + 1].kind == TokenKind::String) {
            entry.inString = code[i + 1];
            entry.end = code[i + 1].end;
            i += 2;
        }
        // The source ended before a ',' or ';' closed the entry.
        if (i >= code.size()) return std::nullopt;
        if (src.isSymbol(code[i], ',')) {
            entry.commaEnd = code[i].end;
            clause.entries.push_back(std::move(entry));
            ++i;
            continue;
        }
        if (!src.isSymbol(code[i], ';')) return std::nullopt;
        clause.entries.push_back(std::move(entry));
        clause.semicolon = code[i].begin;
        // Directives are not code tokens, so they are looked for by offset, between the keyword
        // and the ';'. The two flags are independent: a clause may be both guarded and
        // conditional.
        for (const SourceToken& t : src.tokens()) {
            if (t.begin < clause.keywordEnd || t.end > clause.semicolon || t.kind != TokenKind::Directive) continue;
            const std::string body = directiveBody(src.textOf(t));
            if (body == "IFDEF FPC") clause.guarded = true;
            else if (body.starts_with("IF") || body.starts_with("ELSE") || body == "ENDIF") clause.conditional = true;
        }
        return clause;
    }
    return std::nullopt;
}

std::string lower(std::string_view s) { return lowerAscii(s); }

// The state one rewriting shares: tokens and their Delphi-only marks are fixed at construction,
// while edits_, added_, emitted_ and wrappedUpTo_ grow as the caller walks the code. Code indexes
// stay valid throughout, because the text is not altered before edits_ is applied. The result is
// held by reference and must outlive the object.
class UnitRewrite {
public:
    UnitRewrite(std::string_view text, UnitResult& result) : src_(text), result_(result), delphiOnly_(delphiOnlyCode(src_)) {}

    void tell(long line, std::string message) { result_.leftByHand.push_back({line, std::move(message)}); }

    // Must stay declared ahead of delphiOnly_: members are initialised in order of declaration,
    // and that one is computed from this.
    const PascalSource src_;
    UnitResult& result_;
    const std::vector<bool> delphiOnly_;
    TextEdits edits_;
    std::set<std::string> added_;  // units the replaced calls need
    std::set<std::string> emitted_;  // lower-cased units the clauses so far name for FPC

    const std::vector<SourceToken>& code() const { return src_.code(); }

    // The statement holding code token i, made Delphi's alone: from the
    // token after the separator before it to the end of the statement.
    // Whether it was wrapped now (not already, not beyond the code).
    bool delphiStatement(std::size_t i) {
        // In "if A then X.Y := 1 else Z", starting from Y, the walk back stops after "then" and
        // the walk forward before "else", so just "X.Y := 1" is wrapped. FPC is left with an empty
        // statement, which Pascal accepts there.
        const auto& c = code();
        std::size_t first = i;
        while (first > 0) {
            const SourceToken& p = c[first - 1];
            if (src_.isSymbol(p, ';')) break;
            bool opens = false;
            for (std::string_view w : {"begin", "then", "else", "do", "try", "finally", "except", "repeat",
                                       "initialization", "finalization"})
                opens = opens || (p.kind == pascal::TokenKind::Keyword && src_.is(p, w));
            if (opens) break;
            --first;
        }
        // The statement starts inside one already wrapped. Answering false keeps callers from
        // nesting the directives and from telling the user twice.
        if (first < wrappedUpTo_) return false;  // already in a statement made Delphi's
        // Blocks opened inside the statement are counted, so "with X do begin ... end" is taken to
        // its own "end". At depth 0 an "end" belongs to the enclosing block and must stay outside.
        int depth = 0;
        std::size_t last = first;
        for (; last < c.size(); ++last) {
            const SourceToken& t = c[last];
            if (t.kind == pascal::TokenKind::Keyword && (src_.is(t, "begin") || src_.is(t, "case") || src_.is(t, "try"))) ++depth;
            else if (t.kind == pascal::TokenKind::Keyword && src_.is(t, "end")) {
                if (depth == 0) break;
                --depth;
            } else if (depth == 0 && (src_.isSymbol(t, ';') || (t.kind == pascal::TokenKind::Keyword &&
                                                                  (src_.is(t, "else") || src_.is(t, "until"))))) {
                break;
            }
        }
        // Nothing lies between the two separators, so there is nothing to wrap.
        if (last == first || last > c.size()) return false;
        // The closing ';' stays outside the pair and goes on separating the neighbours for both
        // compilers.
        edits_.insert(c[first].begin, "{$IFNDEF FPC}");
        edits_.insert(c[last - 1].end, "{$ENDIF}");
        wrappedUpTo_ = last;
        return true;
    }
    // Code index just past the last statement wrapped, 0 before the first. The comparison with it
    // relies on callers going through the code from start to end.
    std::size_t wrappedUpTo_ = 0;
    bool prevIs(std::size_t i, char c) const { return i > 0 && src_.isSymbol(code()[i - 1], c); }

    // The end of the heading "unit X;", or npos.
    std::size_t headingEnd() const {
        // The heading must open the code: a source whose first token is not unit, program or
        // library has none. A ';' not met within the first 40 tokens counts as none too.
        const auto& c = code();
        if (c.empty()) return std::string::npos;
        if (!src_.is(c[0], "unit") && !src_.is(c[0], "program") && !src_.is(c[0], "library")) return std::string::npos;
        for (std::size_t i = 1; i < c.size() && i < 40; ++i) {
            if (src_.isSymbol(c[i], ';')) return c[i].end;
        }
        return std::string::npos;
    }

    // Conditionals around the directive are not considered, so the mode line written by an earlier
    // run is found and not written a second time.
    bool hasDirective(std::string_view prefix) const {
        for (const SourceToken& t : src_.tokens()) {
            if (t.kind == TokenKind::Directive && startsWith(directiveBody(src_.textOf(t)), prefix)) return true;
        }
        return false;
    }

    // Whether a string of the unit holds bytes of a single-byte code page.
    bool needsCodePage() const {
        // UTF-8 text needs no cp1252 line, whether told by its byte order mark or by its content.
        // Comments are not looked at: accented letters there do not change the program.
        const std::string& text = src_.text();
        if (text.starts_with("\xEF\xBB\xBF") || isMultiByteUtf8(text)) return false;
        for (const SourceToken& t : code()) {
            if (t.kind != TokenKind::String) continue;
            // The byte must be read as unsigned; as a signed char, 0xE9 would be negative and the
            // test would fail.
            for (unsigned char c : src_.textOf(t)) {
                if (c >= 0x80) return true;
            }
        }
        return false;
    }

    // Writes the mode, and the code page when needed, straight after the heading's ';' in one
    // insertion. Without a readable heading nothing is written.
    void heading(bool forDelphiToo) {
        const std::size_t end = headingEnd();
        if (end == std::string::npos) return;
        std::string lines;
        if (!hasDirective("MODE ")) lines += "\n\n" + std::string(forDelphiToo ? kModeLine : "{$MODE Delphi}");
        if (!hasDirective("CODEPAGE") && needsCodePage()) lines += "\n" + std::string(kCodePageLine);
        if (!lines.empty()) edits_.insert(end, lines);
    }

    // Read afresh from the unchanged source at each call, so the result does not show edits
    // already queued. Clauses in Delphi's branch are left out.
    std::vector<UsesClause> clauses() const {
        std::vector<UsesClause> out;
        for (std::size_t k = 0; k < code().size(); ++k) {
            if (src_.is(code()[k], "uses") && code()[k].kind == TokenKind::Keyword && !delphiOnly_[k]) {
                if (std::optional<UsesClause> clause = readUses(src_, delphiOnly_, k)) out.push_back(std::move(*clause));
            }
        }
        return out;
    }

    // The FPC text of the clause's entries (the text between "uses" and ";"
    // with entries mapped, dropped or added), and whether it differs.
    struct Mapped {
        std::string text;
        bool changed = false;
        // No unit is left and none is added: the caller must not write "uses ;", and text is
        // empty.
        bool empty = false;
    };
    Mapped mapEntries(const UsesClause& clause, const std::function<bool(std::string_view)>& projectUnit,
                      const std::vector<std::string>& additions,
                      const std::function<void(const UsesEntry&, TextEdits&)>& inClause) {
        // Units an earlier clause of the unit names for FPC: named twice, a
        // unit is a duplicate identifier (Windows in the interface and
        // ShellAPI in the implementation both give LCLIntf).
        std::set<std::string>& emitted = emitted_;
        std::vector<std::optional<std::vector<std::string>>> fates;  // nullopt: as written
        for (const UsesEntry& e : clause.entries) {
            // Recorded before its fate is known, so the list holds the names as the source has
            // them, dropped units included.
            result_.usesUnits.push_back(e.name);
            std::optional<std::vector<std::string>> names;
            std::vector<std::string> kept;
            // The project's own units are asked first: one that shares its name with a Delphi unit
            // is kept and not mapped.
            if (projectUnit && projectUnit(e.name)) {
                kept = {e.name};
            } else if (const std::optional<UnitMapping> m = mapDelphiUnit(e.name)) {
                if (!m->package.empty()) result_.packages.insert(m->package);
                if (m->fate == UnitFate::Missing) {
                    tell(e.line, "unité " + e.name + " : Free Pascal et la LCL n'ont rien de tel ; retirée pour FPC, "
                                 "ce qui s'en sert est à refaire");
                }
                kept = m->fate == UnitFate::Same ? std::vector<std::string>{e.name} : m->units;
            } else {
                tell(e.line, "unité " + e.name + " introuvable dans le projet, et inconnue de Free Pascal et de la LCL");
                kept = {e.name};
            }
            // What an entry adds that no earlier one has named. If Windows has already given
            // LCLIntf, a ShellAPI that maps to LCLIntf alone gives an empty list and is removed.
            std::vector<std::string> fresh;
            for (const std::string& n : kept) {
                if (emitted.insert(lower(n)).second) fresh.push_back(n);
            }
            // names stays empty when the entry comes out exactly as written; its text, in-clause
            // and spacing are then left alone.
            if (fresh.size() != 1 || fresh[0] != e.name) names = fresh;
            fates.push_back(names);
        }
        std::vector<std::string> extra;
        for (const std::string& a : additions) {
            // The additions pass through the same set, so one that the clause already names is not
            // repeated.
            if (emitted.insert(lower(a)).second) extra.push_back(a);
        }
        // Index of the last entry that leaves any text, or -1. It decides which comma goes with a
        // removed entry and where additions are attached.
        int lastKept = -1;
        for (std::size_t i = 0; i < fates.size(); ++i) {
            if (!fates[i] || !fates[i]->empty()) lastKept = static_cast<int>(i);
        }
        Mapped mapped;
        TextEdits edits;
        // The edits below apply to the text after "uses", so offsets are shifted by this base.
        const std::size_t base = clause.keywordEnd;
        for (std::size_t i = 0; i < fates.size(); ++i) {
            const UsesEntry& e = clause.entries[i];
            if (!fates[i]) {
                // Called just for entries that stay as written, to let the caller adjust their
                // file name.
                inClause(e, edits);
                continue;
            }
            mapped.changed = true;
            if (fates[i]->empty()) {
                // An entry goes with what separates it from the next one; the
                // entries after the last one kept go with the comma before them.
                if (static_cast<int>(i) < lastKept) {
                    // After an entry kept, from that entry's end: the line ends stay.
                    bool keptBefore = false;
                    // In "A, B, C" with B dropped, the text from the end of A to the end of B
                    // goes, leaving "A, C". With A dropped and nothing kept before it, the text
                    // from A to the start of B goes, leaving "B, C".
                    for (std::size_t j = 0; j < i; ++j) keptBefore = keptBefore || !fates[j] || !fates[j]->empty();
                    if (keptBefore) edits.replace(clause.entries[i - 1].end - base, e.end - base, "");
                    else edits.replace(e.begin - base, clause.entries[i + 1].begin - base, "");
                } else if (lastKept >= 0 && static_cast<int>(i) == lastKept + 1) {
                    // One edit removes the whole tail: with B and C dropped from "A, B, C", it
                    // runs from the end of A to the end of C. The later entries of the tail fall
                    // through without an edit, which would overlap this one.
                    edits.replace(clause.entries[static_cast<std::size_t>(lastKept)].end - base,
                                  clause.entries.back().end - base, "");
                }
                continue;
            }
            std::string joined;
            for (const std::string& n : *fates[i]) joined += (joined.empty() ? "" : ", ") + n;
            // Replaces up to nameEnd, so an in-clause after the name stays.
            edits.replace(e.begin - base, e.nameEnd - base, joined);
        }
        std::string tail;
        for (const std::string& a : extra) tail += ", " + a;
        if (lastKept < 0) {
            if (extra.empty()) {
                mapped.empty = true;
                return mapped;
            }
            // Additions alone: the leading ", " is cut, since no entry comes before them.
            tail = " " + tail.substr(2);
        } else {
            const UsesEntry& last = clause.entries[static_cast<std::size_t>(lastKept)];
            // At the place where the removal of the entries after it starts.
            if (!tail.empty()) edits.insert(last.end - base, tail);
        }
        if (!extra.empty()) mapped.changed = true;
        const std::string_view original = std::string_view(src_.text()).substr(base, clause.semicolon - base);
        mapped.text = edits.applyTo(original);
        // With no entry kept, the edited original would hold leftovers of the old list, so the
        // additions stand alone.
        if (lastKept < 0) mapped.text = tail;
        // Also catches what inClause changed, which the fates do not show.
        if (mapped.text != original) mapped.changed = true;
        return mapped;
    }
};

// Looks at the token before i: a separator or a word that opens a statement. This tells a call
// standing alone from one inside an expression, as in "R := Foo(X)", which cannot simply be
// removed.
bool isStatementStart(const PascalSource& src, const std::vector<SourceToken>& code, std::size_t i) {
    if (i == 0) return false;
    const SourceToken& p = code[i - 1];
    if (src.isSymbol(p, ';')) return true;
    for (std::string_view w : {"begin", "then", "else", "do", "try", "finally", "except", "repeat", "initialization",
                               "finalization"}) {
        if (p.kind == TokenKind::Keyword && src.is(p, w)) return true;
    }
    return false;
}

// Here i is the index just past the statement's last token. "end" and "else" count because Pascal
// needs no ';' before them.
bool isStatementEnd(const PascalSource& src, const std::vector<SourceToken>& code, std::size_t i) {
    if (i >= code.size()) return false;
    const SourceToken& n = code[i];
    if (src.isSymbol(n, ';')) return true;
    for (std::string_view w : {"end", "else", "until", "except", "finally"}) {
        if (n.kind == TokenKind::Keyword && src.is(n, w)) return true;
    }
    return false;
}

// The statements that open a dataset, "X.Open" and "X.Active := True". A
// dataset the form step made an in-memory one has no data to read: opened, it
// stops the program ("Missing (compatible) underlying dataset"). For FPC it is
// created empty from its field definitions instead, when it has some, is not
// open yet and names no file to read; with none it stays closed, and the
// program starts all the same.
struct DataSetOpening {
    std::string_view member;
    std::string_view assigned;  // the value assigned to it; empty for a call
};
constexpr auto kDataSetOpenings = std::to_array<DataSetOpening>({
    {"Open", ""},
    {"Active", "True"},
});
constexpr std::string_view kInMemoryDataSet = "TBufDataset";

// When code token i, the member after "X.", makes a statement opening the
// dataset X (kDataSetOpenings): the code index of the statement's last token;
// npos otherwise.
std::size_t dataSetOpening(const PascalSource& src, const std::vector<SourceToken>& code, std::size_t i) {
    // "X.Open" and "X.Open()" both match. "X.Active := True" must end right after True, so
    // "X.Active := True and B" is not taken for a plain opening.
    for (const DataSetOpening& row : kDataSetOpenings) {
        if (!src.is(code[i], row.member)) continue;
        if (row.assigned.empty()) {
            std::size_t last = i;
            if (i + 2 < code.size() && src.isSymbol(code[i + 1], '(') && src.isSymbol(code[i + 2], ')')) last = i + 2;
            if (isStatementEnd(src, code, last + 1)) return last;
        } else if (i + 2 < code.size() && src.textOf(code[i + 1]) == ":=" && src.is(code[i + 2], row.assigned) &&
                   isStatementEnd(src, code, i + 3)) {
            return i + 2;
        }
    }
    return std::string::npos;
}

// Code index of the ')' closing the '(' at open, or npos.
std::size_t closingParen(const PascalSource& src, const std::vector<SourceToken>& code, std::size_t open) {
    // Parentheses and brackets share one depth, so "(A[1], B)" closes at the last ')'. The token
    // at open must itself be a bracket, since it brings the depth to 1.
    int depth = 0;
    for (std::size_t i = open; i < code.size(); ++i) {
        if (src.isSymbol(code[i], '(') || src.isSymbol(code[i], '[')) ++depth;
        else if (src.isSymbol(code[i], ')') || src.isSymbol(code[i], ']')) {
            if (--depth == 0) return i;
        }
    }
    return std::string::npos;
}

// The arguments between open and close, as ranges of code indexes [first, last).
std::vector<std::pair<std::size_t, std::size_t>> arguments(const PascalSource& src, const std::vector<SourceToken>& code,
                                                            std::size_t open, std::size_t close) {
    // Only commas at depth 0 separate: "(A, B[1, 2])" gives two ranges. "()" gives none, because
    // start then equals close.
    std::vector<std::pair<std::size_t, std::size_t>> args;
    int depth = 0;
    std::size_t start = open + 1;
    for (std::size_t i = open + 1; i < close; ++i) {
        if (src.isSymbol(code[i], '(') || src.isSymbol(code[i], '[')) ++depth;
        else if (src.isSymbol(code[i], ')') || src.isSymbol(code[i], ']')) --depth;
        else if (depth == 0 && src.isSymbol(code[i], ',')) {
            args.emplace_back(start, i);
            start = i + 1;
        }
    }
    if (start < close) args.emplace_back(start, close);
    return args;
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

// The code index of the ';' ending the routine whose heading starts at code
// index start (its nested routines and local declarations included), or npos.
std::size_t routineEnd(const PascalSource& src, const std::vector<SourceToken>& code, std::size_t start) {
    // In "procedure A; procedure B; begin end; begin end;" the heading of B raises nested to 1.
    // The first "end" back at depth 0 uses it up, and the second is the end of A.
    int depth = 0;
    int nested = 0;  // nested routines whose body is still to come
    for (std::size_t k = start + 1; k < code.size(); ++k) {
        const SourceToken& t = code[k];
        if (t.kind != TokenKind::Keyword) continue;
        if (depth == 0 && (src.is(t, "procedure") || src.is(t, "function"))) {
            ++nested;
        } else if (src.is(t, "begin") || src.is(t, "try") || src.is(t, "case") || src.is(t, "asm") ||
                   src.is(t, "record")) {
            ++depth;
        } else if (src.is(t, "end") && depth > 0 && --depth == 0) {
            if (nested > 0) {
                --nested;
                continue;
            }
            // Without a ';' after it, the "end" itself is returned.
            return k + 1 < code.size() && src.isSymbol(code[k + 1], ';') ? k + 1 : k;
        }
    }
    return std::string::npos;
}

// Families of messages of Windows' own controls (an edit's EM_, a list
// box's LB_...): the LCL's controls are not those, and have none of them.
constexpr auto kControlMessagePrefixes =
    std::to_array<std::string_view>({"EM_", "LB_", "CB_", "LVM_", "TVM_", "BM_", "TCM_", "HDM_", "SB_SET", "SB_GET"});

// Message constants of Windows that the LCL has under the same name.
constexpr auto kLclMessages = std::to_array<std::string_view>({"WM_USER", "WM_APP"});

// The routine heading or procedural type whose word procedure or function
// is code token i: an event handler the LCL types otherwise gets the LCL's
// parameters for FPC (event_signatures.h). Gives the last code token it
// handled (i when none further).
std::size_t fixEventSignature(UnitRewrite& r, std::size_t i) {
    const PascalSource& src = r.src_;
    const auto& code = r.code();
    // Steps over the name, "TForm1.Compare" or "Compare", to the '('. The dot tells a method's
    // code, in the implementation, from its declaration in the class.
    std::size_t open = i + 1;
    bool qualified = false;
    while (open < code.size() && (code[open].kind == TokenKind::Identifier || src.isSymbol(code[open], '.'))) {
        qualified = qualified || src.isSymbol(code[open], '.');
        ++open;
    }
    // A routine without parameters, or an unnamed type such as "procedure of object", has nothing
    // to compare.
    if (open >= code.size() || !src.isSymbol(code[open], '(')) return i;
    const std::size_t close = closingParen(src, code, open);
    if (close == std::string::npos) return i;
    std::string result;
    // One token is taken as the result type; a procedure leaves it empty, as the table has it.
    if (src.is(code[i], "function") && close + 2 < code.size() && src.isSymbol(code[close + 1], ':'))
        result = lower(src.textOf(code[close + 2]));

    struct Parameter {
        std::string modifier;
        std::string name;
        std::string type;
    };
    std::vector<Parameter> parameters;
    // The key in the table's form. "(Sender: TObject; Node1, Node2: TTreeNode; Data: Integer; var
    // Compare: Integer)" gives "tobject;ttreenode;ttreenode;integer;var integer". That row drops
    // index 3, so FPC gets the list without Data.
    std::string key;
    for (std::size_t k = open + 1; k < close;) {
        std::size_t end = k;
        while (end < close && !src.isSymbol(code[end], ';')) ++end;
        std::size_t p = k;
        std::string modifier;
        for (std::string_view m : {"var", "const", "out", "constref"}) {
            if (p < end && src.is(code[p], m)) modifier = lower(src.textOf(code[p]));
        }
        if (!modifier.empty()) ++p;
        std::vector<std::string> names;
        for (; p < end && !src.isSymbol(code[p], ':'); ++p) {
            if (code[p].kind == TokenKind::Identifier) names.emplace_back(src.textOf(code[p]));
        }
        // An untyped parameter, a default value: no handler of the table.
        if (p + 1 >= end || names.empty()) return i;
        // A default value would otherwise become part of the type's text.
        for (std::size_t q = p + 1; q < end; ++q) {
            if (src.isSymbol(code[q], '=')) return i;
        }
        // Taken from the source as written, for the list that is rebuilt; the lower-case copy
        // serves the key alone.
        const std::string type(std::string_view(src.text()).substr(code[p + 1].begin, code[end - 1].end - code[p + 1].begin));
        std::string normal = lower(type);
        if (normal == "longint") normal = "integer";
        // "A, B: T" counts as two parameters, since the table's index counts names and not groups.
        for (const std::string& n : names) {
            parameters.push_back({modifier, n, type});
            if (!key.empty()) key += ';';
            key += modifier.empty() ? normal : modifier + " " + normal;
        }
        k = end + 1;
    }
    const EventSignature* row = findEventSignature(key, result);
    if (row == nullptr) return i;
    if (row->fix == SignatureFix::DelphiOnly) {
        // With a dotted name the whole routine goes, body included; a declaration goes up to the
        // ';' after its parameters.
        std::size_t last = qualified ? routineEnd(src, code, i) : close + 1;
        if (last == std::string::npos || last >= code.size() || !src.isSymbol(code[last], ';')) return i;
        r.edits_.insert(code[i].begin, "{$IFNDEF FPC}");
        r.edits_.insert(code[last].end, "{$ENDIF}");
        // The caller resumes after this token, so no further edit falls inside the wrapped text.
        return last;
    }
    if (row->fix == SignatureFix::Tell) {
        // Told once, where the handler's code is.
        if (qualified) r.tell(code[i].line, std::string(row->text));
        return i;
    }
    std::string list;
    for (std::size_t n = 0; n < parameters.size(); ++n) {
        const Parameter& p = parameters[n];
        if (row->fix == SignatureFix::DropParameter && static_cast<int>(n) == row->at) continue;
        // Names and the other types stay as the source has them, so the handler's body still
        // compiles against its own names.
        const std::string type =
            row->fix == SignatureFix::RetypeParameter && static_cast<int>(n) == row->at ? std::string(row->text) : p.type;
        if (!list.empty()) list += "; ";
        list += (p.modifier.empty() ? "" : p.modifier + " ") + p.name + ": " + type;
    }
    if (row->fix == SignatureFix::AddParameters) list += "; " + std::string(row->text);
    // Added to the uses clause later, so the new type is known to FPC.
    if (!row->unit.empty()) r.added_.insert(std::string(row->unit));
    const std::string original(std::string_view(src.text()).substr(code[open].begin, code[close].end - code[open].begin));
    // Just the parenthesised list is doubled; the name before it and the result type after it
    // serve both compilers.
    r.edits_.replace(code[open].begin, code[close].end, "{$IFDEF FPC}(" + list + "){$ELSE}" + original + "{$ENDIF}");
    return i;
}

}  // namespace

// Order of work: heading, form directives, a first look at uses clauses and constants, the walk
// over the code, then the uses clauses. The two passes ahead of the walk exist because it needs
// their answers from its first token on.
UnitResult rewriteUnitForFpc(std::string_view text, const UnitContext& context) {
    UnitResult result;
    UnitRewrite r(text, result);
    const PascalSource& src = r.src_;
    const auto& code = src.code();
    r.heading(true);

    // {$R *.dfm}: the Lazarus form for FPC.
    const auto& all = src.tokens();
    // Walks all tokens, because a directive is not part of src.code().
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].kind != TokenKind::Directive) continue;
        const std::string body = directiveBody(src.textOf(all[i]));
        if (body != "R *.DFM" && body != "RESOURCE *.DFM") continue;
        // Directly after an {$ELSE} the directive is taken as Delphi's half of a pair already
        // written, and is not wrapped again.
        if (i > 0 && all[i - 1].kind == TokenKind::Directive && directiveBody(src.textOf(all[i - 1])) == "ELSE") continue;
        if (!context.hasForm) {
            r.tell(all[i].line, "pas de fiche .dfm à côté de l'unité : {$R *.dfm} laissé tel quel");
            continue;
        }
        r.edits_.replace(all[i].begin, all[i].end,
                         "{$IFDEF FPC}{$R *.lfm}{$ELSE}" + std::string(src.textOf(all[i])) + "{$ENDIF}");
    }

    // Calls, classes and language, on the code FPC compiles.
    bool usesWindows = false;
    // Most replacements of Windows names depend on this flag: without one of these units, a name
    // like them is the unit's own or comes from elsewhere.
    for (const UsesClause& clause : r.clauses()) {
        for (const UsesEntry& e : clause.entries) {
            const std::string plain = plainUnitName(e.name);
            for (std::string_view w : {"Windows", "ShellAPI", "MMSystem", "Messages", "ShlObj", "ActiveX", "ComObj"}) {
                if (equalsIgnoreCase(plain, w)) usesWindows = true;
            }
        }
    }
    // How many blocks of executable code enclose the current token; 0 among declarations. It tells
    // a statement from a declaration below.
    int statementDepth = 0;
    // Lower-cased field -> its Delphi class and the LCL class in its place.
    std::map<std::string, std::pair<std::string, std::string>> changedFields;
    // Constants the unit declares (WM_MYMESSAGE = WM_USER + 1).
    std::set<std::string> declared;
    // A name after ';' or "const" and before '=' counts as declared. Such messages are the
    // program's own and are not treated as Windows' messages.
    for (std::size_t i = 1; i + 1 < code.size(); ++i) {
        if (code[i].kind == TokenKind::Identifier && src.isSymbol(code[i + 1], '=') &&
            (src.isSymbol(code[i - 1], ';') || src.is(code[i - 1], "const")))
            declared.insert(lower(src.textOf(code[i])));
    }
    // Lower-cased names of the message handlers the LCL never calls.
    std::set<std::string> silentHandlers;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const SourceToken& t = code[i];
        if (t.kind == TokenKind::Keyword) {
            // Counted ahead of the Delphi-only test, so the blocks of skipped code still balance.
            if (src.is(t, "begin")) ++statementDepth;
            else if (statementDepth > 0 && (src.is(t, "case") || src.is(t, "try") || src.is(t, "asm"))) ++statementDepth;
            else if (src.is(t, "end") && statementDepth > 0) --statementDepth;
        }
        if (r.delphiOnly_[i]) continue;
        // The body of a message handler the LCL never calls: Delphi's alone,
        // with its heading.
        if (statementDepth == 0 && t.kind == TokenKind::Keyword && (src.is(t, "procedure") || src.is(t, "function")) &&
            i + 3 < code.size() && src.isSymbol(code[i + 2], '.') &&
            silentHandlers.count(lower(src.textOf(code[i + 3]))) > 0) {
            const std::size_t end = routineEnd(src, code, i);
            if (end != std::string::npos) {
                r.edits_.insert(t.begin, "{$IFNDEF FPC}");
                r.edits_.insert(code[end].end, "{$ENDIF}");
                // Jumps past the whole routine. Its "begin" and "end" are not seen by the depth
                // count, which stays at 0.
                i = end;
                continue;
            }
        }
        if (t.kind == TokenKind::Keyword) {
            if (src.is(t, "asm")) {
                r.tell(t.line, "assembleur : le code asm de Delphi (32 bits) est à réécrire en Pascal pour Free Pascal");
                // The count above skips an asm block at depth 0, so it is entered here; its "end"
                // then brings the depth back to 0.
                if (statementDepth == 0) ++statementDepth;  // a routine written in asm alone
            } else if (statementDepth > 0 && (src.is(t, "var") || src.is(t, "const")) &&
                       (isStatementStart(src, code, i) || (i > 0 && src.is(code[i - 1], "for")))) {
                r.tell(t.line, "variable déclarée dans le code (var en ligne) : Free Pascal 3.2 ne la lit pas, "
                               "la déclarer dans la section var de la routine");
            } else if (statementDepth > 0 && (src.is(t, "procedure") || src.is(t, "function"))) {
                r.tell(t.line, "méthode anonyme : Free Pascal 3.2 ne la lit pas");
            } else if (src.is(t, "procedure") || src.is(t, "function")) {
                // At depth 0 this is a heading or a procedural type. The index returned may lie
                // further on, when the whole routine was wrapped.
                i = fixEventSignature(r, i);
            }
            continue;
        }
        // Reads the library's name when it is written as a literal right after the word.
        if (src.is(t, "external") && i + 1 < code.size() && code[i + 1].kind == TokenKind::String &&
            lower(src.textOf(code[i + 1])).find(".dll") != std::string::npos) {
            r.tell(t.line, "routine externe d'une DLL Windows (" + std::string(src.textOf(code[i + 1])) +
                               ") : à remplacer par une bibliothèque partagée (.so) ou par du Pascal");
            continue;
        }
        if (t.kind == TokenKind::Identifier && src.is(t, "reference") && i + 1 < code.size() && src.is(code[i + 1], "to")) {
            r.tell(t.line, "type « reference to » (méthode anonyme) : Free Pascal 3.2 ne le lit pas");
            continue;
        }
        if (t.kind == TokenKind::String && context.caseOnDisk) {
            const std::string_view literal = src.textOf(t);
            // Only a plain literal is compared: the first quote after the opening one must be the
            // last character, which leaves out 'It''s' and joined pieces.
            if (literal.size() > 2 && literal.front() == '\'' && literal.back() == '\'' &&
                literal.find('\'', 1) == literal.size() - 1) {
                const std::string_view name = literal.substr(1, literal.size() - 2);
                // A string without a dot is not taken for a file name.
                if (name.find('.') != std::string_view::npos) {
                    if (const std::optional<std::string> onDisk = context.caseOnDisk(name)) {
                        r.tell(t.line, "le nom de fichier '" + std::string(name) + "' ne s'écrit pas comme le fichier " +
                                           *onDisk + " : Linux distingue les majuscules");
                    }
                }
            }
            continue;
        }
        if (t.kind != TokenKind::Identifier) continue;
        // A handler of a Windows message the LCL does not send: its
        // declaration is Delphi's alone, and its body further on.
        if (usesWindows && statementDepth == 0 && src.is(t, "message") && i + 2 < code.size() &&
            code[i + 1].kind == TokenKind::Identifier && src.isSymbol(code[i + 2], ';') && r.prevIs(i, ';')) {
            const std::string constant(src.textOf(code[i + 1]));
            // Messages that remain in use: a name the calls table knows, one the unit declares, or
            // one of kLclMessages.
            const bool lcl = findWindowsCall(constant) != nullptr || declared.count(lower(constant)) > 0 ||
                             std::any_of(kLclMessages.begin(), kLclMessages.end(),
                                         [&](std::string_view m) { return equalsIgnoreCase(m, constant); });
            std::size_t start = i;
            // Back from "message" to the word procedure or function that opens the declaration,
            // which must be wrapped as a whole.
            while (start > 0 && !(code[start].kind == TokenKind::Keyword &&
                                  (src.is(code[start], "procedure") || src.is(code[start], "function"))))
                --start;
            if (!lcl && startsWithIgnoreCase(constant, "WM_") && start + 1 < i) {
                r.edits_.insert(code[start].begin, "{$IFNDEF FPC}");
                r.edits_.insert(code[i + 2].end, "{$ENDIF}");
                const std::string handler(src.textOf(code[start + 1]));
                // Remembered so that the handler's body is wrapped as well; a body without its
                // declaration would not compile.
                silentHandlers.insert(lower(handler));
                r.tell(t.line, "message " + constant + " : la LCL ne l'envoie pas ; gestionnaire " + handler +
                                   " retiré pour FPC");
                // Lands on the ';', from which the loop moves on.
                i += 2;
                continue;
            }
        }
        // Windows.X and Messages.X: the LCL's units hold X under its own
        // name, and the qualifier would name a unit FPC does not have.
        if (usesWindows && i + 2 < code.size() && src.isSymbol(code[i + 1], '.') && !r.prevIs(i, '.') &&
            (src.is(t, "Windows") || src.is(t, "Messages") || src.is(t, "ShellAPI"))) {
            // Wraps the qualifier and its dot alone: FPC reads "X" where Delphi reads "Windows.X".
            r.edits_.insert(t.begin, "{$IFNDEF FPC}");
            r.edits_.insert(code[i + 1].end, "{$ENDIF}");
            ++i;
            continue;
        }
        // Variables and fields of a class whose members the LCL's lacks.
        if (r.prevIs(i, ':') && hasLostMembers(src.textOf(t))) {
            // Walks back over "A, B: TClass", two tokens per name, until no comma comes before.
            // Each name is recorded.
            for (std::size_t n = i - 1; n >= 1 && code[n - 1].kind == TokenKind::Identifier; n -= 2) {
                // The same class stands on both sides, which marks a field whose class keeps its
                // name but lacks members. emplace leaves an entry already there untouched.
                changedFields.emplace(lower(src.textOf(code[n - 1])),
                                      std::pair(std::string(src.textOf(t)), std::string(src.textOf(t))));
                if (n < 2 || !src.isSymbol(code[n - 2], ',')) break;
            }
        }
        // A component the form step dropped: its declaration, "Name: TClass;"
        // alone, is Delphi's; what the code does with it the compiler tells.
        if (r.prevIs(i, ':') && i >= 2 && code[i - 2].kind == TokenKind::Identifier && i + 1 < code.size() &&
            src.isSymbol(code[i + 1], ';') && !(i >= 3 && src.isSymbol(code[i - 3], ',')) &&
            std::any_of(context.droppedComponents.begin(), context.droppedComponents.end(),
                        [&](const std::string& name) { return equalsIgnoreCase(src.textOf(code[i - 2]), name); })) {
            // From the name to the ';'. A name in a shared list, "A, B: TClass", is not taken
            // here, since wrapping it would remove part of the others' declaration.
            r.edits_.insert(code[i - 2].begin, "{$IFNDEF FPC}");
            r.edits_.insert(code[i + 1].end, "{$ENDIF}");
            ++i;
            continue;
        }
        // A class of the form that the LCL has under another name.
        if (r.prevIs(i, ':')) {
            bool changed = false;
            for (const auto& [delphi, lcl] : context.classChanges) {
                if (equalsIgnoreCase(src.textOf(t), delphi) && !equalsIgnoreCase(delphi, lcl)) {
                    // The field so declared: what it does that the LCL class lacks goes.
                    if (i >= 2 && code[i - 2].kind == TokenKind::Identifier)
                        changedFields.insert_or_assign(lower(src.textOf(code[i - 2])), std::pair(delphi, lcl));
                    // Only the class name is doubled; the field keeps its name, so the code that
                    // uses it needs no change for that.
                    r.edits_.replace(t.begin, t.end,
                                     "{$IFDEF FPC}" + lcl + "{$ELSE}" + std::string(src.textOf(t)) + "{$ENDIF}");
                    changed = true;
                    break;
                }
            }
            if (changed) continue;
        }
        // A member the LCL class of a field lacks (RichEdit1.SelAttributes):
        // the statement is Delphi's alone.
        if (statementDepth > 0 && r.prevIs(i, '.') && i >= 2 && src.is(code[i - 2], "Application") &&
            (i < 3 || !src.isSymbol(code[i - 3], '.'))) {
            const LostMember* lost = lostMember("Application", src.textOf(t));
            // The statement is wrapped before the message is considered, so a member with an empty
            // description is removed without a word.
            if (lost != nullptr && r.delphiStatement(i) && !lost->what.empty())
                r.tell(t.line, "Application." + std::string(src.textOf(t)) +
                                   " : l'application de la LCL ne l'a pas ; instruction retirée pour FPC (" +
                                   std::string(lost->what) + " est perdue)");
        }
        if (statementDepth > 0 && r.prevIs(i, '.') && i >= 2 && code[i - 2].kind == TokenKind::Identifier) {
            // Fields are found by name alone, case aside, through the entry made at their
            // declaration further up.
            if (const auto field = changedFields.find(lower(src.textOf(code[i - 2]))); field != changedFields.end()) {
                const auto& [delphi, lcl] = field->second;
                // Not in a statement already made Delphi's alone.
                if (equalsIgnoreCase(lcl, kInMemoryDataSet) && !equalsIgnoreCase(delphi, lcl) &&
                    i - 2 >= r.wrappedUpTo_ && isStatementStart(src, code, i - 2)) {
                    if (const std::size_t last = dataSetOpening(src, code, i); last != std::string::npos) {
                        // The replacement needs its "begin ... end": in "if A then X.Open else B",
                        // the "else" would otherwise attach to the inner "if". The order of its
                        // tests keeps an open dataset as it is, opens one that names a file, and
                        // creates one just when it has fields.
                        const std::string name(src.textOf(code[i - 2]));
                        const std::string original(
                            std::string_view(src.text()).substr(code[i - 2].begin, code[last].end - code[i - 2].begin));
                        // A file named (a client dataset's) is read as before.
                        r.edits_.replace(code[i - 2].begin, code[last].end,
                                         "{$IFDEF FPC}begin if not " + name + ".Active then if " + name +
                                             ".FileName <> '' then " + name + ".Open else if " + name +
                                             ".FieldDefs.Count + " + name + ".FieldCount > 0 then " + name +
                                             ".CreateDataset end{$ELSE}" + original + "{$ENDIF}");
                        r.tell(t.line, name + "." + std::string(src.textOf(t)) + " : le " + lcl +
                                           " de la LCL, à la place de " + delphi +
                                           ", n'a pas de données à ouvrir ; créé vide pour FPC (CreateDataset) "
                                           "s'il a des définitions de champs, ses données à relier à la main");
                        // Resumes after the statement, whose tokens now lie inside a replaced
                        // range.
                        i = last;
                        continue;
                    }
                }
                const LostMember* lost = lostMember(delphi, src.textOf(t));
                // Empty in two cases, no lost member or one not worth telling; the test on lost
                // below still separates them.
                const std::string_view what = lost == nullptr ? std::string_view() : lost->what;
                const std::string instead = equalsIgnoreCase(delphi, lcl) ? "" : ", à la place de " + delphi + ",";
                // delphiStatement answers true just when it wraps now, so two lost members in one
                // statement give a single message.
                if (lost != nullptr && r.delphiStatement(i) && !what.empty())
                    r.tell(t.line, std::string(src.textOf(code[i - 2])) + "." + std::string(src.textOf(t)) + " : le " + lcl +
                                       " de la LCL" + instead + " ne l'a pas ; instruction retirée pour FPC (" +
                                       std::string(what) + " est perdue)");
            }
        }
        // What follows a dot is a member of something, not a global routine or constant, so the
        // lookups below do not apply to it.
        if (r.prevIs(i, '.')) continue;
        // A message sent to a control of Windows: the statement is Delphi's.
        if (usesWindows && statementDepth > 0 &&
            std::any_of(kControlMessagePrefixes.begin(), kControlMessagePrefixes.end(),
                        [&](std::string_view p) { return startsWithIgnoreCase(src.textOf(t), p); }) &&
            declared.count(lower(src.textOf(t))) == 0) {
            // The whole statement goes, not the constant alone: the call that sends the message
            // would be left without its argument.
            if (r.delphiStatement(i))
                r.tell(t.line, "message " + std::string(src.textOf(t)) +
                                   " d'une commande de Windows : les commandes de la LCL ne le lisent pas ; "
                                   "instruction retirée pour FPC, à refaire avec les propriétés de la commande");
            continue;
        }
        const WindowsCall* call = findWindowsCall(src.textOf(t));
        if (call == nullptr) continue;
        // Handled ahead of the usesWindows test, since this fate holds whether or not the unit
        // names Windows.
        if (call->fate == CallFate::VclStatement) {
            if (statementDepth > 0) r.delphiStatement(i);
            continue;
        }
        if (!usesWindows && call->fate != CallFate::VclRename) continue;
        const std::string name(src.textOf(t));
        if (call->fate == CallFate::Rename || call->fate == CallFate::VclRename) {
            // Replaces the name alone, so it works inside expressions too, with or without
            // arguments.
            r.edits_.replace(t.begin, t.end, "{$IFDEF FPC}" + std::string(call->lcl) + "{$ELSE}" + name + "{$ENDIF}");
            continue;
        }
        if (call->fate == CallFate::Skip || call->fate == CallFate::SkipTold || call->fate == CallFate::Statement) {
            const bool args = i + 1 < code.size() && src.isSymbol(code[i + 1], '(');
            // The last token of the call, its ')' or the bare name; npos when the parentheses do
            // not balance, and then the call is not taken as a statement.
            const std::size_t last = args ? closingParen(src, code, i + 1) : i;
            // The npos test must come first: last + 1 would wrap to 0.
            const bool statement =
                last != std::string::npos && isStatementStart(src, code, i) && isStatementEnd(src, code, last + 1);
            if (call->fate == CallFate::Statement) {
                // Without arguments it may already be the LCL's own (Beep).
                if (!args) continue;
                if (statement) {
                    // Two insertions around the call and no replacement: the original text stays
                    // in place as Delphi's half.
                    r.edits_.insert(t.begin, "{$IFDEF FPC}" + std::string(call->lcl) + "{$ELSE}");
                    r.edits_.insert(code[last].end, "{$ENDIF}");
                    r.added_.insert("SysUtils");
                } else {
                    r.tell(t.line, "appel " + name + " : seul un appel seul devient " + std::string(call->lcl) +
                                       " ; à faire à la main");
                }
            } else if (statement) {
                // A call standing alone can vanish for FPC. One used inside an expression cannot,
                // so the branches below just tell it.
                r.edits_.insert(t.begin, "{$IFNDEF FPC}");
                r.edits_.insert(code[last].end, "{$ENDIF}");
                if (call->fate == CallFate::SkipTold)
                    r.tell(t.line, "appel Windows " + name + " : la LCL n'a pas d'équivalent, retiré pour FPC (" +
                                       std::string(call->lcl) + ")");
            } else if (call->fate == CallFate::SkipTold) {
                r.tell(t.line, "appel Windows " + name + " : la LCL n'a pas d'équivalent, à refaire pour Linux");
            } else {
                r.tell(t.line, "appel " + name + " : inutile avec la LCL, à retirer pour FPC");
            }
            continue;
        }
        if (i + 1 >= code.size() || !src.isSymbol(code[i + 1], '(')) continue;
        if (call->fate == CallFate::NoCounterpart) {
            r.tell(t.line, "appel Windows " + name + " : la LCL n'a pas d'équivalent, à refaire pour Linux");
            continue;
        }
        // What comes this far is a call that opens a file or an address. It is converted when it
        // stands alone, has six arguments and passes no parameters to what it opens.
        const std::size_t close = closingParen(src, code, i + 1);
        const auto args = close == std::string::npos ? decltype(arguments(src, code, 0, 0)){}
                                                     : arguments(src, code, i + 1, close);
        // The range must hold at least one token, as the one before its end is read.
        auto argText = [&](std::pair<std::size_t, std::size_t> a) {
            return std::string(std::string_view(src.text()).substr(code[a.first].begin, code[a.second - 1].end - code[a.first].begin));
        };
        bool done = false;
        if (args.size() == 6 && isStatementStart(src, code, i) && isStatementEnd(src, code, close + 1)) {
            const std::string params = argText(args[3]);
            // The spellings of "no parameters". Any other text is left to the user, because the
            // replacing call receives the target alone.
            const bool noParams = equalsIgnoreCase(params, "nil") || params == "''" ||
                                  equalsIgnoreCase(params, "PChar('')") || equalsIgnoreCase(params, "PChar(nil)");
            if (noParams) {
                // The closing test makes the cast span the whole argument: "PChar(Name)" gives
                // Name, while "PChar(A) + B" is passed on unchanged.
                auto file = args[2];
                // PChar(X) is X to a function that takes a string.
                if (file.second - file.first >= 3 && code[file.first].kind == TokenKind::Identifier &&
                    src.isSymbol(code[file.first + 1], '(') && closingParen(src, code, file.first + 1) == file.second - 1) {
                    const std::string_view cast = src.textOf(code[file.first]);
                    if (equalsIgnoreCase(cast, "PChar") || equalsIgnoreCase(cast, "PWideChar") ||
                        equalsIgnoreCase(cast, "PAnsiChar"))
                        file = {file.first + 2, file.second - 1};
                }
                const std::string target = argText(file);
                // Decided from a single string literal that starts with a known scheme; a variable
                // or a joined string goes to OpenDocument.
                bool url = false;
                if (file.second - file.first == 1 && code[file.first].kind == TokenKind::String) {
                    for (std::string_view scheme : {"'http:", "'https:", "'mailto:", "'www.", "'ftp:"})
                        if (startsWithIgnoreCase(target, scheme)) url = true;
                }
                const std::string original(std::string_view(src.text()).substr(t.begin, code[close].end - t.begin));
                r.edits_.replace(t.begin, code[close].end,
                                 std::string("{$IFDEF FPC}") + (url ? "OpenURL(" : "OpenDocument(") + target +
                                     "){$ELSE}" + original + "{$ENDIF}");
                r.added_.insert("LCLIntf");
                done = true;
            }
        }
        if (!done) {
            r.tell(t.line, "appel " + name + " : seul un appel seul, sans paramètres, devient OpenDocument ou OpenURL "
                           "(LCLIntf) ; à faire à la main");
        }
    }

    // Uses clauses last: the calls replaced above may need a unit.
    std::vector<std::string> additions(context.formUnits.begin(), context.formUnits.end());
    // Units the form needs come first, then those the replaced calls need. mapEntries drops
    // repeats.
    additions.insert(additions.end(), r.added_.begin(), r.added_.end());
    bool first = true;
    for (const UsesClause& clause : r.clauses()) {
        if (clause.guarded || clause.conditional) {
            // A clause whose units depend on conditions of its own is left
            // as written: FPC reads the branch its conditions choose.
            bool told = false;
            for (const UsesEntry& e : clause.entries) {
                // Left as written, but its names still count as taken, so a later clause does not
                // name them again.
                r.emitted_.insert(lower(e.name));
                result.usesUnits.push_back(e.name);
                const std::optional<UnitMapping> m = mapDelphiUnit(e.name);
                if (m && !m->package.empty()) result.packages.insert(m->package);
                // Told once per clause, at the first unit that is neither the project's own nor
                // the same for FPC.
                if (clause.conditional && !told && m && m->fate != UnitFate::Same &&
                    !(context.projectUnit && context.projectUnit(e.name))) {
                    r.tell(e.line, "clause uses à directives conditionnelles, laissée telle quelle : l'unité " + e.name +
                                       " y est à adapter pour FPC si Free Pascal la lit");
                    told = true;
                }
            }
            first = false;
            continue;
        }
        // Additions go to the first clause, the interface's in a usual unit, so the whole unit
        // sees them.
        const auto mapped = r.mapEntries(clause, context.projectUnit, first ? additions : std::vector<std::string>{},
                                         [](const UsesEntry&, TextEdits&) {});
        first = false;
        // A clause that suits both compilers as written gets no conditionals.
        if (!mapped.changed) continue;
        const std::string original(std::string_view(src.text()).substr(clause.keywordEnd, clause.semicolon - clause.keywordEnd));
        if (mapped.empty) {
            // Nothing left for FPC: the whole clause is Delphi's.
            r.edits_.insert(clause.keywordBegin, "{$IFNDEF FPC}");
            // One past the ';', so that the semicolon is Delphi's as well; left outside, it would
            // stand alone for FPC.
            r.edits_.insert(clause.semicolon + 1, "{$ENDIF}");
            continue;
        }
        r.edits_.replace(clause.keywordEnd, clause.semicolon,
                         "\n  {$IFDEF FPC}" + mapped.text + "\n  {$ELSE}" + original + "\n  {$ENDIF}");
    }
    result.text = r.edits_.applyTo(src.text());
    // The uses clauses were treated last though they stand near the top, so messages are put in
    // line order; those of one line keep the order they were told in.
    std::stable_sort(result.leftByHand.begin(), result.leftByHand.end(),
                     [](const LeftByHand& a, const LeftByHand& b) { return a.line < b.line; });
    return result;
}

// FPC alone reads the result, so names are replaced outright. Resource directives come first, then
// the program's code, then the uses clauses.
UnitResult makeLazarusProgram(std::string_view dprText, const ProgramContext& context) {
    UnitResult result;
    UnitRewrite r(dprText, result);
    const PascalSource& src = r.src_;
    r.heading(false);

    for (const SourceToken& t : src.tokens()) {
        if (t.kind != TokenKind::Directive) continue;
        const std::string body = directiveBody(src.textOf(t));
        if (!startsWith(body, "R ") && !startsWith(body, "RESOURCE ")) continue;
        std::string_view arg = src.textOf(t);
        // The argument starts after the first blank; the closing mark, "*)" or "}", is then cut
        // from its end.
        arg = arg.substr(arg.find_first_of(" \t") + 1);
        arg = arg.substr(0, arg.size() - (arg.ends_with("*)") ? 2 : 1));
        while (!arg.empty() && (arg.front() == ' ' || arg.front() == '\t')) arg.remove_prefix(1);
        // {$R 'name.res' 'name.rc'}: the compiled resource is the one read.
        std::string file(arg.substr(0, arg.find_first_of(" \t")));
        if (file.size() >= 2 && file.front() == '\'') file = file.substr(1, file.size() - 2);
        // Resources in other formats, a form's for example, are left as they are.
        if (!equalsIgnoreCase(std::string_view(file).substr(file.size() >= 4 ? file.size() - 4 : 0), ".res")) continue;
        const bool own = file.starts_with("*");
        // "*" stands for the program: with the name App, "*.res" is looked up as "App.res".
        const std::string name = own ? context.programName + file.substr(1) : file;
        const std::optional<std::string> onDisk = context.resourceOnDisk ? context.resourceOnDisk(name) : std::nullopt;
        if (!onDisk) {
            // Delphi makes the project's own resource when it builds; Lazarus
            // builds without one.
            if (!own) r.tell(t.line, "ressource " + name + " introuvable : directive retirée");
            // Alone on its line, the line goes with it.
            const std::string& text = src.text();
            // The search starts before the directive, with a guard for one at offset 0. It finds
            // the start of the line, to see whether anything else stands there.
            const std::size_t lineBegin = text.rfind('\n', t.begin == 0 ? 0 : t.begin - 1);
            const std::size_t from = lineBegin == std::string::npos ? 0 : lineBegin + 1;
            const std::size_t to = src.lineEnd(t.begin);
            const bool alone = text.find_first_not_of(" \t", from) == t.begin &&
                               (t.end == to || text.find_first_not_of(" \t", t.end) == to);
            // Takes the line end too, so no blank line is left; on a last line without one, or
            // beside other text, just the directive goes.
            if (alone && to < text.size()) r.edits_.replace(from, to + 1, "");
            else r.edits_.replace(t.begin, t.end, "");
            continue;
        }
        // Without its four-character extension. A file named after the program is written with '*'
        // and the extension as on disk: "App.RES" gives "{$R *.RES}". Another is written by its
        // name on disk, since case matters there.
        const std::string stem = onDisk->substr(0, onDisk->size() - 4);
        const std::string directive =
            stem == context.programName ? "{$R *" + onDisk->substr(stem.size()) + "}" : "{$R " + *onDisk + "}";
        if (directive != src.textOf(t)) r.edits_.replace(t.begin, t.end, directive);
    }

    bool usesWindows = false;
    for (const UsesClause& clause : r.clauses()) {
        for (const UsesEntry& e : clause.entries) usesWindows = usesWindows || equalsIgnoreCase(plainUnitName(e.name), "Windows");
    }
    // The program's own code: for FPC alone, so a name the LCL has
    // otherwise is simply written so.
    for (std::size_t i = 0; i < src.code().size(); ++i) {
        const SourceToken& t = src.code()[i];
        if (t.kind != TokenKind::Identifier) continue;
        // Members are looked up just for Application; the others need no lookup, as global names
        // do not follow a dot.
        if (r.prevIs(i, '.')) {
            if (i >= 2 && src.is(src.code()[i - 2], "Application")) {
                const LostMember* lost = lostMember("Application", src.textOf(t));
                if (lost != nullptr && r.delphiStatement(i) && !lost->what.empty())
                    r.tell(t.line, "Application." + std::string(src.textOf(t)) +
                                       " : l'application de la LCL ne l'a pas ; instruction retirée pour FPC (" +
                                       std::string(lost->what) + " est perdue)");
            }
            continue;
        }
        const WindowsCall* call = findWindowsCall(src.textOf(t));
        if (call == nullptr) continue;
        // Done ahead of the usesWindows test, as in a unit: this fate does not depend on the
        // Windows unit.
        if (call->fate == CallFate::VclStatement) r.delphiStatement(i);
        if (!usesWindows) continue;
        if (call->fate == CallFate::Rename) r.edits_.replace(t.begin, t.end, std::string(call->lcl));
        if (call->fate == CallFate::NoCounterpart && i + 1 < src.code().size() && src.isSymbol(src.code()[i + 1], '('))
            r.tell(t.line, "appel Windows " + std::string(src.textOf(t)) + " : la LCL n'a pas d'équivalent, à refaire pour Linux");
    }
    bool sawUses = false;
    for (const UsesClause& clause : r.clauses()) {
        const bool first = !sawUses;
        sawUses = true;
        if (clause.conditional) {
            // Its conditions choose the units: only Interfaces goes first.
            for (const UsesEntry& e : clause.entries) result.usesUnits.push_back(e.name);
            // The trailing comma joins the clause's own first unit, which follows.
            if (first) r.edits_.insert(clause.keywordEnd, "\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces,");
            continue;
        }
        // Lower-cased units whose file the clause already names. It is filled while mapEntries
        // runs and read afterwards, to append the ones that remain.
        std::set<std::string> named;
        auto inClause = [&](const UsesEntry& e, TextEdits& edits) {
            if (!e.inString) {
                for (const auto& [unit, file] : context.namedFiles) {
                    if (!equalsIgnoreCase(unit, e.name)) continue;
                    // Offsets are counted from the end of "uses", as mapEntries counts them.
                    edits.insert(e.nameEnd - clause.keywordEnd, " in '" + file + "'");
                    named.insert(lower(unit));
                }
                return;
            }
            const SourceToken& s = *e.inString;
            const std::string_view literal = src.textOf(s);
            const std::string path(literal.substr(1, literal.size() - 2));
            // The path as written is tried first; the context's own file for that unit serves when
            // it leads nowhere.
            std::optional<std::string> onDisk = context.sourceOnDisk ? context.sourceOnDisk(path) : std::nullopt;
            for (const auto& [unit, file] : context.namedFiles) {
                // Found elsewhere when the path written leads nowhere.
                if (!onDisk && equalsIgnoreCase(unit, e.name)) onDisk = file;
                if (equalsIgnoreCase(unit, e.name)) named.insert(lower(unit));
            }
            if (!onDisk) {
                r.tell(s.line, "fichier " + path + " introuvable");
                return;
            }
            // Rewritten just when the spelling on disk differs, in case or in separators for
            // example.
            if (*onDisk != path) edits.replace(s.begin - clause.keywordEnd, s.end - clause.keywordEnd, "'" + *onDisk + "'");
        };
        const auto mapped = r.mapEntries(clause, context.projectUnit, {}, inClause);
        std::string text = mapped.empty ? std::string() : mapped.text;
        if (first) {
            for (const auto& [unit, file] : context.namedFiles) {
                // Units with a file that no entry took up are appended, once each, to the first
                // clause.
                if (named.insert(lower(unit)).second) text += ",\n  " + unit + " in '" + file + "'";
            }
            // With no entry before them, the first appended unit brings a comma too many; the next
            // step puts one after Interfaces.
            if (mapped.empty && !context.namedFiles.empty()) text = text.substr(1);
        }
        // On Unix, cthreads must come first, since the thread manager has to be in place before
        // other units start. Interfaces follows, because it brings in the LCL's widget set.
        if (first) text = "\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces" + std::string(text.empty() ? "" : ",") + text;
        r.edits_.replace(clause.keywordEnd, clause.semicolon, text);
    }
    // A program without a readable uses clause gets one after its heading, as the LCL needs
    // Interfaces in any case.
    if (!sawUses) {
        const std::size_t end = r.headingEnd();
        if (end != std::string::npos) r.edits_.insert(end, "\n\nuses\n  {$IFDEF UNIX}cthreads,{$ENDIF}\n  Interfaces;");
    }
    result.text = r.edits_.applyTo(src.text());
    return result;
}

}  // namespace porter::lazarus
