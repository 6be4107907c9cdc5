#pragma once
// Layers: every game object is in one of 32 layers. Layers have names (kept per engine context),
// the physics world has a matrix of which layer pairs collide, and queries take a mask of the
// layers they look at (bit n set: layer n counts).

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0; // the layer bits

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }

    // The layer with that name; -1 when none has it.
    static int NameToLayer(std::string_view name);
    // The layer's name; "" for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // The mask of the named layers. Names no layer has add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    // Names a layer of the game's own (3 and 6..31). The built-in layers 0 "Default",
    // 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" keep their names.
    static void SetLayerName(int layer, std::string name);
};

} // namespace engine
