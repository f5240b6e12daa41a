#pragma once
// The nav folder's own: navigation meshes kept on disk so that a scene load does
// not rebuild one whose inputs did not change.
#include <cstdint>
#include <filesystem>

namespace hound::nav {

// A cache file: "HNAV", the format version, the digest of the build's inputs, the
// size of the Detour data, then the data. Anything that does not match is refused.
inline constexpr char kCacheMagic[4] = {'H', 'N', 'A', 'V'};
inline constexpr std::uint32_t kCacheVersion = 1;

enum class CacheStatus { Loaded, Missing, WrongMagic, WrongVersion, Stale, Damaged };
const char* describe(CacheStatus status);

struct CachedMesh {
    CacheStatus status = CacheStatus::Missing;
    unsigned char* data = nullptr;  // made with dtAlloc
    int size = 0;
};

// Reads `file` when it holds the mesh for inputs of digest `hash`.
[[nodiscard]] CachedMesh readCache(const std::filesystem::path& file, std::uint64_t hash);
// Writes it (through a temporary file, so a reader never sees half of one). False on failure.
bool writeCache(const std::filesystem::path& file, std::uint64_t hash, const unsigned char* data, int size);

}  // namespace hound::nav
