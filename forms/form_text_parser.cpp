/*
 * Turns the text of a form into the flat Form model in one forward pass, or only checks it,
 * throwing a FormError at the first fault. The root header puts the first entry on the stack
 * open_; step() then works on the innermost entry until the stack is empty. A list or collection
 * is only opened by value(), which returns its index at once, so its owner refers to it before
 * later steps fill it. Nesting therefore uses heap, not call stack. With build_ false the same
 * grammar and limit checks run, but no model is filled and indices are meaningless zeros.
 */
#include "forms/form_text_parser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/chars.h"
#include "forms/delphi_float.h"

namespace porter::forms {
namespace {

constexpr std::size_t kMaxShortString = 255;  // names and identifiers are short strings in a binary form
constexpr std::uint32_t kMaxCharCode = 0x10FFFF;

// Gives -1 for a character that is no hexadecimal digit, including the '\0' that peek() returns at
// the end of the text, so digit loops stop there by themselves.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Only `word` is folded to lower case, and only its ASCII letters, so `keyword` must be passed in
// lower case.
bool sameWord(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != keyword[i]) return false;
    }
    return true;
}

bool isHeaderKeyword(std::string_view word) {
    return sameWord(word, "object") || sameWord(word, "inherited") || sameWord(word, "inline");
}

// Properties and Children are two stages of one component block: it starts as Properties and turns
// into Children at its first child, after which no property is accepted.
enum class Level { Properties, Children, List, Collection, Item };

// An open block, list, collection or item, and the line that opened it.
struct Open {
    Level level;
    // The array it points into depends on the level: components for Properties and Children,
    // values for List and Collection, items for Item.
    Index index;
    long line;
};

// Both are 1-based, and the column counts bytes, not characters.
struct Place {
    long line;
    long column;
};

class Parser {
public:
    // The parser keeps a view of the text and a reference to the file name, so both must outlive
    // it.
    Parser(std::string_view text, const std::string& file, bool build) : s_(text), file_(file), build_(build) {}

    Form parse() {
        if (build_) reserve();
        if (s_.starts_with("\xEF\xBB\xBF")) p_ = 3;  // a UTF-8 byte-order mark
        skipBlanks();
        const Place at = here();
        const std::string_view word = peekWord();
        if (!isHeaderKeyword(word)) fail(at, "« object », « inherited » ou « inline » attendu");
        p_ += word.size();
        header(word, at);
        while (!open_.empty()) step();
        // form_ is a member, so without the move the whole model would be copied. Reading stops
        // when the root block closes, and what follows its "end" is not looked at.
        return std::move(form_);
    }

private:
    // A form holds about one value per line ("A=1" and a line end at the
    // least). Growing the values by doubling moves each of them again and
    // again into fresh memory, which on a form of a million lines costs a
    // fifth of the parsing; room reserved and never used is never touched.
    void reserve() {
        const auto lines = static_cast<std::size_t>(std::count(s_.begin(), s_.end(), '\n'));
        // The quarter of the size bounds the reserve for a text made mostly of line ends: 4,000
        // bare line feeds reserve 1,001 values, not 4,001.
        form_.values.reserve(std::min(lines, s_.size() / 4) + 1);
    }

    // ------------------------------------------------------------ scanning

    Place here() const { return {line_, static_cast<long>(p_ - lineStart_) + 1}; }

    [[noreturn]] void fail(Place at, const std::string& message) const {
        throw FormError::atText(file_, at.line, at.column, message);
    }
    [[noreturn]] void fail(const std::string& message) const { fail(here(), message); }

    bool atEnd() const { return p_ >= s_.size(); }
    // '\0' stands both for the end of the text and for a real zero byte; code that must tell them
    // apart asks atEnd().
    char peek() const { return atEnd() ? '\0' : s_[p_]; }

    // Line ends and every other control character or blank separate tokens.
    void skipBlanks() {
        while (p_ < s_.size()) {
            const char c = s_[p_];
            if (c == '\n' || c == '\r') {
                ++p_;
                // CR LF counts as one line end, and so does a CR or an LF alone.
                if (c == '\r' && p_ < s_.size() && s_[p_] == '\n') ++p_;
                ++line_;
                // This is the only place where a line end is consumed: quoted strings refuse them
                // and the other tokens stop before them. The line and column in messages rely on
                // that.
                lineStart_ = p_;
            } else if (c != '\0' && static_cast<unsigned char>(c) <= ' ') {
                ++p_;
            } else {
                return;
            }
        }
    }

    // Looks without moving; a caller that accepts the word must advance p_ by its size. Empty
    // means that no identifier starts here.
    std::string_view peekWord() const {
        if (!isIdentifierStart(peek())) return {};
        std::size_t e = p_ + 1;
        while (e < s_.size() && isIdentifierChar(s_[e])) ++e;
        return s_.substr(p_, e - p_);
    }

    std::string_view word(const char* expected) {
        const std::string_view w = peekWord();
        if (w.empty()) unexpected(expected);
        p_ += w.size();
        return w;
    }

    // "X attendu", naming what stands there instead.
    [[noreturn]] void unexpected(const std::string& expected) const {
        // Must come before the zero byte test below, since peek() gives '\0' in both cases.
        if (atEnd()) fail(expected + ", fin du texte trouvée");
        const char c = peek();
        if (c == '\0') fail(expected + ", octet nul trouvé");
        if (c == '\r' || c == '\n') fail(expected + ", fin de ligne trouvée");
        const auto b = static_cast<unsigned char>(c);
        // Such a byte is shown by its number, as it may not be printable or valid text alone in a
        // message.
        if (b < ' ' || b >= 0x80) fail(expected + ", octet " + std::to_string(b) + " trouvé");
        constexpr std::size_t kShown = 40;
        const std::string_view w = peekWord();
        const std::string shown =
            w.empty() ? std::string(1, c) : std::string(w.substr(0, kShown)) + (w.size() > kShown ? "…" : "");
        fail(expected + ", « " + shown + " » trouvé");
    }

    void expect(char c, const char* expected) {
        skipBlanks();
        if (peek() != c) unexpected(expected);
        ++p_;
    }

    // The limit is checked in both modes, but the copy is made only when building; a checking run
    // gets an empty string.
    std::string shortName(std::string_view name, Place at, const char* what) const {
        if (name.size() > kMaxShortString) fail(at, std::string(what) + " de plus de 255 caractères");
        return build_ ? std::string(name) : std::string();
    }

    // ------------------------------------------------------------ model

    Index add(Value v) { return build_ ? form_.addValue(std::move(v)) : 0; }
    // The 0 given when only checking is never used as an index, because every access to the form's
    // arrays is under build_.
    Index addInteger(std::int64_t n) { return build_ ? form_.addInteger(n) : 0; }

    // The owner is a component or a collection item, as property() is called only at the levels
    // Properties and Item.
    void attach(const Open& owner, std::string name, Index value) {
        if (!build_) return;
        if (owner.level == Level::Item) {
            form_.items[owner.index].properties.push_back({std::move(name), value});
        } else {
            form_.components[owner.index].properties.push_back({std::move(name), value});
        }
    }

    // ------------------------------------------------------------ structure

    // A header whose keyword has been read: "[name:] class [n]".
    void header(std::string_view keyword, Place at) {
        skipBlanks();
        const Place firstAt = here();
        const std::string_view first = word("nom de composant attendu");
        std::string_view name;
        std::string_view className = first;
        Place classAt = firstAt;
        skipBlanks();
        // Only the colon tells whether the first word was a name: "Button1: TButton" has a name
        // and a class, while "TMenuItem" alone is a class, and the name stays empty.
        if (peek() == ':') {
            ++p_;
            skipBlanks();
            classAt = here();
            name = first;
            className = word("nom de classe attendu après « : »");
        }
        std::uint8_t flags = 0;
        if (sameWord(keyword, "inherited")) flags |= kFlagInherited;
        if (sameWord(keyword, "inline")) flags |= kFlagInline;
        std::optional<Index> childPos;
        skipBlanks();
        if (peek() == '[') {
            ++p_;
            skipBlanks();
            childPos = integer("position entière attendue après « [ »").second;
            expect(']', "« ] » attendu");
            flags |= kFlagChildPos;
        }
        Component c;
        c.name = shortName(name, firstAt, "nom de composant");
        c.className = shortName(className, classAt, "nom de classe");
        // For example "inherited Button1: TButton [2]" has flags 1 | 2 = 3 and so the prefix 0xF3;
        // a plain "object" without a position has none and keeps 0.
        c.prefix = flags == 0 ? 0 : static_cast<std::uint8_t>(kPrefixMark | flags);
        // A class name of 240 bytes or more begins with a length byte that a
        // reader takes for a header's prefix: the stream then needs the prefix
        // even with no flag in it.
        if (c.prefix == 0 && c.className.size() >= kPrefixMark) c.prefix = kPrefixMark;
        c.childPos = childPos;
        Index index = 0;
        if (build_) {
            form_.components.push_back(std::move(c));
            index = static_cast<Index>(form_.components.size() - 1);
            // The innermost open entry is the parent here, because the new component is pushed
            // only below. The root finds the stack empty and has no parent.
            if (!open_.empty()) form_.components[open_.back().index].children.push_back(index);
        }
        open_.push_back({Level::Properties, index, at.line});
    }

    // "Name = value", the name already read; the name may be a dotted path,
    // blanks allowed around its dots.
    void property(std::string_view first, Place at) {
        std::string name = build_ ? std::string(first) : std::string();
        // Counted apart from `name`, which stays empty when only checking. The dots count too:
        // "Font . Name" is stored as "Font.Name", 9 characters.
        std::size_t length = first.size();
        for (;;) {
            skipBlanks();
            if (peek() != '.') break;
            ++p_;
            skipBlanks();
            const std::string_view part = word("nom attendu après « . »");
            length += 1 + part.size();
            if (build_) {
                name += '.';
                name += part;
            }
        }
        if (length > kMaxShortString) fail(at, "nom de propriété de plus de 255 caractères");
        expect('=', "« = » attendu après le nom de propriété");
        // Copied before value() runs: a "(" or "<" pushes a new entry, after which open_.back()
        // would be the value and not its owner.
        const Open owner = open_.back();
        const Index v = value();
        // A list or collection is still empty at this point; attaching its index is enough, as
        // later steps add to the same entry of values.
        attach(owner, std::move(name), v);
    }

    std::string describe(const Open& o) const {
        switch (o.level) {
            case Level::Properties:
            case Level::Children: return "le bloc ouvert ligne " + std::to_string(o.line) + " n'a pas de « end »";
            case Level::List: return "la liste ouverte ligne " + std::to_string(o.line) + " n'a pas de « ) »";
            case Level::Collection:
                return "la collection ouverte ligne " + std::to_string(o.line) + " n'a pas de « > »";
            case Level::Item: return "l'élément ouvert ligne " + std::to_string(o.line) + " n'a pas de « end »";
        }
        return {};
    }

    // One token's worth of the innermost open level.
    void step() {
        skipBlanks();
        // A copy, not a reference, since the branches below push to and pop from open_.
        const Open top = open_.back();
        if (atEnd()) fail("fin du texte : " + describe(top));
        const Place at = here();
        switch (top.level) {
            case Level::Properties:
            case Level::Children: {
                const std::string_view w = peekWord();
                if (w.empty()) {
                    unexpected(top.level == Level::Properties ? "nom de propriété, « object » ou « end » attendu"
                                                              : "« object » ou « end » attendu");
                }
                p_ += w.size();
                if (sameWord(w, "end")) {
                    open_.pop_back();
                } else if (isHeaderKeyword(w)) {
                    // Must be set before header() pushes the child, while open_.back() is still
                    // the parent. From then on a property in the parent is refused.
                    open_.back().level = Level::Children;
                    header(w, at);
                } else if (top.level == Level::Properties) {
                    property(w, at);
                } else {
                    fail(at, "propriété après les composants enfants : « object » ou « end » attendu");
                }
                return;
            }
            case Level::Item: {
                const std::string_view w = peekWord();
                if (w.empty()) unexpected("nom de propriété ou « end » attendu");
                p_ += w.size();
                if (sameWord(w, "end")) {
                    open_.pop_back();
                } else {
                    // An item holds no components, so any word but "end" is a property name here,
                    // even "object".
                    property(w, at);
                }
                return;
            }
            case Level::List: {
                if (peek() == ')') {
                    ++p_;
                    open_.pop_back();
                    return;
                }
                // An element that is itself a list or collection is opened by this call and
                // recorded below as an element; the next steps work inside it until it closes.
                const Index v = value();
                // The binary stream ends a list at its first vaNull.
                if (lastWasNull_) fail(at, "Null ne peut pas être un élément de liste");
                // The list is looked up by index after value() has run, because adding the element
                // may have moved the values array.
                if (build_) form_.values[top.index].items.push_back(v);
                return;
            }
            case Level::Collection: {
                if (peek() == '>') {
                    ++p_;
                    open_.pop_back();
                    return;
                }
                if (!sameWord(peekWord(), "item")) unexpected("« item » ou « > » attendu");
                // The length of "item", which the comparison above has just matched in full.
                p_ += 4;
                collectionItem(top.index, at);
                return;
            }
        }
    }

    // "item" read: an optional order "[n]", then the item's properties.
    void collectionItem(Index collection, Place at) {
        CollectionItem item;
        skipBlanks();
        if (peek() == '[') {
            ++p_;
            skipBlanks();
            const Place orderAt = here();
            const auto [n, index] = integer("ordre entier attendu après « [ »");
            // A binary form reads an order as an integer of at most 32 bits.
            if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) {
                fail(orderAt, "ordre d'élément hors limites");
            }
            item.order = index;
            expect(']', "« ] » attendu");
        }
        Index index = 0;
        if (build_) {
            form_.items.push_back(std::move(item));
            index = static_cast<Index>(form_.items.size() - 1);
            // Linked while still empty; property() later adds to the item through the index pushed
            // on open_.
            form_.values[collection].items.push_back(index);
        }
        open_.push_back({Level::Item, index, at.line});
    }

    // ------------------------------------------------------------ values

    Index value() {
        // Cleared for each value, so that it tells step() about the latest one only. A flag is
        // needed because a checking run has no stored value whose type could be read.
        lastWasNull_ = false;
        skipBlanks();
        const Place at = here();
        const char c = peek();
        if (isDigit(c) || c == '-' || c == '$') return number();
        if (c == '\'' || c == '#') return string();
        if (isIdentifierStart(c)) return identifier();
        switch (c) {
            case '[': return set();
            case '{': return binary(at);
            case '(':
            case '<': {
                // Only the opening sign is consumed here; step() reads the contents and the
                // closing sign.
                ++p_;
                Value v;
                v.type = c == '(' ? ValueType::List : ValueType::Collection;
                const Index index = add(std::move(v));
                open_.push_back({c == '(' ? Level::List : Level::Collection, index, at.line});
                return index;
            }
            // unexpected() does not return, so the function needs no value after the switch.
            default: unexpected("valeur attendue");
        }
    }

    // A decimal or hexadecimal integer token: its value and, when building,
    // its index in the model (the smallest integer type that holds it).
    std::pair<std::int64_t, Index> integer(const char* expected) {
        const Place at = here();
        if (!isDigit(peek()) && peek() != '-' && peek() != '$') unexpected(expected);
        const std::int64_t n = integerToken(at);
        // Refuses "[1.5]" and "[1e3]", where integerToken() would stop after the 1. In "$1E" the E
        // has already been read as a digit, giving 30.
        if (isFloatTail()) fail(at, expected);
        return {n, addInteger(n)};
    }

    bool isFloatTail() const {
        const char c = peek();
        return c == '.' || c == 'e' || c == 'E';
    }

    std::int64_t integerToken(Place at) {
        if (peek() == '$') {
            ++p_;
            std::uint64_t n = 0;
            std::size_t digits = 0;
            for (; hexValue(peek()) >= 0; ++p_, ++digits) {
                // Sixteen digits fill the 64 bits; a seventeenth would shift the top ones out.
                // Leading zeros count as digits.
                if (digits == 16) fail(at, "entier hexadécimal hors limites");
                n = (n << 4) | static_cast<std::uint64_t>(hexValue(peek()));
            }
            if (digits == 0) unexpected("chiffre hexadécimal attendu après « $ »");
            // As Delphi reads it: $FFFFFFFFFFFFFFFF is -1.
            return static_cast<std::int64_t>(n);
        }
        const bool negative = peek() == '-';
        if (negative) {
            ++p_;
            if (!isDigit(peek())) unexpected("chiffre attendu après « - »");
        }
        std::uint64_t n = 0;
        // A negative number may reach 2^63, one more than a positive one, so that the smallest
        // 64-bit integer can be read.
        const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
        bool overflow = false;
        for (; isDigit(peek()); ++p_) {
            const auto d = static_cast<std::uint64_t>(peek() - '0');
            // Tests before multiplying, so n never wraps. With the limit 9223372036854775807 and n
            // = 922337203685477580, a last digit 7 gives a bound equal to n and passes; 8 gives a
            // bound one lower and is refused.
            if (n > (limit - d) / 10) overflow = true;
            if (!overflow) n = n * 10 + d;
        }
        if (overflow) fail(at, "entier hors limites");
        // Negated while unsigned: for 2^63 the result is again 2^63, which converts to the
        // smallest integer, whereas negating the signed value would overflow.
        return negative ? static_cast<std::int64_t>(0 - n) : static_cast<std::int64_t>(n);
    }

    // Digits, an optional fraction and exponent: an integer, or a float whose
    // type a suffix letter chooses (s single, c currency, d date; else extended).
    Index number() {
        const Place at = here();
        const std::size_t start = p_;
        if (peek() == '$') return addInteger(integerToken(at));
        const std::int64_t n = integerToken(at);
        bool isFloat = false;
        if (peek() == '.') {
            isFloat = true;
            ++p_;
            while (isDigit(peek())) ++p_;
        }
        if (peek() == 'e' || peek() == 'E') {
            isFloat = true;
            ++p_;
            if (peek() == '+' || peek() == '-') ++p_;
            if (!isDigit(peek()))
                fail(at, "nombre réel mal formé : « " + std::string(s_.substr(start, p_ - start)) + " »");
            while (isDigit(peek())) ++p_;
        }
        // Taken before the suffix is read, so that parseDecimal() gets the sign, digits and
        // exponent only.
        const std::string_view digits = s_.substr(start, p_ - start);
        char suffix = 0;
        switch (peek()) {
            case 's': case 'S': case 'c': case 'C': case 'd': case 'D':
                // Setting bit 0x20 turns an ASCII capital into its small letter. The suffix alone
                // makes a float: "5s" is a Single, not an integer.
                suffix = static_cast<char>(peek() | 0x20);
                ++p_;
                isFloat = true;
                break;
            default: break;
        }
        if (!isFloat) return addInteger(n);
        const std::optional<long double> x = parseDecimal(digits);
        if (!x) fail(at, "nombre réel mal formé : « " + std::string(digits) + " »");
        // No text stands for an infinity: one read here could not be written back.
        if (std::isinf(*x) || (suffix == 's' && std::isinf(static_cast<float>(*x))) ||
            (suffix == 'd' && std::isinf(static_cast<double>(*x)))) {
            fail(at, "nombre réel hors limites : « " + std::string(digits) + " »");
        }
        // A currency goes on even when only checking, because its range is tested in the switch
        // below; the other types have no check left.
        if (!build_ && suffix != 'c') return 0;
        Value v;
        switch (suffix) {
            case 's':
                v.type = ValueType::Single;
                // Going through an unsigned 32-bit number leaves the upper half of `number` zero,
                // also for negative floats: -1 is stored as 0xBF800000, a positive integer.
                v.number = std::bit_cast<std::uint32_t>(static_cast<float>(*x));
                break;
            case 'd':
                v.type = ValueType::Date;
                v.number = std::bit_cast<std::int64_t>(static_cast<double>(*x));
                break;
            case 'c': {
                // The text holds the stored integer, the amount times 10,000.
                const long double r = std::nearbyint(*x);
                // The upper bound is excluded because 2^63 does not fit the integer type and
                // converting it would be undefined. Written as a negation, the test also refuses a
                // NaN.
                if (!(r >= -0x1p63L && r < 0x1p63L)) fail(at, "monnaie hors limites");
                v.type = ValueType::Currency;
                v.number = static_cast<std::int64_t>(r);
                break;
            }
            default:
                v.type = ValueType::Extended;
                v.bytes = longDoubleToExtended(*x);
                break;
        }
        return add(std::move(v));
    }

    // Quoted pieces ('' for a quote) and #nnn characters, written one against
    // the other, and such runs joined by "+" across blanks and lines.
    Index string() {
        std::string narrow;
        std::u16string wide;
        bool isWide = false;
        auto append = [&](std::uint32_t c) {
            if (!build_) return;
            // The first character above 255 makes the whole string wide; the bytes gathered so far
            // are widened one by one, and it stays wide. 'A'#233 remains narrow, while 'A'#8364
            // becomes the units 0041 20AC.
            if (!isWide && c > 255) {
                isWide = true;
                for (char b : narrow) wide += static_cast<char16_t>(static_cast<unsigned char>(b));
            }
            if (!isWide) {
                narrow += static_cast<char>(c);
            } else if (c > 0xFFFF) {
                // Splits a code beyond 16 bits into a surrogate pair: #128512 is 0x1F600, less
                // 0x10000 leaves 0xF600, which gives D83D and DE00.
                c -= 0x10000;
                wide += static_cast<char16_t>(0xD800 + (c >> 10));
                wide += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            } else {
                wide += static_cast<char16_t>(c);
            }
        };
        for (;;) {
            while (peek() == '\'' || peek() == '#') {
                const Place at = here();
                if (peek() == '#') {
                    ++p_;
                    std::uint32_t code = 0;
                    for (; isDigit(peek()); ++p_) {
                        code = code * 10 + static_cast<std::uint32_t>(peek() - '0');
                        // Tested at each digit, so `code` stays far below the 32-bit limit however
                        // many digits follow.
                        if (code > kMaxCharCode) fail(at, "code de caractère trop grand");
                    }
                    append(code);
                    continue;
                }
                ++p_;
                for (;;) {
                    // A quoted piece must close on its own line; a longer string continues on the
                    // next one with "+".
                    if (atEnd() || peek() == '\n' || peek() == '\r') fail(at, "chaîne non terminée");
                    if (peek() == '\'') {
                        ++p_;
                        // A quote followed by another stands for one quote, which is appended
                        // below; any other follower means the piece has ended. 'it''s' gives it's.
                        if (peek() != '\'') break;
                    }
                    append(static_cast<unsigned char>(peek()));
                    ++p_;
                }
            }
            skipBlanks();
            // Without "+" the string ends here, so in a list 'a' 'b' with a blank between are two
            // elements. The blanks already skipped need not be given back, as none has a meaning
            // between tokens.
            if (peek() != '+') break;
            ++p_;
            skipBlanks();
            if (peek() != '\'' && peek() != '#') unexpected("chaîne attendue après « + »");
        }
        if (!build_) return 0;
        Value v;
        if (isWide) {
            v.type = ValueType::WString;
            v.bytes.reserve(2 * wide.size());
            for (char16_t u : wide) {
                // Low byte first, the order Value keeps for a WString: 20AC becomes AC 20.
                v.bytes += static_cast<char>(u & 0xFF);
                v.bytes += static_cast<char>(u >> 8);
            }
        } else {
            // The length decides the type: 255 bytes still make a String, 256 an LString.
            v.type = narrow.size() <= kMaxShortString ? ValueType::String : ValueType::LString;
            v.bytes = std::move(narrow);
        }
        return add(std::move(v));
    }

    // An identifier, dotted without blanks ("Form1.Button1"); True, False,
    // nil and Null in any case are those values.
    Index identifier() {
        const Place at = here();
        const std::size_t start = p_;
        word("identificateur attendu");
        // A blank ends the identifier here, unlike in a property name, where blanks may surround
        // the dots.
        while (peek() == '.') {
            ++p_;
            word("identificateur attendu après « . »");
        }
        const std::string_view text = s_.substr(start, p_ - start);
        Value v;
        // The whole dotted text is compared, so "True.X" is an identifier and not the value True.
        if (sameWord(text, "true")) {
            v.type = ValueType::True;
        } else if (sameWord(text, "false")) {
            v.type = ValueType::False;
        } else if (sameWord(text, "nil")) {
            v.type = ValueType::Nil;
        } else if (sameWord(text, "null")) {
            v.type = ValueType::Null;
            lastWasNull_ = true;
        } else {
            v.type = ValueType::Ident;
            v.bytes = shortName(text, at, "identificateur");
        }
        return add(std::move(v));
    }

    // "[a, b]": identifiers, or numbers for a set of integers.
    Index set() {
        ++p_;
        Value v;
        v.type = ValueType::Set;
        // The set is added before its elements, which keeps parents before children in the array.
        // It cannot nest, so it is read to its end here without an entry on open_.
        const Index index = add(std::move(v));
        skipBlanks();
        if (peek() == ']') {
            ++p_;
            return index;
        }
        for (;;) {
            skipBlanks();
            const Place at = here();
            std::size_t e = p_;
            if (isIdentifierStart(peek())) {
                while (e < s_.size() && isIdentifierChar(s_[e])) ++e;
            } else if (isDigit(peek())) {
                while (e < s_.size() && isDigit(s_[e])) ++e;
            } else {
                unexpected("élément d'ensemble attendu");
            }
            Value element;
            // Numbers are kept as text too: "[1, 3]" holds the names "1" and "3". Words such as
            // True or nil have no special meaning inside a set.
            element.type = ValueType::Ident;
            element.bytes = shortName(s_.substr(p_, e - p_), at, "élément d'ensemble");
            p_ = e;
            const Index ei = add(std::move(element));
            // Reached through the index because the add() above may have moved the array.
            if (build_) form_.values[index].items.push_back(ei);
            skipBlanks();
            if (peek() == ']') {
                ++p_;
                return index;
            }
            if (peek() != ',') unexpected("« , » ou « ] » attendu");
            // A comma must be followed by an element: "[a,]" is refused on the next turn of the
            // loop.
            ++p_;
        }
    }

    // "{...}": pairs of hexadecimal digits, blanks and lines between pairs.
    Index binary(Place opened) {
        ++p_;
        std::string data;
        for (;;) {
            skipBlanks();
            if (peek() == '}') {
                ++p_;
                break;
            }
            if (atEnd())
                fail("fin du texte : les données ouvertes ligne " + std::to_string(opened.line) +
                     " n'ont pas de « } »");
            const int high = hexValue(peek());
            if (high < 0) unexpected("chiffre hexadécimal ou « } » attendu");
            ++p_;
            // No blanks are skipped between the two digits, so "0A 1F" is two bytes but "0 A" is
            // an error.
            const int low = hexValue(peek());
            if (low < 0) unexpected("second chiffre hexadécimal de l'octet attendu");
            ++p_;
            // For example "4D" gives 4 * 16 + 13 = 77.
            if (build_) data += static_cast<char>(high * 16 + low);
        }
        Value v;
        v.type = ValueType::Binary;
        v.bytes = std::move(data);
        return add(std::move(v));
    }

    std::string_view s_;
    const std::string& file_;
    bool build_;
    bool lastWasNull_ = false;  // the value just read is Null
    std::size_t p_ = 0;
    long line_ = 1;
    // Offset in the text of the first byte of the current line; columns are measured from it.
    std::size_t lineStart_ = 0;
    Form form_;
    std::vector<Open> open_;
};

}  // namespace

// The first fault leaves as a FormError and the partly built form is discarded.
Form parseFormText(std::string_view text, const std::string& file) { return Parser(text, file, true).parse(); }

// Returns the first fault as a value, or nothing when the text parses. Only FormError is caught;
// another exception, such as a failed allocation, passes through to the caller.
std::optional<FormError> findFormTextError(std::string_view text, const std::string& file) {
    try {
        Parser(text, file, false).parse();
        return std::nullopt;
    } catch (const FormError& e) {
        return e;
    }
}

}  // namespace porter::forms
