#include "engine/physics/layer_mask.h"

#include <array>

#include "engine/base/log.h"
#include "engine/core/context.h"

namespace engine {

namespace {

struct LayerNames {
    std::array<std::string, 32> names;

    LayerNames() {
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
    }
};

LayerNames& Names() {
    return Context::Current().State<LayerNames>();
}

bool BuiltIn(int layer) {
    return layer <= 2 || layer == 4 || layer == 5;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    if (name.empty()) {
        return -1;
    }
    const auto& names = Names().names;
    for (int layer = 0; layer < 32; ++layer) {
        if (names[layer] == name) {
            return layer;
        }
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) {
        return "";
    }
    return Names().names[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        if (layer >= 0) {
            mask |= 1 << layer;
        }
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) {
        LogError("There are 32 layers, 0 to 31; layer " + std::to_string(layer) +
                 " can't be named");
        return;
    }
    if (BuiltIn(layer)) {
        LogWarning("Layer " + std::to_string(layer) + " is built in and keeps its name '" +
                   Names().names[layer] + "'");
        return;
    }
    Names().names[layer] = std::move(name);
}

} // namespace engine
