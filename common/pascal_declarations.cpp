#include "common/pascal_declarations.h"

#include <algorithm>

#include "common/pascal_lexer.h"
#include "common/text_ops.h"

namespace porter::pascal {
namespace {

struct CodeToken {
    TokenKind kind;
    std::string_view text;
};

// What the compiler sees of the text: its tokens, comments and directives left out.
std::vector<CodeToken> codeTokensOf(std::string_view text, Declarations::Part part) {
    std::vector<CodeToken> out;
    std::vector<Token> tokens;
    LexState state = LexState::Code;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        lexLine(line, state, tokens);
        for (const Token& token : tokens) {
            if (isCommentLike(token.kind)) continue;
            if (part == Declarations::Part::Interface && token.kind == TokenKind::Keyword &&
                equalsIgnoreCase(token.text(line), "implementation")) {
                return out;
            }
            out.push_back({token.kind, token.text(line)});
        }
        start = end + 1;
    }
    return out;
}

void sortUnique(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

bool isKeyword(const CodeToken* token, std::string_view word) {
    return token != nullptr && token->kind == TokenKind::Keyword && equalsIgnoreCase(token->text, word);
}

bool isSymbol(const CodeToken* token, std::string_view symbol) {
    return token != nullptr && token->kind == TokenKind::Symbol && token->text == symbol;
}

bool isIdentifier(const CodeToken* token) { return token != nullptr && token->kind == TokenKind::Identifier; }

bool isIdentifierWord(const CodeToken* token, std::string_view word) {
    return isIdentifier(token) && equalsIgnoreCase(token->text, word);
}

// The blocks the walk is inside: statements (begin, try, case, asm ... end) or
// the fields of a record, class, object or interface type.
enum class Block { Statements, Fields };

// The declaration section the walk is in, outside any type's fields.
enum class Section { None, Type, Const, Var };

// What an open parenthesis holds.
enum class Paren { None, Parameters, Enumeration, Other };

class Reader {
public:
    Reader(std::string_view text, Declarations::Part part) : tokens_(codeTokensOf(text, part)) {}

    void read(std::vector<std::string>& names, std::vector<std::string>& exported) {
        for (i_ = 0; i_ < tokens_.size(); ++i_) step();
        sortUnique(names_);
        sortUnique(exported_);
        names = std::move(names_);
        exported = std::move(exported_);
    }

private:
    const CodeToken* at(std::size_t i) const { return i < tokens_.size() ? &tokens_[i] : nullptr; }
    const CodeToken* prev() const { return i_ > 0 ? at(i_ - 1) : nullptr; }
    const CodeToken* next() const { return at(i_ + 1); }

    bool inDeclarations() const { return blocks_.empty() || blocks_.back() == Block::Fields; }
    bool inParameters() const { return !parens_.empty() && parens_.back() == Paren::Parameters; }

    void declare(std::string_view name) {
        if (!name.empty() && name.front() == '&') name.remove_prefix(1);
        names_.push_back(lowerAscii(name));
        if (inInterface_ && !inParameters()) exported_.push_back(names_.back());
    }

    void step() {
        const CodeToken& token = tokens_[i_];
        switch (token.kind) {
            case TokenKind::Keyword:
                keyword(token);
                break;
            case TokenKind::Symbol:
                if (token.text == "(") {
                    // A variant of a record, "0: (Extra: Byte)", holds fields.
                    const bool variant = !blocks_.empty() && blocks_.back() == Block::Fields && isSymbol(prev(), ":");
                    parens_.push_back(i_ == parametersAt_ || variant ? Paren::Parameters
                                      : isSymbol(prev(), "=")        ? Paren::Enumeration
                                                                     : Paren::Other);
                } else if (token.text == ")" && !parens_.empty()) {
                    parens_.pop_back();
                }
                break;
            case TokenKind::Identifier:
                identifier(token);
                break;
            default:
                break;
        }
    }

    void keyword(const CodeToken& token) {
        const std::string word = lowerAscii(token.text);
        if (blocks_.empty()) {
            if (word == "type") {
                section_ = Section::Type;
            } else if (word == "const" || word == "resourcestring") {
                section_ = Section::Const;
            } else if (word == "var" || word == "threadvar") {
                section_ = Section::Var;
            } else if (word != "packed" && word != "array" && word != "of" && word != "set" && word != "record" &&
                       word != "class" && word != "object" && word != "string" && word != "file") {
                // A routine header, a uses clause, begin: the section ends (the
                // words of a type leave it open).
                section_ = Section::None;
            }
        }
        if (word == "interface" && !isSymbol(prev(), "=")) {
            inInterface_ = true;
        } else if (word == "implementation") {
            // Whatever a conditional branch left open in the interface ends here.
            blocks_.clear();
            parens_.clear();
            inInterface_ = false;
        } else if (word == "initialization") {
            blocks_.assign(1, Block::Statements);
        } else if (word == "finalization") {
            if (blocks_.empty()) blocks_.push_back(Block::Statements);
        } else if (word == "begin" || word == "asm" || word == "try") {
            blocks_.push_back(Block::Statements);
        } else if (word == "case") {
            // The variant part of a record ends with the record's own end.
            if (!inDeclarations()) blocks_.push_back(Block::Statements);
        } else if (word == "end") {
            if (!blocks_.empty()) blocks_.pop_back();
        } else if (word == "record") {
            blocks_.push_back(Block::Fields);
        } else if (word == "class") {
            if (opensClassBody()) blocks_.push_back(Block::Fields);
        } else if (word == "object") {
            if (isSymbol(prev(), "=") || isKeyword(prev(), "packed")) blocks_.push_back(Block::Fields);
        } else if (word == "interface" || word == "dispinterface") {
            // A type's interface, not the unit's section; "IFoo = interface;" is
            // declared later in full.
            if (isSymbol(prev(), "=") && !isSymbol(next(), ";")) blocks_.push_back(Block::Fields);
        } else if (word == "procedure" || word == "function" || word == "constructor" || word == "destructor" ||
                   word == "property") {
            routineName();
        } else if (word == "unit" || word == "program" || word == "library") {
            for (std::size_t j = i_ + 1; isIdentifier(at(j)); j += 2) {
                declare(at(j)->text);
                if (!isSymbol(at(j + 1), ".")) break;
            }
        }
    }

    // "= class" opens a body unless it is "class of", a forward declaration
    // ("class;") or a class with no members of its own ("class(TBase);").
    bool opensClassBody() const {
        if (!isSymbol(prev(), "=") && !isKeyword(prev(), "packed")) return false;
        std::size_t j = i_ + 1;
        while (isIdentifierWord(at(j), "sealed") || isIdentifierWord(at(j), "abstract")) ++j;
        if (isKeyword(at(j), "of")) return false;
        if (isSymbol(at(j), "(")) {
            int depth = 0;
            for (; at(j) != nullptr; ++j) {
                if (isSymbol(at(j), "(")) ++depth;
                if (isSymbol(at(j), ")") && --depth == 0) break;
            }
            ++j;
        }
        return !isSymbol(at(j), ";");
    }

    // The routine's or property's name, its class prefix included
    // ("TForm1.DataKeyDown"); a parenthesis right after opens its parameters.
    void routineName() {
        std::size_t j = i_ + 1;
        while (isIdentifier(at(j))) {
            declare(at(j)->text);
            if (!isSymbol(at(j + 1), ".")) {
                ++j;
                break;
            }
            j += 2;
        }
        if (isSymbol(at(j), "(")) parametersAt_ = j;
    }

    void identifier(const CodeToken& token) {
        const CodeToken* after = next();
        const bool colon = isSymbol(after, ":");
        const bool comma = isSymbol(after, ",");
        if (isIdentifierWord(&token, "operator") && isKeyword(prev(), "class")) {
            routineName();
            return;
        }
        if (inParameters()) {
            if (colon || comma) declare(token.text);
            return;
        }
        if (inDeclarations()) {
            // "A, B: T" in a var, const or field list; "T = ..." in a type or
            // const section; the values of an enumeration, "= (a, b, c)". What
            // other parentheses hold (an ancestor, a record constant) is used.
            const Paren paren = parens_.empty() ? Paren::None : parens_.back();
            const bool fields = !blocks_.empty();
            if (paren == Paren::None) {
                if ((fields || section_ == Section::Var || section_ == Section::Const) && (colon || comma)) {
                    declare(token.text);
                } else if (!fields && (section_ == Section::Type || section_ == Section::Const) &&
                           isSymbol(after, "=")) {
                    declare(token.text);
                }
            } else if (paren == Paren::Enumeration && (comma || isSymbol(after, ")"))) {
                declare(token.text);
            }
            return;
        }
        // The statements that declare: "var X: T", "var X := ...", "const C =",
        // "for var I :=", "on E: Exception do".
        const CodeToken* before = prev();
        if ((isKeyword(before, "var") || isKeyword(before, "const")) &&
            (colon || comma || isSymbol(after, ":=") || isSymbol(after, "="))) {
            declare(token.text);
        } else if (isIdentifierWord(before, "on") && colon) {
            declare(token.text);
        }
    }

    std::vector<CodeToken> tokens_;
    std::size_t i_ = 0;
    std::vector<Block> blocks_;
    std::vector<Paren> parens_;
    Section section_ = Section::None;
    std::size_t parametersAt_ = static_cast<std::size_t>(-1);
    bool inInterface_ = false;  // the unit's interface section
    std::vector<std::string> names_;
    std::vector<std::string> exported_;
};

bool holds(const std::vector<std::string>& names, std::string_view name) {
    if (!name.empty() && name.front() == '&') name.remove_prefix(1);
    return std::binary_search(names.begin(), names.end(), lowerAscii(name));
}

}  // namespace

Declarations::Declarations(std::string_view text, Part part) { Reader(text, part).read(names_, exported_); }

bool Declarations::declares(std::string_view name) const { return holds(names_, name); }

bool Declarations::exports(std::string_view name) const { return holds(exported_, name); }

void Declarations::addExportsOf(const Declarations& unit) {
    exported_.insert(exported_.end(), unit.exported_.begin(), unit.exported_.end());
    sortUnique(exported_);
}

}  // namespace porter::pascal
