#pragma once

// Included only by this layer's own sources.

#include <cstdio>
#include <cstdlib>

namespace ibclient {

// The release order, checked in builds with assertions on (no NDEBUG, as assert): a component
// made on another (a transaction on a database, a query on a transaction) counts itself in its
// owner while it lives, and the owner's destructor stops the program when any is left, rather
// than leave an attachment open or a handle used after its owner ended it. With NDEBUG nothing
// is counted and nothing checked, so a wrong order behaves as it did before the check.
#ifdef NDEBUG
inline constexpr bool checksReleaseOrder = false;
#else
inline constexpr bool checksReleaseOrder = true;
#endif

// Aborts, naming the owner and what is left of what was made on it, when `left` is not zero
// and the order is checked.
inline void requireNoneLeft(int left, const char *owner, const char *one, const char *many) noexcept
{
    if (checksReleaseOrder && left != 0) {
        std::fprintf(stderr, "ibclient: a %s was released before its %d %s\n", owner, left, left == 1 ? one : many);
        std::fflush(stderr);
        std::abort();
    }
}

} // namespace ibclient
