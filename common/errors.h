#pragma once
// The exceptions the engine raises. Every failure of a run is one of these, so a
// host can tell the engine's own errors from anything unexpected.

#include <stdexcept>
#include <string>

namespace porter {

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Access outside a line list: "List index (12) out of bounds".
class ListIndexError : public EngineError {
public:
    explicit ListIndexError(long index);
    long index() const { return index_; }

private:
    long index_;
};

// A file that cannot be read, written or listed; the message names the file.
class FileError : public EngineError {
public:
    FileError(const std::string& path, const std::string& what);
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A rewriting rule that cannot finish on its input; line is 1-based.
class RuleError : public EngineError {
public:
    RuleError(long line, const std::string& what);
    long line() const { return line_; }

private:
    long line_;
};

}  // namespace porter
