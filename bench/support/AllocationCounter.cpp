// Replaces the global operator new of a benchmark program to count allocations.
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The counting operator new allocates with malloc and the operators delete free
// with free(), which g++ cannot see pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace hound::bench {
long long allocationCount() { return g_allocations.load(); }
}  // namespace hound::bench
