/*
 * Seeds the default layer names and resolves names to layer numbers and masks by linear search.
 */
#include "engine/core/Layers.h"

namespace hound {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed layers are skipped, so an empty name gives -1, not the first unnamed slot.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (!names_[i].empty() && names_[i] == name) return static_cast<int>(i);
    return -1;
}

unsigned Layers::GetMask(std::initializer_list<std::string_view> names) const {
    unsigned mask = 0;
    for (std::string_view n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace hound
