#pragma once
// The language chooser: one scene-surviving instance picks the language from the system's when
// it is created (or takes the one set on the object) and sets the localisation table; the
// drop-down of the settings lets the player choose another. The choice is not stored: every
// start of the game chooses again.

#include <string>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace game {

// The languages of the tables, in the drop-down's order. Chinese, the game's own language,
// comes after the four the drop-down always had.
TESSERA_ENUM(AvailableLanguages, int, ENGLISH = 0, PORTUGUESE = 1, SPANISH = 2, RUSSIAN = 3,
             CHINESE = 4)

// The table name of a language ("English (US)"); empty for a value outside the enumeration.
std::string LanguageName(int index);

class Languages : public engine::Behaviour {
    TESSERA_TYPE(Languages, engine::Behaviour)
public:
    // The live instance, or nullptr.
    static Languages* instance();

    int languageSelected = 0; // an AvailableLanguages value; used when isAuto is off
    bool isAuto = true;       // take the system language
    int selectedIndex = 0;    // the language the drop-down shows

    // Sets the table's language for an AvailableLanguages index; any other index leaves the
    // language as it is.
    void SetLanguage(int index);

    void Awake() override;
    void OnDestroy() override;
};

class LanguageDropDown : public engine::Behaviour {
    TESSERA_TYPE(LanguageDropDown, engine::Behaviour)
public:
    engine::Ref<engine::ui::Dropdown> LanguageList; // the drop-down of its own object

    // Bound to the drop-down's change event: sets the chosen language and refills every
    // localised object of the loaded scenes.
    void OnValueChange();
    // Bound in the scene: the "ChangeLanguageFromMenu" event with the shown language's label.
    void SendAnalytics();

    void Awake() override;
    void Start() override;
};

} // namespace game
