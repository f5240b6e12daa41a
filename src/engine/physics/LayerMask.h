#pragma once
#include "engine/core/Layers.h"

namespace hound {

class FieldVisitor;

// A set of layers, bit `1 << layer` for each. Scene data writes it as a list of
// the project's layer names (["Default", "World"]); a layer without a name is
// written as its number ("7").
struct LayerMask {
    unsigned value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(unsigned bits) : value(bits) {}
    constexpr operator unsigned() const { return value; }
    constexpr bool contains(int layer) const { return (value >> layer) & 1u; }

    static constexpr unsigned kEverything = ~0u;
};

// Lists a layer mask among a component's fields: `layerMaskField(v, "groundLayer", groundLayer);`
void layerMaskField(FieldVisitor& v, const char* name, LayerMask& mask);

}  // namespace hound
