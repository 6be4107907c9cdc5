#pragma once
// Internals of the window module, shared with its tests.

#include <SDL2/SDL.h>

#include "engine/input/key_code.h"

namespace engine::window_detail {

// The key an SDL key event stands for: by the character it types where that is a key of the
// table (so bindings follow the keyboard layout, as the familiar engine does), otherwise by
// its position. None for keys the table does not have.
KeyCode KeyCodeFromSdl(SDL_Keycode sym, SDL_Scancode scancode);

// SDL's button number as the engine's (0 left, 1 right, 2 middle, 3 and 4 the side buttons);
// -1 for others.
int MouseButtonFromSdl(Uint8 button);

// Handles one SDL event as PollEvents does.
void HandleEvent(const SDL_Event& event);

} // namespace engine::window_detail
