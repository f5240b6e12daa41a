#pragma once
#include <array>
#include <string>
#include <string_view>

namespace hound {

// The 32 layers of the project: names come from assets/project.json. A layer's
// mask bit is `1 << layer`.
class Layers {
public:
    Layers();
    void setName(int layer, std::string name) { names_[static_cast<std::size_t>(layer)] = std::move(name); }
    const std::string& name(int layer) const { return names_[static_cast<std::size_t>(layer)]; }
    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    // The mask of the named layers; unknown names add nothing.
    unsigned GetMask(std::initializer_list<std::string_view> names) const;

    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    // Every layer but "Ignore Raycast": what a ray hits when no mask is given.
    static constexpr unsigned kDefaultRaycastMask = ~(1u << kIgnoreRaycast);

private:
    std::array<std::string, 32> names_;
};

}  // namespace hound
