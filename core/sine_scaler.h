#pragma once
// Breathes a UI element: its scale swings between midScale / ratio and midScale x ratio along
// a sine of the game clock.

#include "engine/core/core.h"
#include "engine/math/vector2.h"

namespace engine {
class RectTransform;
}

namespace game {

class SineScaler : public engine::Behaviour {
    TESSERA_TYPE(SineScaler, engine::Behaviour)
public:
    float rate = 0;                        // radians of the sine per second
    float midScale = 0;                    // scale at the middle of the swing
    float ratio = 0;                       // greatest factor away from midScale
    engine::Ref<engine::RectTransform> tr; // its own rectangle transform, taken at start
    engine::Vector2 scale;                 // the last scale set

    void Start() override;
    void Update() override;
    // A triangle swing of the uniform scale between 0 and ratio; nothing calls it.
    void PingPong();
};

} // namespace game
