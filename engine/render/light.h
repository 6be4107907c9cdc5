#pragma once
// Lights. Lit materials take the directional lights and the nearest few point and spot lights
// whose culling mask holds the object's layer.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

TESSERA_ENUM(LightType, int, Spot, Directional, Point, Area)
TESSERA_ENUM(LightShadows, int, None, Hard, Soft)

class Light final : public Behaviour {
    TESSERA_TYPE(Light, Behaviour)
public:
    Light() = default;

    // Enabled lights on active objects, in the order they were enabled.
    static std::vector<Light*> GetLights();

    LightType type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    // World units a point or spot light reaches; nothing is lit beyond it.
    float range() const { return range_; }
    void SetRange(float range) { range_ = range; }
    // Full cone angle of a spot light, in degrees.
    float spotAngle() const { return spotAngle_; }
    void SetSpotAngle(float degrees) { spotAngle_ = degrees; }
    int cullingMask() const { return cullingMask_; }
    void SetCullingMask(int mask) { cullingMask_ = mask; }
    // Kept for the familiar calls; this renderer draws no shadows.
    LightShadows shadows() const { return shadows_; }
    void SetShadows(LightShadows shadows) { shadows_ = shadows; }

    void OnEnable() override;
    void OnDisable() override;

private:
    LightType type_ = LightType::Point;
    Color color_ = Color::white();
    float intensity_ = 1;
    float range_ = 10;
    float spotAngle_ = 30;
    int cullingMask_ = -1;
    LightShadows shadows_ = LightShadows::None;
};

} // namespace engine
