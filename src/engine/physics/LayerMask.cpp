/*
 * Presents a layer mask to a field visitor as a list whose elements are choices among 32 layer
 * names. The list's length is the number of set bits; when written, element i is the i-th set bit,
 * and when read, the mask is cleared first and each element puts its own bit in. An Element
 * carries the mask and the index to the two callbacks of the enum.
 */
#include "engine/physics/LayerMask.h"

#include <array>
#include <bit>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/scene/Field.h"

namespace hound {

namespace {

constexpr std::array<std::string_view, 32> kNumbers = {
    "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15",
    "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "30", "31"};

// One element of the list: the i-th set bit when written, one more bit when read.
struct Element {
    unsigned* mask;
    std::size_t index;
};

// Bits are counted from the lowest, n from zero: mask 0b10010 gives 1 for n = 0 and 4 for n = 1.
// The result is -1 when the mask has n or fewer bits set.
int nthSetBit(unsigned mask, std::size_t n) {
    for (int bit = 0; bit < 32; ++bit)
        if ((mask >> bit) & 1u) {
            if (n == 0) return bit;
            --n;
        }
    return -1;
}

}  // namespace

void layerMaskField(FieldVisitor& v, const char* name, LayerMask& mask) {
    ListField list{
        &mask.value,
        [](const void* m) { return static_cast<std::size_t>(std::popcount(*static_cast<const unsigned*>(m))); },
        // Reading a list replaces the whole mask; its elements add their bits one by one.
        [](void* m, std::size_t) { *static_cast<unsigned*>(m) = 0; },
        [](void* m, std::size_t i, FieldVisitor& element) {
            // The position in this table is the layer number, so the enum's value needs no
            // translation before it is shifted into a bit.
            std::array<std::string_view, 32> names;
            const Layers& layers = engine().layers;
            for (int l = 0; l < 32; ++l)
                names[static_cast<std::size_t>(l)] = layers.name(l).empty() ? kNumbers[static_cast<std::size_t>(l)]
                                                                           : std::string_view(layers.name(l));
            // Lives on the stack only, so its address is good just for the visit below. Reading
            // ignores the index and ORs the bit in, so a layer listed twice counts once.
            Element e{static_cast<unsigned*>(m), i};
            element.visit("", EnumField{names,
                                        [](const void* p) {
                                            const auto* el = static_cast<const Element*>(p);
                                            return nthSetBit(*el->mask, el->index);
                                        },
                                        [](void* p, int layer) { *static_cast<Element*>(p)->mask |= 1u << layer; },
                                        &e});
        }};
    v.visit(name, list);
}

}  // namespace hound
