#pragma once
#include <cstdio>
#include <cstdlib>

// Structural bugs stop the run with a message that says what the caller forgot.
// Asserts stay on in every build we ship for tests and headless runs; define
// HOUND_NO_ASSERT to compile them out.
#ifdef HOUND_NO_ASSERT
#define HOUND_ASSERT(cond, msg) ((void)0)
#else
#define HOUND_ASSERT(cond, msg)                                                          \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, \
                         #cond, msg);                                                    \
            std::abort();                                                                \
        }                                                                                \
    } while (0)
#endif
