/*
 * Keeps one key-to-text table per engine context and pushes its texts into scene objects.
 * SetLanguage stores the language name, drops the loaded flag, reads the table again and then
 * calls LoadKey on the registered objects. LoadKey finds the component to fill and asks Get with
 * its own object, which is also what puts that object on the refill list. Get does not load
 * anything, so a table has to be loaded before lookups return more than the key itself.
 */
#include "flow/x_localization.h"

#include <algorithm>

#include "economy/daily_reward_manager.h"
#include "economy/rate_us.h"
#include "engine/base/log.h"
#include "flow/result_screen_controller.h"
#include "engine/data/services.h"
#include "engine/render/texture.h"
#include "engine/scene/assets.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

namespace {

constexpr std::string_view kSeparator = " = ";

struct LocalizationState {
    std::string filePath = "Localization/";
    std::vector<std::pair<std::string, std::string>> dictionary;
    // True only after a table was found and parsed; SetLanguage drops it to force a new read.
    bool localizationLoaded = false;
    std::string currentLanguage = "Example";
    std::vector<engine::Ref<engine::GameObject>> registered;
};

LocalizationState& State() {
    return engine::Context::Current().State<LocalizationState>();
}

std::string ReplaceLineBreaks(std::string value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The length test keeps a lone backslash at the very end as it is. The four characters a,
        // backslash, n, b come out as three: a, line feed, b.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// Walks the pairs in order, so the cost grows with the table. The pointer leads into the table
// itself and holds only until the table changes; nullptr means the key is absent.
const std::string* Find(std::string_view key) {
    for (const auto& [k, v] : State().dictionary) {
        if (k == key)
            return &v;
    }
    return nullptr;
}

// Pictures named by the table live among the content's resources: a sprite file for an image,
// a PNG for a raw image.
std::string ResourceAsset(const std::string& path, const char* extension) {
    return "resources/" + path + extension;
}

} // namespace

const std::string& XLocalization::filePath() {
    return State().filePath;
}
const std::string& XLocalization::language() {
    return State().currentLanguage;
}
bool XLocalization::localizationLoaded() {
    return State().localizationLoaded;
}
const std::vector<std::pair<std::string, std::string>>& XLocalization::dictionary() {
    return State().dictionary;
}

void XLocalization::SetLanguage(const std::string& value) {
    LocalizationState& state = State();
    state.currentLanguage = value;
    // Without this, LoadLocalization would return early and keep the previous language's table.
    state.localizationLoaded = false;
    Load();
    // A refill may register more objects: walk a copy.
    const std::vector<engine::Ref<engine::GameObject>> objects = state.registered;
    for (const engine::Ref<engine::GameObject>& object : objects) {
        if (!object)
            continue;
        // An object that has since lost its XLocalize stays listed but is passed over.
        if (XLocalize* localize = object->GetComponent<XLocalize>())
            localize->LoadKey();
    }
}

void XLocalization::Load() {
    LoadLocalization();
}

std::vector<std::pair<std::string, std::string>> XLocalization::Parse(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::size_t start = 0;
    // After the last line, start is one past the size, which ends the loop. A text that ends in a
    // line feed gives one more, empty line, and that is skipped for want of a separator.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // The first separator splits the line: "A = B = C" gives the key "A" and the value "B =
        // C".
        const std::size_t separator = line.find(kSeparator);
        if (separator == std::string_view::npos)
            continue;
        std::string key(line.substr(0, separator));
        std::string value =
            ReplaceLineBreaks(std::string(line.substr(separator + kSeparator.size())));
        const bool seen = std::any_of(pairs.begin(), pairs.end(),
                                      [&key](const auto& pair) { return pair.first == key; });
        if (seen) {
            engine::LogWarning("[Localization] Identical keys (" + key +
                               ") found while loading localization");
            continue;
        }
        pairs.emplace_back(std::move(key), std::move(value));
    }
    return pairs;
}

void XLocalization::LoadLocalization() {
    LocalizationState& state = State();
    if (state.localizationLoaded)
        return;
    // Cleared before the read, so a missing resource cannot leave the previous language's texts
    // behind.
    state.dictionary.clear();
    const std::string path = state.filePath + state.currentLanguage;
    const std::optional<std::string> text = engine::ContentResources().LoadText(path);
    if (!text) {
        engine::LogWarning("[Localization] Localization not found: " + path);
        return;
    }
    state.dictionary = Parse(*text);
    state.localizationLoaded = true;
}

std::string XLocalization::Get(std::string_view key) {
    if (!State().localizationLoaded) {
        engine::LogWarning("[Localization] Localization hasn't been loaded yet.");
        return std::string(key);
    }
    if (const std::string* value = Find(key))
        return *value;
    engine::LogWarning("[Localization] Could not find the key " + std::string(key));
    return std::string(key);
}

// Lists each object once, however many keys it asks for; LoadKey may ask for six in one call. A
// null object is not listed but still gets its text.
std::string XLocalization::Get(engine::GameObject* object, std::string_view key) {
    std::vector<engine::Ref<engine::GameObject>>& registered = State().registered;
    const bool listed = std::any_of(
        registered.begin(), registered.end(),
        [object](const engine::Ref<engine::GameObject>& e) { return e.get() == object; });
    if (object && !listed)
        registered.emplace_back(object);
    return Get(key);
}

void XLocalization::Set(std::string_view key, std::string value) {
    LoadLocalization();
    LocalizationState& state = State();
    for (auto& [k, v] : state.dictionary) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    state.dictionary.emplace_back(std::string(key), std::move(value));
}

TESSERA_REFLECT(XLocalize) {
    t.Field("Key", &XLocalize::Key);
    t.Field("filePath", &XLocalize::filePath);
    t.Operation("LoadKey", &XLocalize::LoadKey);
}

void XLocalize::Awake() {
    LoadKey();
}

// Each branch returns, so the order of the tests decides: an object with both a Text and an Image
// gets only its text, and its sprite is left alone.
void XLocalize::LoadKey() {
    engine::GameObject* self = gameObject();
    if (auto* text = self->GetComponent<engine::ui::Text>()) {
        text->SetText(XLocalization::Get(self, Key));
        return;
    }
    if (auto* rateUs = self->GetComponent<RateUsManager>()) {
        filePath = XLocalization::Get(self, "FilePath");
        // Exactly five messages: a Key of "Rate" asks for "Rate0" to "Rate4". A key the table
        // lacks shows up as its own name.
        rateUs->messageText.resize(5);
        for (int i = 0; i < 5; ++i) {
            rateUs->messageText[static_cast<std::size_t>(i)] =
                XLocalization::Get(self, Key + std::to_string(i));
        }
        return;
    }
    if (auto* daily = self->GetComponent<DailyRewardManager>()) {
        filePath = XLocalization::Get(self, "FilePath");
        daily->dailyWords.resize(3);
        for (std::size_t i = 0; i < daily->dailyWords.size(); ++i) {
            daily->dailyWords[i] = XLocalization::Get(self, Key + std::to_string(i));
        }
        return;
    }
    if (auto* result = self->GetComponent<ResultScreenController>()) {
        filePath = XLocalization::Get(self, "FilePath");
        // Only an empty list is sized here. A list of two gets two texts; a list of five has its
        // first three replaced and keeps the rest.
        if (result->dynamicText.empty()) {
            result->dynamicText.resize(3);
        }
        for (std::size_t i = 0; i < 3 && i < result->dynamicText.size(); ++i) {
            result->dynamicText[i] = XLocalization::Get(self, Key + std::to_string(i));
        }
        return;
    }
    if (auto* image = self->GetComponent<engine::ui::Image>()) {
        filePath = XLocalization::Get(self, "FilePath");
        // With "Icons/" under "FilePath" and "flag" under Key, this asks for
        // "resources/Icons/flag.sprite". The folder is joined as it stands, so its value must
        // bring its own trailing slash.
        const std::string asset =
            ResourceAsset(filePath + XLocalization::Get(self, Key), ".sprite");
        // An asset of another type casts to nullptr, and that is what the image is then given.
        image->SetSprite(dynamic_cast<engine::Sprite*>(engine::Assets::Load(asset)));
        return;
    }
    if (auto* raw = self->GetComponent<engine::ui::RawImage>()) {
        filePath = XLocalization::Get(self, "FilePath");
        const std::string asset = ResourceAsset(filePath + XLocalization::Get(self, Key), ".png");
        raw->SetTexture(dynamic_cast<engine::Texture*>(engine::Assets::Load(asset)));
    }
}

} // namespace game
