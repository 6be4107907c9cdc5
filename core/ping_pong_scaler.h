#pragma once
// Pulses the object's scale: it swings linearly from its starting size (or customMin) to
// MaxSize and back, keeping the signs of a mirrored x or y scale.

#include "engine/core/core.h"

namespace game {

class PingPongScaler : public engine::Behaviour {
    TESSERA_TYPE(PingPongScaler, engine::Behaviour)
public:
    float MaxSize = 2;          // largest size
    float ScaleTime = 1;        // s per unit of size change
    bool bIs2DObject = false;   // true: z stays 1
    bool isScaling = true;      // false holds the scale
    float MinX = 0;             // smallest size: abs(start x scale), or customMin
    bool xIsNegative = false;   // the x scale started negative
    bool yIsNegative = false;   // the y scale started negative
    bool customMinSize = false; // true: customMin replaces the start size
    float customMin = 0;

    void Start() override;
    void Update() override;

    // The unsigned size at game time `time`: MinX at 0, MaxSize half a period later.
    float SizeAt(float time) const;
};

} // namespace game
