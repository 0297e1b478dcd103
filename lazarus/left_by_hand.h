#pragma once
// A step the conversion to Lazarus cannot take itself: the user is told where
// (the line of the file as read, 0 for the file as a whole) and what.

#include <string>

namespace porter::lazarus {

struct LeftByHand {
    long line = 0;
    std::string message;  // French, as the log shows it after "path:line: "
    bool operator==(const LeftByHand&) const = default;
};

}  // namespace porter::lazarus
