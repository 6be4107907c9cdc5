#pragma once
// Texts that follow the player's language: a key-to-text table loaded from the text resource
// "Localization/<language name>" (content/resources/Localization/), and XLocalize, which fills
// the text, sprite or texture of its own object (or the text lists of three screens) from it.
//
// Table format: one "key = value" pair a line (line feeds separate lines; a carriage return
// before one stays in the value). The key ends at the first " = "; the value is the rest of the
// line, later separators included; a two-character backslash-n in a value is a line break. A
// line without " = " is skipped; a repeated key keeps its first value, with a warning.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/core.h"

namespace game {

// The table of the current language, one per engine context. Empty and not loaded until the
// first language is set (Languages does that at start-up).
class XLocalization {
public:
    static const std::string& filePath(); // "Localization/"
    static const std::string& language(); // "Example" before any choice
    // Sets the language, reloads its table (even for the same language) and refills every
    // registered object that still exists.
    static void SetLanguage(const std::string& value);
    static bool localizationLoaded();

    static void Load();
    // Loads the current language's table unless it is loaded already. A missing resource
    // leaves the table empty and not loaded, with a warning.
    static void LoadLocalization();

    // The key's text. Before the table is loaded, and for a key it lacks, the key itself, with
    // a warning. Never loads the table.
    static std::string Get(std::string_view key);
    // The same, and remembers the object for refills when the language changes.
    static std::string Get(engine::GameObject* object, std::string_view key);
    // Loads the table when needed, then replaces the key's text in place or appends the pair.
    static void Set(std::string_view key, std::string value);

    // The loaded pairs in file order (valid until the table changes).
    static const std::vector<std::pair<std::string, std::string>>& dictionary();
    // Parses a table's text into pairs, first occurrence of a key winning; used by Load.
    static std::vector<std::pair<std::string, std::string>> Parse(std::string_view text);
};

// Fills its own object from the table by the first fitting component found there: a UI text
// gets the value of Key; an image gets the sprite at "FilePath" + value; a raw image the texture
// there; the rate-us, daily-reward and result screens their text lists (Key + "0", "1", ...).
class XLocalize : public engine::Behaviour {
    TESSERA_TYPE(XLocalize, engine::Behaviour)
public:
    std::string Key;      // the table key
    std::string filePath; // the value of "FilePath" after the last picture fill

    void LoadKey();

    void Awake() override;
};

} // namespace game
