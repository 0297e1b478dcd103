/*
 * Resolves roots once when added and each queried path at the call, through the same disk, then
 * compares the results as strings.
 */
#include "common/tree_bounds.h"

#include <algorithm>

namespace porter {
namespace {

bool isUnder(const std::string& real, const std::string& root) {
    if (real == root) return true;
    // "/home/a" holds "/home/a/b", not "/home/ab"; the root directory holds all.
    const std::string prefix = root.back() == '/' ? root : root + '/';
    // A path shorter than the prefix is no match: "/home" against "/home/a/" compares unequal.
    return real.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void TreeBounds::addRoot(const std::string& path) {
    std::string real = disk_->realPath(path);
    // Dropping empty paths also lets isUnder call back() on every root.
    if (real.empty() || std::find(roots_.begin(), roots_.end(), real) != roots_.end()) return;
    roots_.push_back(std::move(real));
}

bool TreeBounds::holdsReal(const std::string& real) const {
    return std::any_of(roots_.begin(), roots_.end(), [&](const std::string& root) { return isUnder(real, root); });
}

bool TreeBounds::contains(const std::string& path) const {
    const std::string real = disk_->realPath(path);
    return !real.empty() && holdsReal(real);
}

bool TreeBounds::leadsOutside(const std::string& path) const {
    const std::string real = disk_->realPath(path);
    // With no roots, holdsReal is false, so every path that resolves leads outside.
    return !real.empty() && !holdsReal(real);
}

}  // namespace porter
