#pragma once
// Fog, ambient light and the sky of the current context, as the familiar RenderSettings.

#include "engine/core/types.h"
#include "engine/math/color.h"

namespace engine {

TESSERA_ENUM(FogMode, int, Linear = 1, Exponential = 2, ExponentialSquared = 3)

// The values, as a record that scene files can carry.
struct RenderSettingsData {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;   // Exponential and ExponentialSquared
    float fogStartDistance = 0; // Linear: where fog starts, in world units from the camera
    float fogEndDistance = 300; // Linear: where everything is fog colour
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    float ambientIntensity = 1;
    // The gradient cameras with the Skybox clear flag draw behind everything.
    Color skyColor{0.33f, 0.52f, 0.80f, 1};
    Color horizonColor{0.78f, 0.85f, 0.92f, 1};
    Color groundColor{0.36f, 0.35f, 0.33f, 1};

    static void Reflect(TypeBuilder<RenderSettingsData>& t);
};

class RenderSettings {
public:
    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(const Color& color);
    static FogMode fogMode();
    static void SetFogMode(FogMode mode);
    static float fogDensity();
    static void SetFogDensity(float density);
    static float fogStartDistance();
    static void SetFogStartDistance(float distance);
    static float fogEndDistance();
    static void SetFogEndDistance(float distance);
    static Color ambientLight();
    static void SetAmbientLight(const Color& color);
    static float ambientIntensity();
    static void SetAmbientIntensity(float intensity);

    // All of them at once (scene loading).
    static RenderSettingsData& data();
    static void Reset();
};

} // namespace engine
