#pragma once
// The exceptions the engine raises. Every failure of a run is one of these, so a
// host can tell the engine's own errors from anything unexpected.
//
// A failure the user has to act on names where it happened, in one form every
// tool prints: "Form1.dfm:812:7: message", "Form1.dfm:812: message" or
// "Form1.dfm: message", the line and column being those of the file as the
// user has it on disk. FileError carries it; formatError writes it.

#include <stdexcept>
#include <string>
#include <string_view>

namespace porter {

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "path:line:column: message"; the column, then the line, left out when 0.
std::string formatError(std::string_view path, long line, long column, std::string_view message);

// Access outside a line list: "List index (12) out of bounds".
class ListIndexError : public EngineError {
public:
    explicit ListIndexError(long index);
    long index() const { return index_; }

private:
    long index_;
};

// A file that cannot be read, written, listed or rewritten, and where in it
// when that is known. line and column are 1-based, 0 when not known.
class FileError : public EngineError {
public:
    FileError(const std::string& path, const std::string& message);
    FileError(const std::string& path, long line, const std::string& message, long column = 0);

    const std::string& path() const { return path_; }
    long line() const { return line_; }
    long column() const { return column_; }
    // The message alone, without the place.
    const std::string& message() const { return message_; }

private:
    std::string path_;
    long line_;
    long column_;
    std::string message_;
};

// A rewriting rule that cannot finish on its input. A rule knows neither the
// file nor the lines it was read as, only the 1-based line of the list it was
// working on; whoever runs the rule traces that line back to the file and
// raises a FileError. what() is the message alone.
class RuleError : public EngineError {
public:
    RuleError(long line, const std::string& message);
    long line() const { return line_; }

private:
    long line_;
};

}  // namespace porter
