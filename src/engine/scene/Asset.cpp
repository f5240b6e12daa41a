/*
 * Loads assets by kind and path and keeps each one, so a repeated request returns the same object.
 * A new path is checked for form and name length, then for an existing file, before the kind's own
 * loader runs. Failures are thrown as LoadError.
 */
#include "engine/scene/Asset.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/SceneManager.h"

namespace hound {

std::string pathTooLong(std::string_view path) {
    for (std::size_t from = 0; from <= path.size();) {
        // The last name has no slash after it, so the end of the path stands in. For "a/bb" the
        // names end at 1 and 4, and from = 5 then stops the loop.
        const std::size_t slash = std::min(path.find('/', from), path.size());
        if (slash - from > kMaxNameLength)
            return "a name in the path is " + std::to_string(slash - from) + " bytes long; a file system takes " +
                   std::to_string(kMaxNameLength);
        from = slash + 1;
    }
    return {};
}

const AssetBase& AssetRegistry::load(const AssetKind& kind, std::string_view path) {
    // The kind is part of the key, so one path can be held separately under two kinds.
    std::string key = std::string(kind.name) + ":" + std::string(path);
    if (auto it = assets_.find(key); it != assets_.end()) return *it->second;
    if (path.empty()) throw LoadError(std::string("empty ") + kind.name + " path");
    if (path.find("..") != std::string_view::npos || path.front() == '/')
        throw LoadError(std::string(kind.name) + " \"" + std::string(path) + "\": paths stay inside the assets folder");
    // "models/Wolf.glb#walk" names an item inside a file (a clip of a model): the file
    // is checked here, the item by the kind's loader, which is given the whole path.
    std::string_view filePart = path.substr(0, path.find('#'));
    if (std::string why = pathTooLong(filePart); !why.empty())
        throw LoadError(std::string(kind.name) + " \"" + std::string(path) + "\": " + why);
    std::filesystem::path file = root_ / std::filesystem::path(std::string(filePart));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        throw LoadError(std::string("missing ") + kind.name + " \"" + std::string(path) + "\" (no file " +
                            file.string() + ")",
                        StatusCode::Missing);
    // If the loader throws, nothing has been stored and the next request tries again.
    std::unique_ptr<AssetBase> asset = kind.load(file, path);
    asset->setPath(std::string(path));
    AssetBase& ref = *asset;
    assets_.emplace(std::move(key), std::move(asset));
    return ref;
}

AssetRegistry& assets() { return engine().system<SceneManager>().assets(); }

}  // namespace hound
