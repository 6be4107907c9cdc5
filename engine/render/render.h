#pragma once
// The renderer module: cameras, lights, materials, meshes, textures, sprites, particles,
// terrain, fog and ambient light, screenshots. Everything is plain state that works headless;
// OpenGL is used only when a frame is drawn.

#include "engine/math/ray.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/terrain.h"
#include "engine/render/texture.h"
