#pragma once

// Structural bugs stop the run with a message that says what the caller forgot.
// Asserts stay on in every build we ship for tests and headless runs; define
// HOUND_NO_ASSERT to compile them out.
namespace hound::detail {
// Says what failed, where, and stops the run; kept out of line, so that an assert
// costs its caller a test and a branch.
[[noreturn, gnu::cold]] void assertFailed(const char* file, int line, const char* condition, const char* message);
}  // namespace hound::detail

#ifdef HOUND_NO_ASSERT
#define HOUND_ASSERT(cond, msg) ((void)0)
#else
#define HOUND_ASSERT(cond, msg)                                                                  \
    do {                                                                                         \
        if (__builtin_expect(!(cond), 0)) ::hound::detail::assertFailed(__FILE__, __LINE__, #cond, msg); \
    } while (0)
#endif
