/*
 * Builds the texts of the engine's exceptions: FileError gets its what() from formatError and also
 * keeps the path, line, column and bare message apart for its accessors.
 */
#include "errors.h"

namespace porter {

std::string formatError(std::string_view path, long line, long column, std::string_view message) {
    std::string out(path);
    if (line > 0) {
        out += ':' + std::to_string(line);
        if (column > 0) out += ':' + std::to_string(column);
    }
    out += ": ";
    out += message;
    return out;
}

ListIndexError::ListIndexError(long index)
    : EngineError("List index (" + std::to_string(index) + ") out of bounds"), index_(index) {}

FileError::FileError(const std::string& path, const std::string& message) : FileError(path, 0, message) {}

FileError::FileError(const std::string& path, long line, const std::string& message, long column)
    : EngineError(formatError(path, line, column, message)),
      path_(path),
      line_(line),
      column_(column),
      message_(message) {}

RuleError::RuleError(long line, const std::string& message) : EngineError(message), line_(line) {}

}  // namespace porter
