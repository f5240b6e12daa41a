#pragma once
// Where game objects, components and the physics world's records live: in pools
// by size, in steps of a cache line, so that the things of one kind lie one after
// another in the order they were made. A step that walks every animal's body,
// agent or transform then reads memory at an even stride, which the processor
// fetches ahead of it, where the heap scatters them among strings and vectors.
// Main thread only, as objects are. Freed blocks are taken again by the next of
// their size; the pools' memory is kept for the run.
#include <cstddef>
#include <new>

namespace hound::objectPool {

// A block of at least `size` bytes, aligned to a cache line.
void* allocate(std::size_t size);
void release(void* p, std::size_t size);

// Derive from it to be made in the pools.
struct Pooled {
    static void* operator new(std::size_t size) { return allocate(size); }
    static void* operator new(std::size_t size, std::align_val_t) { return allocate(size); }
    static void operator delete(void* p, std::size_t size) { release(p, size); }
    static void operator delete(void* p, std::size_t size, std::align_val_t) { release(p, size); }
};

}  // namespace hound::objectPool
