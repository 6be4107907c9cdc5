/*
 * Chooses the game's language and keeps the localisation table, the settings drop-down and the
 * localised objects in step. Languages::Awake claims a per-context slot, picks an index from the
 * system or from its own field, and hands it to SetLanguage, which turns it into a table name.
 * LanguageDropDown finds that instance through the slot, shows its index and sends the player's
 * choice back through the same SetLanguage. One number serves as enumeration value, list position
 * and key to the name, so the three orders must agree.
 */
#include "flow/languages.h"

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/services/analytics.h"
#include "engine/window/system_language.h"
#include "flow/x_localization.h"

namespace game {

namespace {

struct LanguagesInstance {
    engine::Ref<Languages> instance;
};

LanguagesInstance& Slot() {
    return engine::Context::Current().State<LanguagesInstance>();
}

// System languages without a case of their own fall back to ENGLISH, so the result is a valid
// index.
int IndexOfSystemLanguage(engine::SystemLanguage language) {
    switch (language) {
    case engine::SystemLanguage::Portuguese:
        return static_cast<int>(AvailableLanguages::PORTUGUESE);
    case engine::SystemLanguage::Spanish:
        return static_cast<int>(AvailableLanguages::SPANISH);
    case engine::SystemLanguage::Russian:
        return static_cast<int>(AvailableLanguages::RUSSIAN);
    case engine::SystemLanguage::Chinese:
        return static_cast<int>(AvailableLanguages::CHINESE);
    default:
        return static_cast<int>(AvailableLanguages::ENGLISH);
    }
}

} // namespace

// The cases are the AvailableLanguages values written as numbers: 3 is RUSSIAN and gives "Russian
// (RUS)". A change to the enumeration needs the same change here.
std::string LanguageName(int index) {
    switch (index) {
    case 0:
        return "English (US)";
    case 1:
        return "Portuguese (BR)";
    case 2:
        return "Spanish (ES)";
    case 3:
        return "Russian (RUS)";
    case 4:
        return "Chinese (CN)";
    default:
        return {};
    }
}

TESSERA_REFLECT(Languages) {
    t.Field("languageSelected", &Languages::languageSelected);
    t.Field("isAuto", &Languages::isAuto);
    t.Field("selectedIndex", &Languages::selectedIndex);
    t.Operation("SetLanguage", &Languages::SetLanguage);
}

Languages* Languages::instance() {
    return Slot().instance.get();
}

void Languages::Awake() {
    if (Slot().instance) {
        engine::Destroy(gameObject());
    } else {
        Slot().instance = this;
        engine::DontDestroyOnLoad(gameObject());
    }
    // A later copy still applies its own choice once before it goes.
    engine::Log("[Languages] Init called.", this);
    int index = languageSelected;
    if (isAuto) {
        const engine::SystemLanguage system = engine::SystemInfo::systemLanguage();
        engine::Log(engine::StringFormat("System language: {0}", engine::EnumName(system)), this);
        index = IndexOfSystemLanguage(system);
        languageSelected = index;
    }
    selectedIndex = index;
    SetLanguage(index);
}

// A duplicate destroyed by Awake also comes through here, and must not empty the slot the first
// instance holds.
void Languages::OnDestroy() {
    if (Slot().instance.get() == this)
        Slot().instance = {};
}

void Languages::SetLanguage(int index) {
    languageSelected = index;
    selectedIndex = index;
    // An index such as 7 has no name: both fields already hold it, but the table keeps its current
    // language.
    const std::string name = LanguageName(index);
    if (!name.empty())
        XLocalization::SetLanguage(name);
    engine::Log("[Languages] Language set to: " + XLocalization::language(), this);
}

TESSERA_REFLECT(LanguageDropDown) {
    t.Field("LanguageList", &LanguageDropDown::LanguageList);
    t.Operation("OnValueChange", &LanguageDropDown::OnValueChange);
    t.Operation("SendAnalytics", &LanguageDropDown::SendAnalytics);
}

void LanguageDropDown::Awake() {
    if (!LanguageList)
        LanguageList = GetComponent<engine::ui::Dropdown>();
}

void LanguageDropDown::Start() {
    engine::ui::Dropdown* list = LanguageList.get();
    Languages* languages = Languages::instance();
    if (!list || !languages)
        return;
    list->ClearOptions();
    std::vector<std::string> labels;
    for (const engine::EnumEntry& entry : engine::EnumEntries<AvailableLanguages>())
        labels.push_back(entry.name);
    list->AddOptions(labels);
    // Set silently, as a change event would run OnValueChange and apply the language a second
    // time.
    list->SetValueWithoutNotify(languages->selectedIndex);
}

void LanguageDropDown::OnValueChange() {
    Languages* languages = Languages::instance();
    engine::ui::Dropdown* list = LanguageList.get();
    if (!languages || !list)
        return;
    // The language is set before the refill, so that LoadKey works with the new one.
    languages->SetLanguage(list->value());
    for (XLocalize* localize : engine::FindObjectsOfType<XLocalize>(true))
        localize->LoadKey();
}

void LanguageDropDown::SendAnalytics() {
    const Languages* languages = Languages::instance();
    engine::ui::Dropdown* list = LanguageList.get();
    if (!languages || !list)
        return;
    const int index = languages->selectedIndex;
    // selectedIndex can lie outside the list, as SetLanguage stores whatever it is given; no event
    // is sent then.
    if (index < 0 || index >= static_cast<int>(list->options().size()))
        return;
    const std::string& label = list->options()[static_cast<std::size_t>(index)].text;
    engine::Analytics::CustomEvent("ChangeLanguageFromMenu", {{"Language", label}});
    engine::Log(engine::StringFormat("Analytics event sent: Change Language, {0}", label), this);
}

} // namespace game
