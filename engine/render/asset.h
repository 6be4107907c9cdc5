#pragma once
// The base of the renderer's assets (materials, meshes, textures, sprites): objects owned by the
// engine context rather than by a game object. Make them with their Create() factories; they
// live until Destroy() or the end of the context.

#include <string>

#include "engine/core/types.h"

namespace engine {

class RenderAsset : public Object {
    TESSERA_TYPE(RenderAsset, Object)
public:
    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

protected:
    RenderAsset() = default;

private:
    std::string name_;
};

} // namespace engine
