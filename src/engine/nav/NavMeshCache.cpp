/*
 * Stores built Detour data on disk under the digest of its inputs and reads it back only if
 * everything in the header agrees. The reader checks from the general to the particular, so the
 * status names the first thing that did not fit, and it hands out data only with Loaded. The
 * writer fills a temporary file and then renames it over the real one.
 */
#include "engine/nav/NavMeshCache.h"

#include <DetourAlloc.h>

#include <cstring>
#include <fstream>

namespace hound::nav {

namespace {
struct Header {
    char magic[4];
    std::uint32_t version;
    std::uint64_t hash;
    std::uint64_t size;
};
// The struct is written and read as raw bytes, so it must have no padding: 4 + 4 + 8 + 8 = 24.
static_assert(sizeof(Header) == 24);
}  // namespace

const char* describe(CacheStatus status) {
    switch (status) {
        case CacheStatus::Loaded: return "loaded";
        case CacheStatus::Missing: return "no cache file";
        case CacheStatus::WrongMagic: return "not a navigation mesh cache";
        case CacheStatus::WrongVersion: return "made by another version";
        case CacheStatus::Stale: return "made from other geometry or settings";
        case CacheStatus::Damaged: return "damaged";
    }
    return "?";
}

CachedMesh readCache(const std::filesystem::path& file, std::uint64_t hash) {
    CachedMesh out;
    std::ifstream in(file, std::ios::binary);
    if (!in) return out;
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) {
        out.status = CacheStatus::Damaged;
        return out;
    }
    if (std::memcmp(h.magic, kCacheMagic, sizeof h.magic) != 0) {
        out.status = CacheStatus::WrongMagic;
        return out;
    }
    if (h.version != kCacheVersion) {
        out.status = CacheStatus::WrongVersion;
        return out;
    }
    if (h.hash != hash) {
        out.status = CacheStatus::Stale;
        return out;
    }
    std::error_code ec;
    auto fileSize = std::filesystem::file_size(file, ec);
    // Checked before allocating, so a corrupt size cannot ask for a huge block. A size of 1000
    // needs a file of exactly 1024 bytes, and the 1 GiB limit keeps the later cast to int in
    // range.
    if (ec || h.size == 0 || h.size > (1u << 30) || fileSize != sizeof h + h.size) {
        out.status = CacheStatus::Damaged;
        return out;
    }
    // Comes from Detour's allocator because the data is later released with dtFree, by the caller
    // or by the mesh that takes it over.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(h.size), DT_ALLOC_PERM));
    if (!data || !in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(h.size))) {
        // `data` may be null here, which dtFree accepts.
        dtFree(data);
        out.status = CacheStatus::Damaged;
        return out;
    }
    out.status = CacheStatus::Loaded;
    out.data = data;
    out.size = static_cast<int>(h.size);
    return out;
}

bool writeCache(const std::filesystem::path& file, std::uint64_t hash, const unsigned char* data, int size) {
    std::error_code ec;
    // The error is not looked at: if the folder is really unusable, opening the file below fails.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    // Stays in the same folder, so the rename does not have to cross file systems.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        Header h{};
        std::memcpy(h.magic, kCacheMagic, sizeof h.magic);
        h.version = kCacheVersion;
        h.hash = hash;
        h.size = static_cast<std::uint64_t>(size);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(data), size);
        // Flushing brings out write errors that buffering would hide, such as a full disk. The
        // block then closes the file before the rename, which Windows can refuse while it is open.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

}  // namespace hound::nav
