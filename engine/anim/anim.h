#pragma once

// The animation module: keyframe curves and clips, clip animation (Animation), animator
// controllers and the Animator, and the loaders of their files (docs/animation.md).

#include "engine/anim/animation.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
