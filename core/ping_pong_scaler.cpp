#include "core/ping_pong_scaler.h"

#include <cmath>

#include "engine/core/transform.h"

namespace game {

TESSERA_REFLECT(PingPongScaler) {
    t.Field("MaxSize", &PingPongScaler::MaxSize);
    t.Field("ScaleTime", &PingPongScaler::ScaleTime);
    t.Field("bIs2DObject", &PingPongScaler::bIs2DObject);
    t.Field("isScaling", &PingPongScaler::isScaling);
    t.Field("MinX", &PingPongScaler::MinX);
    t.Field("xIsNegative", &PingPongScaler::xIsNegative);
    t.Field("yIsNegative", &PingPongScaler::yIsNegative);
    t.Field("customMinSize", &PingPongScaler::customMinSize);
    t.Field("customMin", &PingPongScaler::customMin);
}

void PingPongScaler::Start() {
    const engine::Vector3 start = transform()->localScale();
    MinX = std::abs(start.x);
    xIsNegative = start.x < 0;
    yIsNegative = start.y < 0;
    if (customMinSize) {
        MinX = customMin;
    }
}

float PingPongScaler::SizeAt(float time) const {
    const float swing = MaxSize - MinX;
    // A ScaleTime of 0 or a MaxSize at or below the minimum would divide by zero in the wave;
    // such a pulse has nowhere to go and holds the minimum.
    if (ScaleTime <= 0 || swing <= 0) {
        return MinX;
    }
    const float p = engine::Mathf::Repeat(time / ScaleTime, 2 * swing);
    return MinX + (swing - std::abs(p - swing));
}

void PingPongScaler::Update() {
    if (!isScaling) {
        return;
    }
    const float v = SizeAt(engine::Time::time());
    transform()->SetLocalScale({xIsNegative ? -v : v, yIsNegative ? -v : v, bIs2DObject ? 1 : v});
}

} // namespace game
