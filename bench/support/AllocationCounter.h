#pragma once

namespace hound::bench {

// Heap allocations made through operator new since the program started: the
// benchmarks that promise none in a steady frame read it before and after one.
long long allocationCount();

}  // namespace hound::bench
