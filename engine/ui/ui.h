#pragma once
// The UI module: canvases and rect transforms, text and images, selectables (buttons, toggles,
// sliders, drop-downs, input fields), canvas groups, pointer events, and the immediate-mode GUI.
// Layout, hit tests and events are plain state and work headless; drawing happens over the
// cameras' picture in window frames and screenshots (Graphics::AddOverlay).

#include "engine/ui/canvas.h"
#include "engine/ui/default_controls.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/offscreen_indicator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_event.h"
