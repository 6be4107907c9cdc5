/*
 * Translates between key codes and the names used in settings and scripts. Names come from the
 * enum itself, from printable characters, from numbered runs of keys and from a table of familiar
 * names, with later sources replacing earlier ones as a key's display name. Lookup by text accepts
 * the enum names as well as the display names, in any letter case. The tables are built on first
 * use and only read afterwards.
 */
#include "engine/input/key_code.h"

#include <array>
#include <unordered_map>

#include "engine/base/text.h"

namespace engine {

namespace {

struct KeyNameEntry {
    KeyCode key;
    std::string_view name;
};

// Keys whose familiar name is not simply the lower-case character or enum name.
constexpr std::array kNamedKeys{
    KeyNameEntry{KeyCode::Backspace, "backspace"},
    KeyNameEntry{KeyCode::Tab, "tab"},
    KeyNameEntry{KeyCode::Clear, "clear"},
    KeyNameEntry{KeyCode::Return, "return"},
    KeyNameEntry{KeyCode::Pause, "pause"},
    KeyNameEntry{KeyCode::Escape, "escape"},
    KeyNameEntry{KeyCode::Space, "space"},
    KeyNameEntry{KeyCode::Delete, "delete"},
    KeyNameEntry{KeyCode::KeypadPeriod, "[.]"},
    KeyNameEntry{KeyCode::KeypadDivide, "[/]"},
    KeyNameEntry{KeyCode::KeypadMultiply, "[*]"},
    KeyNameEntry{KeyCode::KeypadMinus, "[-]"},
    KeyNameEntry{KeyCode::KeypadPlus, "[+]"},
    KeyNameEntry{KeyCode::KeypadEnter, "enter"},
    KeyNameEntry{KeyCode::KeypadEquals, "[equals]"},
    KeyNameEntry{KeyCode::UpArrow, "up"},
    KeyNameEntry{KeyCode::DownArrow, "down"},
    KeyNameEntry{KeyCode::RightArrow, "right"},
    KeyNameEntry{KeyCode::LeftArrow, "left"},
    KeyNameEntry{KeyCode::Insert, "insert"},
    KeyNameEntry{KeyCode::Home, "home"},
    KeyNameEntry{KeyCode::End, "end"},
    KeyNameEntry{KeyCode::PageUp, "page up"},
    KeyNameEntry{KeyCode::PageDown, "page down"},
    KeyNameEntry{KeyCode::Numlock, "numlock"},
    KeyNameEntry{KeyCode::CapsLock, "caps lock"},
    KeyNameEntry{KeyCode::ScrollLock, "scroll lock"},
    KeyNameEntry{KeyCode::RightShift, "right shift"},
    KeyNameEntry{KeyCode::LeftShift, "left shift"},
    KeyNameEntry{KeyCode::RightControl, "right ctrl"},
    KeyNameEntry{KeyCode::LeftControl, "left ctrl"},
    KeyNameEntry{KeyCode::RightAlt, "right alt"},
    KeyNameEntry{KeyCode::LeftAlt, "left alt"},
    KeyNameEntry{KeyCode::RightCommand, "right cmd"},
    KeyNameEntry{KeyCode::LeftCommand, "left cmd"},
    KeyNameEntry{KeyCode::LeftWindows, "left super"},
    KeyNameEntry{KeyCode::RightWindows, "right super"},
    KeyNameEntry{KeyCode::AltGr, "alt gr"},
    KeyNameEntry{KeyCode::Help, "help"},
    KeyNameEntry{KeyCode::Print, "print screen"},
    KeyNameEntry{KeyCode::SysReq, "sys req"},
    KeyNameEntry{KeyCode::Break, "break"},
    KeyNameEntry{KeyCode::Menu, "menu"},
    KeyNameEntry{KeyCode::WheelUp, "wheel up"},
    KeyNameEntry{KeyCode::WheelDown, "wheel down"},
};

// Accepts codes that equal their visible ASCII character, such as 97 for "a", if the enum has such
// a key. Space is excluded and gets a word as its name. Capitals are excluded because
// KeyCodeFromName lower-cases its input, so a name "A" could not be found.
bool IsPrintableKey(int code) {
    return code > 32 && code < 127 && !(code >= 'A' && code <= 'Z') &&
           IsValidKey(static_cast<KeyCode>(code));
}

// Both tables are built once for the process: they are constant and hold no game state.
struct KeyNameTables {
    // Can hold several names for one key, all in lower case, whereas names holds one display name
    // per code.
    std::unordered_map<std::string, KeyCode> byName;
    std::array<std::string, kKeyCodeCount> names;

    // The order of the steps decides the display name, because each one overwrites names. Keypad0
    // first gets its lower-case enum name and then "[0]"; the enum name stays in byName, so both
    // texts find the key.
    KeyNameTables() {
        for (const EnumEntry& entry : EnumEntries<KeyCode>()) {
            const auto key = static_cast<KeyCode>(entry.value);
            // None gets no entry, so its enum name is not accepted as the name of a key.
            if (key == KeyCode::None) {
                continue;
            }
            names[entry.value] = ToLower(entry.name);
            byName.emplace(ToLower(entry.name), key);
        }
        for (int code = 0; code < kKeyCodeCount; ++code) {
            if (IsPrintableKey(code)) {
                names[code] = std::string(1, static_cast<char>(code));
            }
        }
        // This loop and the next two add an offset to the first key of a run, so they need the
        // enum to number those keys consecutively. For i = 3, the last formula of the F keys gives
        // F1 + 2, named "f3".
        for (int i = 0; i <= 9; ++i) {
            names[static_cast<int>(KeyCode::Keypad0) + i] = "[" + std::to_string(i) + "]";
        }
        for (int i = 1; i <= 15; ++i) {
            names[static_cast<int>(KeyCode::F1) + i - 1] = "f" + std::to_string(i);
        }
        for (int i = 0; i <= 6; ++i) {
            names[static_cast<int>(KeyCode::Mouse0) + i] = "mouse " + std::to_string(i);
        }
        for (const KeyNameEntry& entry : kNamedKeys) {
            names[static_cast<int>(entry.key)] = std::string(entry.name);
        }
        // The familiar names win over enum names where both read the same ("space").
        for (int code = 0; code < kKeyCodeCount; ++code) {
            // Codes without a name are skipped, or the empty text would become a valid key name.
            // Assignment replaces an existing entry, unlike the emplace used for the enum names
            // above.
            if (!names[code].empty()) {
                byName[names[code]] = static_cast<KeyCode>(code);
            }
        }
    }
};

const KeyNameTables& Tables() {
    // A local static is initialised once, even when several threads make the first call together.
    static const KeyNameTables tables;
    return tables;
}

} // namespace

bool IsValidKey(KeyCode key) {
    const int code = static_cast<int>(key);
    // The range test must come before the array lookup at the end. It also rejects zero and
    // negative codes.
    if (code <= 0 || code >= kKeyCodeCount) {
        return false;
    }
    // Has its own table instead of asking Tables(): the constructor of KeyNameTables reaches this
    // function through IsPrintableKey, so calling Tables() here would re-enter a static that is
    // still being initialised.
    static const std::array<bool, kKeyCodeCount> valid = [] {
        std::array<bool, kKeyCodeCount> table{};
        for (const EnumEntry& entry : EnumEntries<KeyCode>()) {
            if (entry.value > 0 && entry.value < kKeyCodeCount) {
                table[entry.value] = true;
            }
        }
        return table;
    }();
    return valid[code];
}

// Trims and lower-cases before looking up, so " Page Up " finds "page up". Blanks inside the name
// must match exactly.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    const KeyNameTables& tables = Tables();
    auto it = tables.byName.find(ToLower(Trim(name)));
    if (it == tables.byName.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::string KeyName(KeyCode key) {
    // Codes outside the enum could also lie outside the names array, so they are answered by
    // EnumName without indexing it.
    if (!IsValidKey(key)) {
        return EnumName(key);
    }
    return Tables().names[static_cast<int>(key)];
}

// Buttons 0 to 6 map to consecutive codes from Mouse0, so button 2 gives Mouse0 + 2. Other numbers
// give None instead of running into the codes next to the mouse keys.
KeyCode MouseButtonKey(int button) {
    if (button < 0 || button > 6) {
        return KeyCode::None;
    }
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

} // namespace engine
