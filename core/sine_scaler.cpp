/*
 * Sets an object's scale from the engine clock, computing it afresh on each call instead of
 * accumulating it. Update follows a sine, PingPong a triangle wave.
 */
#include "core/sine_scaler.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"

namespace game {

TESSERA_REFLECT(SineScaler) {
    t.Field("rate", &SineScaler::rate);
    t.Field("midScale", &SineScaler::midScale);
    t.Field("ratio", &SineScaler::ratio);
    t.Field("tr", &SineScaler::tr);
    t.Field("scale", &SineScaler::scale);
    t.Operation("PingPong", &SineScaler::PingPong);
}

void SineScaler::Start() {
    tr = GetComponent<engine::RectTransform>();
    if (!tr) {
        engine::LogWarning("SineScaler on \"" + name() + "\" has no rect transform");
    }
}

void SineScaler::Update() {
    // The sine serves as an exponent from -1 to 1, so growing and shrinking use equal factors:
    // midScale 1 and ratio 2 swing from 0.5 through 1 to 2.
    const float s = midScale * std::pow(ratio, std::sin(engine::Time::time() * rate));
    transform()->SetLocalScale({s, s, 0});
    scale = {s, s};
}

void SineScaler::PingPong() {
    // Wrapping by a length of 0 would divide by zero; a swing of no length stays at 0.
    const float length = 2 * ratio;
    const float p = length > 0 ? engine::Mathf::Repeat(engine::Time::time() * rate, length) : 0;
    // With ratio 2 the length is 4: p = 0 gives 0, p = 2 gives the peak 2, p = 3 gives 1.
    const float s = ratio - std::abs(p - ratio);
    transform()->SetLocalScale({s, s, s});
}

} // namespace game
