#pragma once
// Inside the renderer module: the GLSL of the renderer's two programs.

namespace engine::detail {

// Every mesh, sprite and particle: vertex colour times main texture times material colour;
// lit materials add the ambient light and up to four lights; fog last.
extern const char* const kSurfaceVertexShader;
extern const char* const kSurfaceFragmentShader;
// The Skybox clear: a gradient from the ground through the horizon to the sky.
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

constexpr int kMaxLightsPerObject = 4;

} // namespace engine::detail
