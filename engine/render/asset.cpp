#include "engine/render/asset.h"

namespace engine {

TESSERA_REFLECT(RenderAsset) {}

} // namespace engine
