/*
 * Checks how translation tables are parsed, how a language change reaches the texts on screen, and
 * how a language gets chosen. The fixture first writes small tables; XLocalization::SetLanguage
 * then loads one by name and refills the texts whose XLocalize components have registered.
 * Languages turns the system language or a stored index into such a name, and LanguageDropDown
 * does the same from the player's pick. The current language and dictionary sit behind static
 * calls, so each step in a test starts from what the step before it left.
 */
#include <string>
#include <vector>

#include "economy/rate_us.h"
#include "engine/services/test_doubles.h"
#include "engine/ui/ui.h"
#include "engine/window/system_language.h"
#include "flow/languages.h"
#include "flow/x_localization.h"
#include "tests/flow/front_end_fixture.h"

namespace game::front_end_testing {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The separator is an equals sign with a space on both sides. That is why "a=b" is dropped just
// like "plain line", while " = empty key" still gives a pair with an empty key. In "a = b = b"
// only the first separator counts, so the value is "b = b". A written backslash-n in a value
// becomes a real line feed.
TEST(LocalizationTable, LinesSplitAtTheFirstSeparatorAndTheFirstKeyWins) {
    struct Case {
        const char* text;
        Pairs pairs;
    };
    const Case cases[] = {
        {"title = Hello = World", {{"title", "Hello = World"}}},
        {"a = b = b\nk = v = k", {{"a", "b = b"}, {"k", "v = k"}}},
        {R"(tip = Aim\nthen fire)", {{"tip", "Aim\nthen fire"}}},
        {"a=b\nplain line\n = empty key", {{"", "empty key"}}},
        // A carriage return before the line feed stays in the value.
        {"a = b\r\nc = d", {{"a", "b\r"}, {"c", "d"}}},
        {"k = first\nk = second", {{"k", "first"}}},
        {"", {}},
    };
    engine::Context context;
    // Logging is a global switch: it is off only for the parse calls and goes back on below, so
    // tests that run later keep their output.
    engine::SetConsoleLogging(false);
    // Pairs is a vector, so the comparison also fixes the order of the lines and catches a surplus
    // pair, such as the second "k".
    for (const Case& c : cases)
        EXPECT_EQ(XLocalization::Parse(c.text), c.pairs) << c.text;
    engine::SetConsoleLogging(true);
}

// The tables are written in the constructor, before any test body can ask for a language. A test
// that needs other content writes the table again before it calls SetLanguage.
class LocalizationTest : public FrontEndTest {
protected:
    LocalizationTest() {
        WriteTable("English (US)", "Menu.Play = Play\nMenu.Quit = Quit\n");
        WriteTable("Spanish (ES)", "Menu.Play = Jugar\nMenu.Quit = Salir\n");
        // This table has no Menu.Quit. The fixture writes no Russian or Portuguese table at all,
        // yet those names are still expected from language() when they are chosen.
        WriteTable("Chinese (CN)", "Menu.Play = 开始游戏\n");
    }

    engine::ui::Text* LocalizedText(const std::string& key, engine::GameObject* parent = nullptr) {
        // The key has to be in place before ActivateTree starts the component, because callers
        // read the text straight after this returns, without stepping a frame.
        context.BeginConstruction();
        engine::GameObject* obj = engine::GameObject::Create(key);
        if (parent)
            obj->transform()->SetParent(parent->transform(), false);
        auto* text = obj->AddComponent<engine::ui::Text>();
        obj->AddComponent<XLocalize>()->Key = key;
        context.EndConstruction();
        context.ActivateTree(*obj);
        return text;
    }

    // Both fields are set before activation, since the choice is applied during ActivateTree. With
    // isAuto true the system language decides and selected is left at 0; otherwise selected is the
    // index to apply.
    Languages* StartLanguages(bool isAuto, int selected = 0) {
        context.BeginConstruction();
        auto* languages = engine::GameObject::Create("Languages")->AddComponent<Languages>();
        languages->isAuto = isAuto;
        languages->languageSelected = selected;
        context.EndConstruction();
        context.ActivateTree(*languages->gameObject());
        return languages;
    }
};

TEST_F(LocalizationTest, BeforeAnyLanguageKeysComeBackUnchanged) {
    EXPECT_EQ(XLocalization::language(), "Example");
    EXPECT_FALSE(XLocalization::localizationLoaded());
    // With nothing loaded, the key itself is the fallback, so a text shows its key instead of
    // going blank.
    EXPECT_EQ(XLocalization::Get("Menu.Play"), "Menu.Play");
    EXPECT_EQ(LocalizedText("Menu.Play")->text(), "Menu.Play");
}

TEST_F(LocalizationTest, ALanguageChangeReloadsAndRefillsRegisteredTexts) {
    // Created before any table is loaded, so it starts out showing its key; only the registration
    // lets SetLanguage find it and fill it in later.
    engine::ui::Text* play = LocalizedText("Menu.Play");
    XLocalization::SetLanguage("English (US)");
    EXPECT_EQ(play->text(), "Play");
    EXPECT_EQ(XLocalization::Get("Menu.Missing"), "Menu.Missing");

    XLocalization::SetLanguage("Spanish (ES)");
    EXPECT_EQ(play->text(), "Jugar");
    // A destroyed registered object is passed over.
    engine::ui::Text* quit = LocalizedText("Menu.Quit");
    // Destroyed at once, not at the end of the frame, so the next SetLanguage meets a registered
    // object that is already gone.
    engine::DestroyImmediate(quit->gameObject());
    XLocalization::SetLanguage("English (US)");
    EXPECT_EQ(play->text(), "Play");

    // A table that is not there leaves nothing loaded: keys come back as they are.
    XLocalization::SetLanguage("Klingon");
    // The English lines from the previous call must be cleared too, otherwise Get would still
    // answer "Play" here.
    EXPECT_FALSE(XLocalization::localizationLoaded());
    EXPECT_EQ(XLocalization::Get("Menu.Play"), "Menu.Play");
}

TEST_F(LocalizationTest, TheRateUsPopupTakesItsFiveAnswersFromTheKeysNumbered) {
    WriteTable("English (US)",
               "FilePath = Faces/\nRateUs.Answer0 = Sorry\nRateUs.Answer1 = Thanks\n"
               "RateUs.Answer2 = Great\nRateUs.Answer3 = Wow\n"
               "RateUs.Answer4 = Rate us\n");
    XLocalization::SetLanguage("English (US)");
    context.BeginConstruction();
    engine::GameObject* obj = engine::GameObject::Create("RateUs");
    // The object stays inactive so the popup does not open; the test therefore calls LoadKey by
    // hand.
    obj->SetActive(false);
    auto* popup = obj->AddComponent<RateUsManager>();
    obj->AddComponent<XLocalize>()->Key = "RateUs.Answer";
    context.EndConstruction();
    context.ActivateTree(*obj);
    obj->GetComponent<XLocalize>()->LoadKey();
    // XLocalize finds the popup on its own object and appends 0 to 4 to its key, so
    // "RateUs.Answer" reads RateUs.Answer0 through RateUs.Answer4 into messageText in that order.
    EXPECT_EQ(popup->messageText,
              (std::vector<std::string>{"Sorry", "Thanks", "Great", "Wow", "Rate us"}));
    EXPECT_EQ(obj->GetComponent<XLocalize>()->filePath, "Faces/");
}

TEST_F(LocalizationTest, SetLoadsTheTableAndKeepsTheKeyOrder) {
    XLocalization::SetLanguage("English (US)");
    XLocalization::Set("Menu.Play", "Start");
    XLocalization::Set("Menu.New", "New");
    // Overwriting Menu.Play keeps it in first place with its new value, and the unknown Menu.New
    // goes to the end, after Menu.Quit.
    const Pairs expected{{"Menu.Play", "Start"}, {"Menu.Quit", "Quit"}, {"Menu.New", "New"}};
    EXPECT_EQ(XLocalization::dictionary(), expected);
}

TEST_F(LocalizationTest, TheSystemLanguagePicksTheTable) {
    struct Case {
        engine::SystemLanguage system;
        const char* language;
        int index;
    };
    // The indices follow the drop-down's order: English 0, Portuguese 1, Spanish 2, Russian 3,
    // Chinese 4. German is not among them and falls back to English.
    for (const Case& c : {Case{engine::SystemLanguage::Russian, "Russian (RUS)", 3},
                          Case{engine::SystemLanguage::German, "English (US)", 0},
                          Case{engine::SystemLanguage::Chinese, "Chinese (CN)", 4},
                          Case{engine::SystemLanguage::Portuguese, "Portuguese (BR)", 1}}) {
        engine::SystemInfo::SetSystemLanguage(c.system);
        Languages* languages = StartLanguages(true);
        EXPECT_EQ(XLocalization::language(), c.language);
        EXPECT_EQ(languages->selectedIndex, c.index);
        EXPECT_EQ(languages->languageSelected, c.index);
        // Each chooser must be gone before the next is started, or the next one would count as a
        // second chooser and be removed.
        engine::DestroyImmediate(languages->gameObject());
    }
}

TEST_F(LocalizationTest, ASecondChooserGoesButAppliesItsChoiceOnce) {
    Languages* first = StartLanguages(false, 2);
    EXPECT_EQ(XLocalization::language(), "Spanish (ES)");
    Languages* second = StartLanguages(false, 0);
    EXPECT_EQ(XLocalization::language(), "English (US)");
    // The surplus chooser is removed during this frame, so second must not be dereferenced after
    // it.
    context.Step(kFrame);
    EXPECT_EQ(Languages::instance(), first);
    (void)second;
    // An index outside the languages changes nothing.
    first->SetLanguage(9);
    EXPECT_EQ(XLocalization::language(), "English (US)");
}

TEST_F(LocalizationTest, TheDropDownListsTheLanguagesAndRefillsTheScene) {
    engine::SystemInfo::SetSystemLanguage(engine::SystemLanguage::English);
    StartLanguages(true);
    engine::ui::Text* play = LocalizedText("Menu.Play");
    engine::ui::Text* hiddenPlay = LocalizedText("Menu.Play");
    // Hidden only after it has registered, to show further down that a refill also reaches texts
    // that are inactive.
    hiddenPlay->gameObject()->SetActive(false);
    EXPECT_EQ(play->text(), "Play");

    context.BeginConstruction();
    engine::GameObject* obj = engine::GameObject::Create("LanguageDropDown");
    auto* list = obj->AddComponent<engine::ui::Dropdown>();
    auto* chooser = obj->AddComponent<LanguageDropDown>();
    // The handlers are bound by method name, so renaming either one means changing the string
    // here. OnValueChange is added first, ahead of the call that reports the choice.
    list->onValueChanged.AddPersistentCall(chooser, "OnValueChange", engine::UIEventArgument::None);
    list->onValueChanged.AddPersistentCall(chooser, "SendAnalytics", engine::UIEventArgument::None);
    context.EndConstruction();
    context.ActivateTree(*obj);
    context.Step(kFrame);
    std::vector<std::string> labels;
    for (const engine::ui::OptionData& option : list->options())
        labels.push_back(option.text);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"ENGLISH", "PORTUGUESE", "SPANISH", "RUSSIAN", "CHINESE"}));
    EXPECT_EQ(list->value(), 0);

    engine::RecordingAnalytics& analytics = engine::RecordingAnalytics::Install();
    list->SetValue(2);
    EXPECT_EQ(XLocalization::language(), "Spanish (ES)");
    const engine::AnalyticsEvent* sent = analytics.Last("ChangeLanguageFromMenu");
    ASSERT_NE(sent, nullptr);
    ASSERT_TRUE(sent->parameters.has_value());
    // The event carries the label shown in the list, "SPANISH", and not the table name "Spanish
    // (ES)".
    EXPECT_EQ(*sent->parameters,
              (engine::AnalyticsParameters{{"Language", std::string("SPANISH")}}));
    EXPECT_EQ(Languages::instance()->selectedIndex, 2);
    EXPECT_EQ(play->text(), "Jugar");
    EXPECT_EQ(hiddenPlay->text(), "Jugar");
}

} // namespace
} // namespace game::front_end_testing
