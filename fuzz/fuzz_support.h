#pragma once
// What every fuzz target checks besides the sanitizers: only the engine's own
// exceptions may leave an operation (a user sees them as a clear message), and
// a line list written out and read back is the same list.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "common/errors.h"
#include "common/line_list.h"

namespace porter::fuzz {

[[noreturn]] inline void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz property broken: %s: %s\n", what, detail.c_str());
    std::abort();
}

// Runs op; an EngineError is an acceptable outcome (returns false), anything
// else escaping is a fault.
template <typename Op>
bool guarded(Op&& op) {
    try {
        op();
        return true;
    } catch (const EngineError&) {
        return false;
    } catch (const std::exception& e) {
        fail("non-engine exception escaped", std::string(typeid(e).name()) + ": " + e.what());
    } catch (...) {
        fail("non-engine exception escaped", "not a std::exception");
    }
}

inline std::string_view asText(const unsigned char* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A list whose lines hold no line end must come back unchanged from its own
// text; a line end inside a line would become two lines on the next load.
inline void checkRoundTrip(const TStringList& list, const char* where) {
    const std::vector<std::string> lines = list.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of("\r\n") != std::string::npos) {
            fail(where, "line " + std::to_string(i) + " holds a line end");
        }
    }
    if (TStringList::split(list.text()) != lines) fail(where, "saved and loaded again, the list differs");
}

}  // namespace porter::fuzz
