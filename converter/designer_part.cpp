/*
 * Follows class bodies through a unit with a stack of frames: the bottom frame is the outermost
 * class, those above it are records and nested types. feed() asks opensClass() at each token
 * outside parentheses whether a class header starts there, then pushes, pops or leaves the
 * designer's part. The stack, the parenthesis depth and the statement start carry over from line
 * to line, so lines must be fed in order, each once. The queries in the header describe the last
 * line fed.
 */
#include "converter/designer_part.h"

#include <array>

#include "common/text_ops.h"

namespace porter::converter {
namespace {

using pascal::Token;
using pascal::TokenKind;

// The words that end the designer's part of a class: the first section of
// another visibility, or a section of class-level variables, constants or
// types.
constexpr std::array<std::string_view, 8> kSectionsAfterTheDesigners = {"private",   "protected", "public", "strict",
                                                                        "automated", "var",       "const",  "type"};
// Types whose body a nested "end" closes.
constexpr std::array<std::string_view, 3> kBodyTypes = {"record", "object", "dispinterface"};
// Between "class" and its ancestor list.
constexpr std::array<std::string_view, 2> kClassModifiers = {"sealed", "abstract"};

bool isSymbol(const Token& t, std::string_view line, std::string_view s) {
    return t.kind == TokenKind::Symbol && t.text(line) == s;
}

template <std::size_t N>
bool isAnyWord(const Token& t, std::string_view line, const std::array<std::string_view, N>& words) {
    for (std::string_view w : words) {
        if (pascal::isWord(t, line, w)) return true;
    }
    return false;
}

// The last name of a name written with its unit scope (Vcl.Forms.TForm).
std::string_view lastName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

}  // namespace

// Judges the one name given, without regard to case or unit scope; an ancestor that itself
// descends from TForm is not recognised here.
bool isDesignerRoot(std::string_view ancestor) {
    for (std::string_view root : kDesignerRoots) {
        if (equalsIgnoreCase(lastName(ancestor), root)) return true;
    }
    return false;
}

// Zero can mean "no" because a header takes at least three tokens. For "TForm1 = class(TForm)" the
// tokens are 0 to 5 and the result is 6.
std::size_t DesignerPart::opensClass(std::string_view line, const std::vector<Token>& code, std::size_t i,
                                     Class& found) {
    if (code[i].kind != TokenKind::Identifier) return 0;
    std::size_t k = i + 1;
    if (k >= code.size() || !isSymbol(code[k], line, "=")) return 0;
    ++k;
    if (k < code.size() && pascal::isWord(code[k], line, "packed")) ++k;
    // "class" must follow the equals sign, so a "class function" inside a body opens nothing.
    if (k >= code.size() || !pascal::isWord(code[k], line, "class")) return 0;
    ++k;
    while (k < code.size() && isAnyWord(code[k], line, kClassModifiers)) ++k;
    std::string ancestor;
    if (k < code.size() && isSymbol(code[k], line, "(")) {
        ++k;
        // The first entry of the list, with its unit scope.
        while (k < code.size() && (code[k].kind == TokenKind::Identifier || isSymbol(code[k], line, "."))) {
            ancestor += code[k].text(line);
            ++k;
        }
        while (k < code.size() && !isSymbol(code[k], line, ")")) ++k;
        if (k < code.size()) ++k;
    }
    // "TX = class;" and "TX = class(Exception);" declare no body, "TXClass =
    // class of TX" is a class reference.
    if (k < code.size() && (isSymbol(code[k], line, ";") || pascal::isWord(code[k], line, "of"))) return 0;
    found.name = std::string(identifierName(code[i], line));
    found.ancestor = std::string(lastName(ancestor));
    return k;
}

void DesignerPart::feed(std::string_view line, const std::vector<Token>& code) {
    const bool before = inDesignerPart();
    const int klass = currentClass();
    changed_ = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const Token& t = code[i];
        if (t.kind == TokenKind::Symbol) {
            const std::string_view s = t.text(line);
            if (s == "(" || s == "[") ++parens_;
            if ((s == ")" || s == "]") && parens_ > 0) --parens_;
            // Only a semicolon outside parentheses starts a declaration; those between parameters
            // do not.
            statementStart_ = s == ";" && parens_ == 0;
            continue;
        }
        // Skips parameter lists, even over several lines, so the "var" in "procedure A(var B:
        // Integer);" does not end the designer's part.
        if (parens_ > 0) continue;
        Class found;
        if (const std::size_t bodyStart = opensClass(line, code, i, found); bodyStart != 0) {
            if (frames_.empty()) {
                classes_.push_back(std::move(found));
                frames_.push_back({static_cast<int>(classes_.size()) - 1});
                // Members ahead of any visibility word count as the designer's, whatever the
                // class's ancestor.
                designer_ = true;
            } else {
                frames_.push_back({-1});
            }
            changed_ = true;
            i = bodyStart - 1;  // the header is read
            statementStart_ = true;
            continue;
        }
        if (frames_.empty()) {
            statementStart_ = false;
            continue;
        }
        if (pascal::isWord(t, line, "end")) {
            // Closing a nested body leaves designer_ as the enclosing class had it.
            frames_.pop_back();
            if (frames_.empty()) designer_ = false;
            // "procedure of object" is a method type with no "end"; a frame for it would swallow
            // the class's own.
            changed_ = true;
        } else if (isAnyWord(t, line, kBodyTypes) && !(i > 0 && pascal::isWord(code[i - 1], line, "of"))) {
            frames_.push_back({-1});
            changed_ = true;
        } else if (statementStart_ && frames_.size() == 1 && isAnyWord(t, line, kSectionsAfterTheDesigners)) {
            // A second section word, such as "public" after "private", leaves nothing and is no
            // change.
            changed_ = changed_ || designer_;
            designer_ = false;
            continue;  // a section word starts the next declaration
        } else if (statementStart_ && pascal::isWord(t, line, "published")) {
            // "published" does not bring the designer's part back once another section has ended
            // it.
            continue;
        }
        statementStart_ = false;
    }
    // changed_ catches a line that ends where it began: "R: record A: Integer; end;" opens and
    // closes a frame, so it does not count as whole.
    wholeLine_ = before && !changed_ && inDesignerPart() && currentClass() == klass;
}

}  // namespace porter::converter
