// The Pascal unit rewriting, one forward pass over a unit's lines; the steps
// each line goes through, in order, are PascalPass::kSteps. The rule rows sit
// beside the step that applies them: the unit prefixes removed from uses
// clauses (kRemovedUnitPrefixes), the words that mark the sections
// (kInterfaceMarkers...), the conditionals Free Pascal skips (kFpcTests),
// what the user is told of a field use left to be done by hand
// (kUnrewrittenUses).

#include "converter/pascal_rewriter.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "common/chars.h"
#include "common/pascal_lexer.h"
#include "common/text_ops.h"
#include "converter/designer_part.h"
#include "converter/persistent_fields.h"
#include "converter/renaming.h"
#include "converter/uses_clause.h"

namespace porter::converter {
namespace {

constexpr std::string_view kDeclarationMarker = ":";
constexpr std::array<std::string_view, 2> kRemovedUnitPrefixes = {"cx", "dx"};
constexpr std::array<std::string_view, 4> kInterfaceMarkers = {"interface", "type", "function",
                                                                "procedure"};
constexpr std::array<std::string_view, 3> kInterfaceUsesClosers = {"type", "function", "procedure"};
constexpr std::array<std::string_view, 2> kImplementationMarkers = {"implementation", "begin"};
constexpr std::string_view kImplementationUsesCloser = "begin";
// Lines naming a routine are not declarations, even when they mention a field class.
constexpr std::array<std::string_view, 2> kRoutineWords = {"procedure", "function"};
constexpr std::string_view kOpenConditional = "{$IFNDEF FPC}";
constexpr std::string_view kCloseConditional = "{$ENDIF}";
// What the user is told of a use the field rewriting leaves: before, the
// name, after, and when the row has one, the units that declare the field
// followed by the end.
struct UnrewrittenUseRow {
    UnrewrittenUse::Kind kind;
    std::string_view before;
    std::string_view after;
    std::string_view end = {};
};
constexpr std::array<UnrewrittenUseRow, 5> kUnrewrittenUses = {{
    {UnrewrittenUse::Kind::AssignedField, "champ persistant « ",
     " » affecté : à reprendre à la main (FieldByName ne peut pas recevoir d'affectation)"},
    {UnrewrittenUse::Kind::PropertyAccessor, "champ persistant « ",
     " » lu ou écrit par une propriété : à reprendre à la main (FieldByName ne peut pas en être l'accesseur)"},
    {UnrewrittenUse::Kind::HiddenComponent, "composant « ",
     " » caché pour Free Pascal mais utilisé ici : à reprendre à la main"},
    {UnrewrittenUse::Kind::AmbiguousField, "champ persistant « ",
     " » déclaré sur des jeux de données différents par les unités utilisées (",
     ") : à reprendre à la main (préfixez-le du module voulu)"},
    {UnrewrittenUse::Kind::UnknownDataset, "champ persistant « ", " » de l'unité ",
     " sans jeu de données connu : à reprendre à la main (FieldByName sur son jeu de données)"},
}};

// word is in lower case; the line may be in any case.
bool beginsWith(std::string_view line, std::string_view word) {
    return line.size() >= word.size() && equalsIgnoreCase(line.substr(0, word.size()), word);
}

template <std::size_t N>
bool beginsWithAny(std::string_view line, const std::array<std::string_view, N>& words) {
    for (std::string_view w : words) {
        if (beginsWith(line, w)) return true;
    }
    return false;
}

// Conditional directives, by name in upper case.
constexpr std::array<std::string_view, 4> kConditionalOpeners = {"IF", "IFDEF", "IFNDEF", "IFOPT"};
constexpr std::array<std::string_view, 2> kConditionalBranches = {"ELSE", "ELSEIF"};
constexpr std::array<std::string_view, 2> kConditionalClosers = {"ENDIF", "IFEND"};

// How a conditional's branches stand for Free Pascal, which defines FPC.
enum class FpcTest { SkipsFirstBranch, SkipsLaterBranches, Other };
struct FpcTestRow {
    std::string_view directive;
    std::string_view argument;  // upper case, as fpcTest compares it
    FpcTest test;
};
constexpr std::array<FpcTestRow, 4> kFpcTests = {{
    {"IFNDEF", "FPC", FpcTest::SkipsFirstBranch},
    {"IF", "NOTDEFINED(FPC)", FpcTest::SkipsFirstBranch},
    {"IFDEF", "FPC", FpcTest::SkipsLaterBranches},
    {"IF", "DEFINED(FPC)", FpcTest::SkipsLaterBranches},
}};

// Follows the conditional directives of a unit line by line, the way the
// compiler reads them: what lies inside a comment or a string is text, a
// brace comment may run over several lines. It tells, for each line, whether
// Free Pascal skips it because FPC is defined (the first branch of
// {$IFNDEF FPC}, or a later branch of {$IFDEF FPC}), and whether a wrapping
// block can hold the line whole.
class ConditionalTracker {
public:
    struct LineFacts {
        // At the line's start Free Pascal is skipping the text.
        bool skippedByFpc = false;
        // The line starts and ends outside any comment, and each conditional
        // it opens it also closes: lines put before and after it pair with
        // each other. A line that opens, continues ({$ELSE}) or closes a
        // conditional begun elsewhere would change which {$ENDIF} closes what.
        bool wholeInBlock = true;
    };

    LineFacts feed(std::string_view line) {
        LineFacts facts{skipped(), comment_ == Comment::None};
        const std::size_t depth = frames_.size();
        bool reachesOut = false;  // acts on a conditional opened before the line
        std::size_t i = 0;
        while (i < line.size()) {
            if (comment_ != Comment::None) {
                const std::string_view close = comment_ == Comment::Brace ? "}" : "*)";
                const std::size_t end = line.find(close, i);
                if (end == std::string_view::npos) break;
                comment_ = Comment::None;
                i = end + close.size();
                continue;
            }
            i = line.find_first_of("'{(/", i);
            if (i == std::string_view::npos) break;
            const std::string_view rest = line.substr(i);
            if (rest[0] == '\'') {
                const std::size_t end = line.find('\'', i + 1);
                if (end == std::string_view::npos) break;
                i = end + 1;
            } else if (rest.starts_with("//")) {
                break;
            } else if (rest.starts_with("{$") || rest.starts_with("(*$")) {
                const std::string_view close = rest[0] == '{' ? "}" : "*)";
                const std::size_t start = rest[0] == '{' ? 2 : 3;
                const std::size_t end = rest.find(close, start);
                if (end == std::string_view::npos) {
                    // A directive left open runs on like a comment; its
                    // meaning is not guessed.
                    comment_ = rest[0] == '{' ? Comment::Brace : Comment::Paren;
                    reachesOut = true;
                    break;
                }
                reachesOut |= directive(rest.substr(start, end - start), depth);
                i += end + close.size();
            } else if (rest[0] == '{') {
                comment_ = Comment::Brace;
                ++i;
            } else if (rest.starts_with("(*")) {
                comment_ = Comment::Paren;
                i += 2;
            } else {
                ++i;
            }
        }
        facts.wholeInBlock = facts.wholeInBlock && comment_ == Comment::None && !reachesOut && frames_.size() == depth;
        return facts;
    }

private:
    enum class Comment { None, Brace, Paren };
    struct Frame {
        FpcTest test;
        bool laterBranch;
    };

    bool skipped() const {
        return std::any_of(frames_.begin(), frames_.end(), [](const Frame& f) {
            return f.laterBranch ? f.test == FpcTest::SkipsLaterBranches : f.test == FpcTest::SkipsFirstBranch;
        });
    }

    // The directive's text between "{$" and "}"; depth is the nesting at the
    // line's start. Returns whether it acts on a conditional opened before.
    bool directive(std::string_view text, std::size_t depth) {
        std::size_t nameEnd = 0;
        while (nameEnd < text.size() && isIdentifierChar(text[nameEnd])) ++nameEnd;
        const std::string name = upperAscii(text.substr(0, nameEnd));
        if (isAny(name, kConditionalOpeners)) {
            frames_.push_back({fpcTest(name, text.substr(nameEnd)), false});
            return false;
        }
        if (isAny(name, kConditionalBranches)) {
            if (frames_.empty()) return true;
            frames_.back().laterBranch = true;
            return frames_.size() <= depth;
        }
        if (isAny(name, kConditionalClosers)) {
            if (frames_.empty()) return true;
            frames_.pop_back();
            return frames_.size() < depth;
        }
        return false;
    }

    template <std::size_t N>
    static bool isAny(std::string_view name, const std::array<std::string_view, N>& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // What FPC's definition makes of a conditional opened by `name` (upper
    // case) with `argument`: the symbol, the first word, for {$IFDEF} and
    // {$IFNDEF}; the whole expression without blanks for {$IF}.
    static FpcTest fpcTest(std::string_view name, std::string_view argument) {
        std::string compared;
        if (name == "IF") {
            for (char c : argument) {
                if (!isSpaceOrControl(c)) compared += upperAscii(c);
            }
        } else {
            const std::size_t start = std::min(argument.find_first_not_of(" \t"), argument.size());
            argument.remove_prefix(start);
            compared = upperAscii(argument.substr(0, argument.find_first_of(" \t")));
        }
        for (const FpcTestRow& row : kFpcTests) {
            if (row.directive == name && row.argument == compared) return row.test;
        }
        return FpcTest::Other;
    }

    std::vector<Frame> frames_;
    Comment comment_ = Comment::None;
};

struct UsesClause {
    bool closed = false;  // the clause is over, or can no longer come
};

class PascalPass {
public:
    PascalPass(const RuleContext& context, Host& host, TStringList& lines, const std::string& path)
        : context_(context),
          host_(host),
          lines_(lines),
          rules_(*context.lineRules),
          references_(context.fields, path, lines) {}

    void run();

private:
    // What a step leaves to do with the current line.
    enum class Next {
        Step,  // the next step
        Line,  // nothing: the line is gone, the next line comes
        Stop,  // nothing more: the list has no line left to rewrite
    };
    using Step = Next (PascalPass::*)();

    Next dropUnwantedDeclarations();
    Next followConditionals();
    Next followClasses();
    Next followUsesClauses();
    Next markSections();
    Next wrapFieldDeclaration();
    Next rewriteFieldReferences();
    Next rename();

    // What each line of a unit goes through, in this order; then it is stored
    // back. Unwanted declarations go before any other step sees them; the
    // conditionals and the classes are followed on the line as read, before
    // a uses clause edits or removes it; a line is read as part of a uses
    // clause before it can mark a section; field declarations are wrapped as
    // the uses clauses left the line, before its references and classes are
    // rewritten.
    static constexpr std::array<Step, 8> kSteps = {
        &PascalPass::dropUnwantedDeclarations,
        &PascalPass::followConditionals,
        &PascalPass::followClasses,
        &PascalPass::followUsesClauses,
        &PascalPass::markSections,
        &PascalPass::wrapFieldDeclaration,
        &PascalPass::rewriteFieldReferences,
        &PascalPass::rename,
    };

    void editUsesClause();

    const RuleContext& context_;
    Host& host_;
    TStringList& lines_;
    const LineRules& rules_;
    FieldReferences references_;

    int li_Pos1 = -1;
    std::string ls_Ligne;
    bool lineGone_ = false;     // the current line went with its emptied uses clause
    bool earlierLine_ = false;  // a uses clause handed the iteration the line before
    bool interfaceSeen_ = false;
    bool implementationSeen_ = false;
    bool conditionalOpen_ = false;
    // Comments left open at the start of the current line, followed while a
    // uses clause can still come: "uses" inside a comment starts nothing.
    pascal::LexState lexState_ = pascal::LexState::Code;
    std::vector<pascal::Token> tokens_;
    ConditionalTracker conditionals_;
    ConditionalTracker::LineFacts lineFacts_;
    // The classes of the declarations, up to the implementation section.
    DesignerPart designer_;
    pascal::LexState classLexState_ = pascal::LexState::Code;
    std::vector<pascal::Token> classTokens_;
    std::vector<pascal::Token> classCode_;
    bool designers_ = false;  // the line lies whole in a designer's part
    // The lines of the file as read. The lines after the current one are the
    // file's own, in order, to the end of the list: the current line's number
    // in the file is told by its distance from the end.
    long readCount_ = 0;
    UsesClause interfaceUses_;
    UsesClause implementationUses_;
};

void PascalPass::run() {
    readCount_ = lines_.count();
    while (li_Pos1 < lines_.count() - 1) {
        ++li_Pos1;
        host_.processMessages();
        ls_Ligne = lines_.get(li_Pos1);
        lineGone_ = false;
        earlierLine_ = false;
        Next next = Next::Step;
        for (const Step step : kSteps) {
            next = (this->*step)();
            if (next != Next::Step) break;
        }
        if (next == Next::Stop) break;
        if (next == Next::Line) continue;
        // Most lines come out as they went in; storing only the changed ones
        // keeps ls_Ligne's buffer for the next line.
        if (ls_Ligne != lines_.get(li_Pos1)) lines_.put(li_Pos1, ls_Ligne);
    }
    // A unit that ends inside a wrapped block would not compile.
    if (conditionalOpen_) lines_.append(std::string(kCloseConditional));
}

// Deletes the run of unwanted declarations starting at the current line, in
// one range, up to the implementation section.
PascalPass::Next PascalPass::dropUnwantedDeclarations() {
    if (implementationSeen_) return Next::Step;
    int end = li_Pos1;
    while (end < lines_.count() && rules_.posUnwanted(kDeclarationMarker, lines_.get(end), true)) ++end;
    if (end == li_Pos1) return Next::Step;
    lines_.eraseRange(li_Pos1, end - li_Pos1);
    if (li_Pos1 >= lines_.count()) return Next::Stop;
    ls_Ligne = lines_.get(li_Pos1);
    return Next::Step;
}

// Only lines before the implementation are wrapped, but field references are
// rewritten only where Free Pascal compiles: the conditionals are followed
// through the whole unit.
PascalPass::Next PascalPass::followConditionals() {
    lineFacts_ = conditionals_.feed(ls_Ligne);
    return Next::Step;
}

// Where the line stands in the unit's classes, up to the implementation: in
// the designer's part of a form, data module or frame class or not.
PascalPass::Next PascalPass::followClasses() {
    designers_ = false;
    if (implementationSeen_) return Next::Step;
    pascal::lexLine(ls_Ligne, classLexState_, classTokens_);
    classCode_.clear();
    for (const pascal::Token& t : classTokens_) {
        if (!pascal::isCommentLike(t.kind)) classCode_.push_back(t);
    }
    designer_.feed(ls_Ligne, classCode_);
    designers_ = designer_.lineInDesignerPart() &&
                 references_.isDesignerClass(designer_.classes()[designer_.currentClass()]);
    return Next::Step;
}

// A uses clause is read whole on the line that starts it: removing a unit
// may take a comma from the next line, and the ";" that closes the clause is
// the first one outside comments. Its later lines then go through the other
// steps as any line does.
PascalPass::Next PascalPass::followUsesClauses() {
    const int read = li_Pos1;
    const bool interfaceListens = interfaceSeen_ && !interfaceUses_.closed;
    const bool implementationListens = implementationSeen_ && !implementationUses_.closed;
    if ((interfaceListens || implementationListens) && opensUsesClause(ls_Ligne, lexState_)) {
        // Without an interface clause, the implementation's clause is
        // followed for both sections: it closes both.
        if (interfaceListens) interfaceUses_.closed = true;
        if (implementationListens) implementationUses_.closed = true;
        editUsesClause();
    }
    if (lineGone_) return Next::Line;
    if (!interfaceUses_.closed || !implementationUses_.closed) pascal::lexLine(ls_Ligne, lexState_, tokens_);
    earlierLine_ = li_Pos1 < read;
    return Next::Step;
}

// Puts the clause's lines as removeUnits left them in place of the ones it
// read; when the "uses" line went, the iteration goes on with what follows.
void PascalPass::editUsesClause() {
    UsesClauseEdit edit = removeUnits(lines_, li_Pos1, lexState_, kRemovedUnitPrefixes);
    if (edit.spanned == 0) return;
    std::size_t next = 0;
    if (edit.keywordLineKept) {
        ls_Ligne = std::move(edit.lines.front());
        next = 1;
    }
    int at = edit.keywordLineKept ? li_Pos1 + 1 : li_Pos1;
    const int end = li_Pos1 + edit.spanned;
    for (; next < edit.lines.size(); ++next, ++at) {
        if (lines_.get(at) != edit.lines[next]) lines_.put(at, std::move(edit.lines[next]));
    }
    lines_.eraseRange(at, end - at);
    if (!edit.keywordLineKept) {
        --li_Pos1;
        lineGone_ = true;
    }
}

PascalPass::Next PascalPass::markSections() {
    const std::string_view subject = ls_Ligne;
    if (implementationSeen_ && !implementationUses_.closed) {
        implementationUses_.closed = beginsWith(subject, kImplementationUsesCloser);
    }
    if (interfaceSeen_ && !interfaceUses_.closed) {
        interfaceUses_.closed = beginsWithAny(subject, kInterfaceUsesClosers);
    }
    if (!interfaceSeen_) interfaceSeen_ = beginsWithAny(subject, kInterfaceMarkers);
    if (!implementationSeen_) implementationSeen_ = beginsWithAny(subject, kImplementationMarkers);
    return Next::Step;
}

// Runs of field declarations in the designer's part of a form, data module or
// frame class are hidden from the Lazarus compiler; the first line of another
// kind closes the run. A field that any other class or section declares is
// the code's own and stays visible. A line that the compiler skips already
// (a unit converted before, or ported by hand) gets no second block, and a
// line that a block cannot hold whole gets none either: both close an open
// run like any other line.
PascalPass::Next PascalPass::wrapFieldDeclaration() {
    bool field = !implementationSeen_ && designers_ && !earlierLine_ && rules_.isField(ls_Ligne, Revision::Current);
    for (std::string_view w : kRoutineWords) field = field && !contains(ls_Ligne, w);
    field = field && !lineFacts_.skippedByFpc && lineFacts_.wholeInBlock;
    if (field) {
        if (conditionalOpen_ || context_.switches.posIfNdefFpc) return Next::Step;
        lines_.insert(li_Pos1, std::string(kOpenConditional));
        ++li_Pos1;
        conditionalOpen_ = true;
    } else if (conditionalOpen_) {
        lines_.insert(li_Pos1, std::string(kCloseConditional));
        ++li_Pos1;
        conditionalOpen_ = false;
    }
    return Next::Step;
}

// A uses clause that lost its last line hands the iteration the line before,
// whose references have been rewritten already. A use that no call can stand
// for is left as it is, and the user is told where.
PascalPass::Next PascalPass::rewriteFieldReferences() {
    if (earlierLine_) return Next::Step;
    if (const std::optional<UnrewrittenUse> left = references_.rewrite(ls_Ligne, !lineFacts_.skippedByFpc)) {
        for (const UnrewrittenUseRow& row : kUnrewrittenUses) {
            if (row.kind != left->kind) continue;
            const long line = readCount_ - (lines_.count() - li_Pos1) + 1;
            std::string message = std::string(row.before) + left->name + std::string(row.after);
            if (!row.end.empty()) message += left->units + std::string(row.end);
            context_.leaveToUser(line, std::move(message));
        }
    }
    return Next::Step;
}

PascalPass::Next PascalPass::rename() {
    context_.renameLine(ls_Ligne);
    return Next::Step;
}

}  // namespace

void rewritePascalUnit(const RuleContext& context, Host& host, TStringList& lines, const std::string& path) {
    PascalPass(context, host, lines, path).run();
}

}  // namespace porter::converter
