#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace hound {

// Something loaded from a file under assets/: a template, a sound, a model, an
// animator controller... Assets are loaded once, on first use (in practice while
// a scene loads), and kept for the run.
class AssetBase {
public:
    virtual ~AssetBase() = default;
    const std::string& path() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

private:
    std::string path_;  // relative to the assets folder, as scene data names it
};

// How one kind of asset is read. `load` throws LoadError naming what is wrong; it is
// given the file on disk and the path as scene data wrote it, which may end in
// "#item" for a part of the file (a clip of a model: "models/Wolf.glb#walk").
struct AssetKind {
    const char* name;  // "template", "sound", ...
    std::unique_ptr<AssetBase> (*load)(const std::filesystem::path& file, std::string_view path);
};

// A field naming an asset by its path: `AssetRef<Template> remains;`
template <class T>
struct AssetRef {
    using IsAsset = void;
    using Type = T;
    const AssetBase* asset = nullptr;
    std::string path;

    const T* get() const { return static_cast<const T*>(asset); }
    const T* operator->() const { return get(); }
    explicit operator bool() const { return asset != nullptr; }
};

// The longest name of one file or folder that file systems take, in bytes.
inline constexpr std::size_t kMaxNameLength = 255;
// Empty when every '/'-separated name of `path` fits kMaxNameLength, else what is wrong.
std::string pathTooLong(std::string_view path);

// Assets are kept by the scene manager, whose project names their folder.
class AssetRegistry {
public:
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }

    // The asset at `path` (relative to the root), loading it the first time.
    // Throws LoadError when the file is missing or fails to load.
    const AssetBase& load(const AssetKind& kind, std::string_view path);
    template <class T>
    const T& load(std::string_view path) {
        return static_cast<const T&>(load(T::kAssetKind, path));
    }
    void clear() { assets_.clear(); }

private:
    std::filesystem::path root_;
    std::map<std::string, std::unique_ptr<AssetBase>, std::less<>> assets_;
};

// The running engine's assets.
AssetRegistry& assets();

}  // namespace hound
