/*
 * Translates SDL's keyboard and mouse button codes into the engine's. A key is read first by the
 * character it types, so letters follow the user's keyboard layout, and otherwise by its physical
 * position through the scancode table. Codes with no counterpart come back as KeyCode::None or -1,
 * which the caller must check for.
 */
#include "engine/window/window_local.h"

namespace engine::window_detail {

namespace {

// The ranges below are mapped by offset, which needs both enumerations to list those keys
// consecutively in the same order. For example, SDL_SCANCODE_C is two past SDL_SCANCODE_A and so
// gives the key two past KeyCode::A.
KeyCode KeyFromScancode(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    }
    // SDL places 0 after 9, so the range runs from 1 to 9 and the switch handles zero. The keypad
    // digits below follow the same pattern.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) +
                                    (scancode - SDL_SCANCODE_1));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) +
                                    (scancode - SDL_SCANCODE_KP_1));
    }
    switch (scancode) {
    case SDL_SCANCODE_0:
        return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0:
        return KeyCode::Keypad0;
    case SDL_SCANCODE_KP_PERIOD:
        return KeyCode::KeypadPeriod;
    case SDL_SCANCODE_KP_DIVIDE:
        return KeyCode::KeypadDivide;
    case SDL_SCANCODE_KP_MULTIPLY:
        return KeyCode::KeypadMultiply;
    case SDL_SCANCODE_KP_MINUS:
        return KeyCode::KeypadMinus;
    case SDL_SCANCODE_KP_PLUS:
        return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_ENTER:
        return KeyCode::KeypadEnter;
    case SDL_SCANCODE_KP_EQUALS:
        return KeyCode::KeypadEquals;
    // SDL's scancodes for F13 and up do not follow directly on F12, so they cannot join the range
    // above.
    case SDL_SCANCODE_F13:
        return KeyCode::F13;
    case SDL_SCANCODE_F14:
        return KeyCode::F14;
    case SDL_SCANCODE_F15:
        return KeyCode::F15;
    case SDL_SCANCODE_UP:
        return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
        return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
        return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return KeyCode::RightArrow;
    case SDL_SCANCODE_INSERT:
        return KeyCode::Insert;
    case SDL_SCANCODE_HOME:
        return KeyCode::Home;
    case SDL_SCANCODE_END:
        return KeyCode::End;
    case SDL_SCANCODE_PAGEUP:
        return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
        return KeyCode::PageDown;
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return KeyCode::Numlock;
    case SDL_SCANCODE_CAPSLOCK:
        return KeyCode::CapsLock;
    case SDL_SCANCODE_SCROLLLOCK:
        return KeyCode::ScrollLock;
    case SDL_SCANCODE_RSHIFT:
        return KeyCode::RightShift;
    case SDL_SCANCODE_LSHIFT:
        return KeyCode::LeftShift;
    case SDL_SCANCODE_RCTRL:
        return KeyCode::RightControl;
    case SDL_SCANCODE_LCTRL:
        return KeyCode::LeftControl;
    // The right Alt key is reported as RightAlt here; AltGr comes only from SDL's separate
    // mode-switch scancode.
    case SDL_SCANCODE_RALT:
        return KeyCode::RightAlt;
    case SDL_SCANCODE_LALT:
        return KeyCode::LeftAlt;
    case SDL_SCANCODE_LGUI:
        return KeyCode::LeftWindows;
    case SDL_SCANCODE_RGUI:
        return KeyCode::RightWindows;
    case SDL_SCANCODE_MODE:
        return KeyCode::AltGr;
    case SDL_SCANCODE_HELP:
        return KeyCode::Help;
    case SDL_SCANCODE_PRINTSCREEN:
        return KeyCode::Print;
    case SDL_SCANCODE_SYSREQ:
        return KeyCode::SysReq;
    case SDL_SCANCODE_PAUSE:
        return KeyCode::Pause;
    // Two different SDL scancodes share the one Menu key.
    case SDL_SCANCODE_MENU:
    case SDL_SCANCODE_APPLICATION:
        return KeyCode::Menu;
    // From Return to Delete, the keycode is normally an ASCII control character or space and is
    // resolved before this table is consulted. These cases serve events whose keycode could not be
    // used.
    case SDL_SCANCODE_RETURN:
        return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
        return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE:
        return KeyCode::Backspace;
    case SDL_SCANCODE_TAB:
        return KeyCode::Tab;
    case SDL_SCANCODE_SPACE:
        return KeyCode::Space;
    case SDL_SCANCODE_DELETE:
        return KeyCode::Delete;
    case SDL_SCANCODE_CLEAR:
        return KeyCode::Clear;
    default:
        return KeyCode::None;
    }
}

} // namespace

// On a French layout the key in the Q position types "a", so it gives the key for "a". On a
// Cyrillic layout the same key's keycode is above 127, so the scancode decides and gives
// KeyCode::Q.
KeyCode KeyCodeFromSdl(SDL_Keycode sym, SDL_Scancode scancode) {
    // The keypad and the keys beside the letters have their own scancodes; only the main
    // block's characters are read by what they type.
    const bool keypad = scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
    // The cast depends on KeyCode using ASCII values for character keys, and IsValidKey filters
    // out values that name no key. SDL's keycodes for keys without a character, such as arrows,
    // have a high bit set and so fail the upper bound.
    if (!keypad && sym > 0 && sym < 128) {
        const auto key = static_cast<KeyCode>(sym);
        if (IsValidKey(key)) {
            return key;
        }
    }
    return KeyFromScancode(scancode);
}

// A table rather than a subtraction, because the orders differ: SDL numbers the middle button
// before the right one, while the engine has right as 1 and middle as 2.
int MouseButtonFromSdl(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

} // namespace engine::window_detail
