/*
 * Writes the failed condition and its place to stderr, then aborts the process without running
 * destructors.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace hound::detail {

void assertFailed(const char* file, int line, const char* condition, const char* message) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, condition, message);
    std::abort();
}

}  // namespace hound::detail
