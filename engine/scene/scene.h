#pragma once

// The scene module: scene and template files, the references they hold to templates and
// assets, and the scene manager.

#include "engine/scene/assets.h"
#include "engine/scene/content.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/templates.h"
