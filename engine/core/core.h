#pragma once
// The engine core: objects, components, the frame, routines, messages, time, reflection.

#include "engine/core/component.h"
#include "engine/core/context.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/message.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/serialize.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/types.h"
