/*
 * Keeps the resolved paths of the roots and tells whether another path, once resolved, is one of
 * them or lies below one. Both public queries go through realPath and then holdsReal; a path that
 * does not resolve makes both false, so neither is the plain negation of the other.
 */
#include "common/tree_bounds.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace porter {
namespace {

// root must not be empty, because back() is called on it; addRoot keeps empty paths out.
bool isUnder(const std::string& real, const std::string& root) {
    if (real == root) return true;
    // "/home/a" holds "/home/a/b", not "/home/ab"; the root directory holds all.
    const std::string prefix = root.back() == '/' ? root : root + '/';
    return real.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string realPath(const std::string& path) {
    if (path.empty()) return {};
    // Given a null buffer, realpath allocates the result with malloc, hence the release through
    // free.
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

void TreeBounds::addRoot(const std::string& path) {
    std::string real = realPath(path);
    if (real.empty() || std::find(roots_.begin(), roots_.end(), real) != roots_.end()) return;
    roots_.push_back(std::move(real));
}

bool TreeBounds::holdsReal(const std::string& real) const {
    return std::any_of(roots_.begin(), roots_.end(), [&](const std::string& root) { return isUnder(real, root); });
}

bool TreeBounds::contains(const std::string& path) const {
    const std::string real = realPath(path);
    return !real.empty() && holdsReal(real);
}

bool TreeBounds::leadsOutside(const std::string& path) const {
    const std::string real = realPath(path);
    return !real.empty() && !holdsReal(real);
}

}  // namespace porter
