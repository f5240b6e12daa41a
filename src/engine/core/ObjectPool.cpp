#include "engine/core/ObjectPool.h"

#include <array>
#include <new>

namespace hound::objectPool {

namespace {

constexpr std::size_t kLine = 64;
constexpr std::size_t kClasses = 16;  // up to 1 KB; larger objects go to the heap
constexpr std::size_t kChunk = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* next = nullptr;  // the rest of the newest chunk
    char* end = nullptr;
};

// Never destroyed: an object that outlives the statics still has its pool.
std::array<SizeClass, kClasses>& pools() {
    static auto* p = new std::array<SizeClass, kClasses>();
    return *p;
}

std::size_t classOf(std::size_t size) { return (size + kLine - 1) / kLine - 1; }

}  // namespace

void* allocate(std::size_t size) {
    std::size_t k = classOf(size);
    if (k >= kClasses) return ::operator new(size, std::align_val_t(kLine));
    SizeClass& c = pools()[k];
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    std::size_t block = (k + 1) * kLine;
    if (static_cast<std::size_t>(c.end - c.next) < block) {
        c.next = static_cast<char*>(::operator new(kChunk, std::align_val_t(kLine)));
        c.end = c.next + kChunk;
    }
    void* out = c.next;
    c.next += block;
    return out;
}

void release(void* ptr, std::size_t size) {
    if (!ptr) return;
    std::size_t k = classOf(size);
    if (k >= kClasses) return ::operator delete(ptr, std::align_val_t(kLine));
    SizeClass& c = pools()[k];
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = c.free;
    c.free = b;
}

}  // namespace hound::objectPool
