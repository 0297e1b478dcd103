#include "errors.h"

namespace porter {

ListIndexError::ListIndexError(long index)
    : EngineError("List index (" + std::to_string(index) + ") out of bounds"), index_(index) {}

FileError::FileError(const std::string& path, const std::string& what)
    : EngineError(path + ": " + what), path_(path) {}

RuleError::RuleError(long line, const std::string& what)
    : EngineError(std::to_string(line) + ": " + what), line_(line) {}

}  // namespace porter
