/*
 * Gives static access to the fog, ambient light and sky values kept in the current context's
 * RenderState. Getters and setters go through data(), which looks the state up again on every
 * call, so the same call acts on another record once another context is current. Setters store
 * what they are given without clamping or checking it. The sky, horizon and ground colours have no
 * accessors here and are reached through data().
 */
#include "engine/render/render_settings.h"

#include "engine/render/render_local.h"

namespace engine {

// A field added to the record stays out of reflection until it is listed here too.
void RenderSettingsData::Reflect(TypeBuilder<RenderSettingsData>& t) {
    t.Field("fog", &RenderSettingsData::fog);
    t.Field("fogColor", &RenderSettingsData::fogColor);
    t.Field("fogMode", &RenderSettingsData::fogMode);
    t.Field("fogDensity", &RenderSettingsData::fogDensity);
    t.Field("fogStartDistance", &RenderSettingsData::fogStartDistance);
    t.Field("fogEndDistance", &RenderSettingsData::fogEndDistance);
    t.Field("ambientLight", &RenderSettingsData::ambientLight);
    t.Field("ambientIntensity", &RenderSettingsData::ambientIntensity);
    t.Field("skyColor", &RenderSettingsData::skyColor);
    t.Field("horizonColor", &RenderSettingsData::horizonColor);
    t.Field("groundColor", &RenderSettingsData::groundColor);
}

// Returns a live reference, so writing through it changes the context's settings without a setter.
RenderSettingsData& RenderSettings::data() {
    return detail::State().settings;
}

// Overwrites the record in place with a fresh one, so the fields return to their header
// initializers, for instance fogDensity to 0.01 and fogEndDistance to 300.
void RenderSettings::Reset() {
    data() = RenderSettingsData();
}

bool RenderSettings::fog() {
    return data().fog;
}
void RenderSettings::SetFog(bool on) {
    data().fog = on;
}
Color RenderSettings::fogColor() {
    return data().fogColor;
}
void RenderSettings::SetFogColor(const Color& color) {
    data().fogColor = color;
}
FogMode RenderSettings::fogMode() {
    return data().fogMode;
}
void RenderSettings::SetFogMode(FogMode mode) {
    data().fogMode = mode;
}
float RenderSettings::fogDensity() {
    return data().fogDensity;
}
void RenderSettings::SetFogDensity(float density) {
    data().fogDensity = density;
}
float RenderSettings::fogStartDistance() {
    return data().fogStartDistance;
}
void RenderSettings::SetFogStartDistance(float distance) {
    data().fogStartDistance = distance;
}
float RenderSettings::fogEndDistance() {
    return data().fogEndDistance;
}
void RenderSettings::SetFogEndDistance(float distance) {
    data().fogEndDistance = distance;
}
Color RenderSettings::ambientLight() {
    return data().ambientLight;
}
void RenderSettings::SetAmbientLight(const Color& color) {
    data().ambientLight = color;
}
float RenderSettings::ambientIntensity() {
    return data().ambientIntensity;
}
void RenderSettings::SetAmbientIntensity(float intensity) {
    data().ambientIntensity = intensity;
}

} // namespace engine
