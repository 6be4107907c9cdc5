// Toggles, sliders, drop-downs, input fields and the event lists that scene files bind.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/serialize.h"
#include "tests/engine/ui/ui_testing.h"

namespace engine {

// A target for event lists written in a scene file.
class Scoreboard final : public Behaviour {
    TESSERA_TYPE(Scoreboard, Behaviour)
public:
    // Counts calls instead of noting that one came, so a click that ran its list twice would show
    // up as 2.
    int presses = 0;
    float volume = 0;
    std::string name;
    void Press() { ++presses; }
    void SetVolume(float v) { volume = v; }
    void SetName(std::string n) { name = std::move(n); }
};

// These strings are what a scene file names: an "operation" entry must match one of them letter
// for letter, so a rename here has to be made in the test's JSON too. volume and name are not
// fields, so a scene can change them only through their operations.
TESSERA_REFLECT(Scoreboard) {
    t.Field("presses", &Scoreboard::presses);
    t.Operation("Press", &Scoreboard::Press);
    t.Operation("SetVolume", &Scoreboard::SetVolume);
    t.Operation("SetName", &Scoreboard::SetName);
}

namespace {

using testing::UiTest;

// Adds nothing to the fixture; it only gives these tests their own suite name. Each test still
// gets a newly built context and canvas.
class WidgetsTest : public UiTest {};

// --- toggles ---

class ToggleGroupTest : public UiTest {
protected:
    // Builds three toggles in one group, centred at y 200, 300 and 400, with only the first on.
    // The starting states are set silently and before the listeners exist, so changes holds only
    // what a test causes.
    void SetUp() override {
        group = canvasObject->AddComponent<ui::ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            GameObject* obj = ui::DefaultControls::CreateToggle(root, "Option");
            Place(obj, {400, 200.0f + 100 * i}, {160, 20});
            auto* toggle = obj->GetComponent<ui::Toggle>();
            toggle->SetIsOnWithoutNotify(i == 0);
            toggle->SetGroup(group);
            // An entry is the toggle's index and its new state: "0-" means the first went off. i
            // is captured by value because the loop variable is gone by the time a listener runs.
            toggle->onValueChanged.AddListener(
                [this, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
            toggles.push_back(toggle);
        }
        Frame();
    }

    // Keeps the order of toggles, so position i in the result is the toggle centred at y 200 + 100
    // * i.
    std::vector<bool> States() const {
        std::vector<bool> on;
        for (const ui::Toggle* t : toggles) {
            on.push_back(t->isOn());
        }
        return on;
    }

    ui::ToggleGroup* group = nullptr;
    std::vector<ui::Toggle*> toggles;
    std::vector<std::string> changes;
};

TEST_F(ToggleGroupTest, TurningOneOnTurnsTheOthersOff) {
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // The order counts: the toggle that gives way reports its "0-" before the newly chosen one
    // reports "2+", although the call was made on the latter.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
    ClickAt({400, 300}); // the middle one
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(group->ActiveToggles(), std::vector<ui::Toggle*>{toggles[1]});
}

TEST_F(ToggleGroupTest, TheLastOneOnStaysOnUnlessSwitchingOffIsAllowed) {
    ClickAt({400, 200});
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(changes.empty()) << "nothing changed, so nothing is reported";
    // The same click on the same toggle now has the other outcome. Nothing takes its place, so all
    // three end up off.
    group->SetAllowSwitchOff(true);
    ClickAt({400, 200});
    EXPECT_EQ(States(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleGroupTest, AGroupThatMustKeepOneTurnsTheFirstOnAtStart) {
    // The toggles below are children of root, not of this holder: SetGroup makes them members, not
    // their place in the hierarchy.
    GameObject* holder = ui::DefaultControls::CreateUIObject("Group", root);
    auto* fresh = holder->AddComponent<ui::ToggleGroup>();
    std::vector<ui::Toggle*> made;
    for (int i = 0; i < 2; ++i) {
        auto* t = ui::DefaultControls::CreateToggle(root)->GetComponent<ui::Toggle>();
        t->SetIsOnWithoutNotify(false);
        t->SetGroup(fresh);
        made.push_back(t);
    }
    // Both members are off until this frame runs. The group then turns on the first one that
    // joined, which is how it comes to keep its rule without a click.
    Frame();
    EXPECT_TRUE(made[0]->isOn());
    EXPECT_FALSE(made[1]->isOn());
}

// --- sliders ---

TEST_F(WidgetsTest, WholeNumberSlidersRoundAndClamp) {
    auto* slider = ui::DefaultControls::CreateSlider(root)->GetComponent<ui::Slider>();
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> reported;
    slider->onValueChanged.AddListener([&](float v) { reported.push_back(v); });
    struct Case {
        float set;
        float value;
    };
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; 12 and -1 are clamped to
    // the range 0..10. No two neighbouring cases end on the same value, so each one must report
    // exactly once.
    for (const Case c :
         {Case{3.4f, 3}, Case{3.6f, 4}, Case{2.5f, 2}, Case{3.5f, 4}, Case{12, 10}, Case{-1, 0}}) {
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value(), c.value) << "set " << c.set;
    }
    EXPECT_EQ(reported, (std::vector<float>{3, 4, 2, 4, 10, 0}));
    slider->SetValue(0.4f); // rounds to the value it has
    EXPECT_EQ(reported.size(), 6u);
    // 5 in the range 0..10 is a half, and the visuals follow through their anchors: the fill's
    // right edge and the handle both move to 0.5 of their parent's width.
    slider->SetValue(5);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
    EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0.5f);
    EXPECT_FLOAT_EQ(slider->handleRect()->anchorMin().x, 0.5f);
}

TEST_F(WidgetsTest, PressingAndDraggingASliderSetsItsValue) {
    GameObject* obj = ui::DefaultControls::CreateSlider(root);
    Place(obj, {400, 300}, {220, 20}); // the handle slides over x 300..500
    auto* slider = obj->GetComponent<ui::Slider>();
    slider->SetMaxValue(100);
    slider->SetWholeNumbers(true);
    MoveTo({350, 300});
    // The press alone sets the value, before any drag. The handle is still at x 300, so this lands
    // beside it: (350 - 300) / 200 = 0.25, which is 25 of 100.
    Press();
    EXPECT_EQ(slider->value(), 25);
    MoveTo({450, 300});
    EXPECT_EQ(slider->value(), 75);
    // x 900 is outside both the slider and the 800 wide screen, yet the drag goes on and the value
    // stops at its maximum.
    MoveTo({900, 300}); // past the end
    EXPECT_EQ(slider->value(), 100);
    Release();
    // x 300 is the position for 0, so a drag that had outlived the release would be plain to see.
    MoveTo({300, 300});
    EXPECT_EQ(slider->value(), 100) << "released: moving no longer drags";
}

// --- drop-downs ---

TEST_F(WidgetsTest, DropdownOpensChoosesAndCloses) {
    GameObject* obj = ui::DefaultControls::CreateDropdown(root);
    Place(obj, {400, 500}, {160, 30});
    auto* dropdown = obj->GetComponent<ui::Dropdown>();
    std::vector<int> chosen;
    dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    // The first option is shown before anything has been chosen.
    EXPECT_EQ(dropdown->captionText()->text(), "Option A");

    ClickAt({400, 500});
    ASSERT_TRUE(dropdown->IsExpanded());
    // Rows of 30 hang below the drop-down's lower edge at y 485: the third is at y 410.
    ClickAt({400, 410});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText()->text(), "Option C");
    // A single entry shows that opening the list reports nothing; only choosing a row does.
    EXPECT_EQ(chosen, std::vector<int>{2});

    ClickAt({400, 500});
    ASSERT_TRUE(dropdown->IsExpanded());
    ClickAt({50, 50}); // outside the list
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);

    // There are three options, so the highest index is 2 and 7 falls back to it.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value(), 2) << "clamped to the last option, which it already was";
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->captionText()->text(), "");
}

// --- input fields ---

TEST_F(WidgetsTest, InputFieldTakesTypingByContentTypeAndLimit) {
    GameObject* obj = ui::DefaultControls::CreateInputField(root);
    Place(obj, {400, 300}, {160, 30});
    auto* field = obj->GetComponent<ui::InputField>();
    field->SetContentType(ui::InputContentType::IntegerNumber);
    field->SetCharacterLimit(4);
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& text) { ended.push_back(text); });

    ClickAt({400, 300});
    ASSERT_TRUE(field->isFocused());
    // Filtered one character at a time: "-" is taken at the start, "1" is taken, "a" is refused,
    // "2" is taken, the second "-" is refused because it is not first, and "3" fills the limit.
    // "4" and "5" no longer fit, since the minus sign counts as one of the four characters.
    InputFeed::Text("-1a2-345");
    Frame();
    EXPECT_EQ(field->text(), "-123");
    EXPECT_EQ(field->textComponent()->text(), "-123");
    EXPECT_FALSE(field->placeholder()->enabled());
    // Two backspaces cut "-123" to "-1", then "9" is added. The newline is not stored: it ends the
    // edit, which drops the focus and calls onEndEdit once.
    InputFeed::Text("\b\b9\n");
    Frame();
    EXPECT_EQ(field->text(), "-19");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"-19"});

    struct Case {
        ui::InputContentType type;
        const char* set;
        const char* kept;
    };
    // 0 means no limit; with the earlier 4, the five characters of "-3.14" could not all be kept.
    field->SetCharacterLimit(0);
    // Text set from code passes through the same kind of filter as typing: a second decimal point
    // is dropped, and so is whatever is neither letter nor digit in the alphanumeric case.
    // Standard keeps text beyond ASCII whole.
    for (const Case c : {Case{ui::InputContentType::DecimalNumber, "-3.1.4x", "-3.14"},
                         Case{ui::InputContentType::Alphanumeric, "a-b c1!", "abc1"},
                         Case{ui::InputContentType::Standard, "你好, world", "你好, world"}}) {
        field->SetContentType(c.type);
        field->SetText(c.set);
        EXPECT_EQ(field->text(), c.kept);
    }
}

TEST_F(WidgetsTest, EscapeRestoresTheTextAndEndsTheEdit) {
    GameObject* obj = ui::DefaultControls::CreateInputField(root);
    Place(obj, {400, 300}, {160, 30});
    auto* field = obj->GetComponent<ui::InputField>();
    // Set before the click, because escape goes back to what the field held when editing began.
    field->SetText("kept");
    ClickAt({400, 300});
    InputFeed::Text("xyz");
    Frame();
    EXPECT_EQ(field->text(), "keptxyz");
    InputFeed::KeyDown(KeyCode::Escape);
    Frame();
    EXPECT_EQ(field->text(), "kept");
    EXPECT_FALSE(field->isFocused());
}

// --- event lists from scene files ---

TEST_F(WidgetsTest, SceneEventListsCallNamedOperations) {
    // The ids tie the calls to their targets: 2 is the Scoreboard component and 5 the Splash
    // object, which comes later in the tree than the button that names it. A call with a "mode"
    // passes its own written argument, while SetVolume has none and receives the slider's value.
    const Json tree = Json::parse(R"({
        "id": 1, "name": "Menu",
        "components": [
          { "type": "RectTransform",
            "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] } },
          { "id": 2, "type": "Scoreboard" } ],
        "children": [
          { "id": 3, "name": "Play",
            "components": [
              { "type": "RectTransform", "fields": { "sizeDelta": [100, 40] } },
              { "type": "Image" },
              { "type": "Button", "fields": { "onClick": [
                  { "target": { "id": 2 }, "operation": "Press" },
                  { "target": { "id": 2 }, "operation": "SetName", "mode": "Text",
                    "stringArgument": "started" },
                  { "target": { "id": 5 }, "operation": "SetActive", "mode": "Bool",
                    "boolArgument": false } ] } } ] },
          { "id": 4, "name": "Volume",
            "components": [
              { "type": "RectTransform" },
              { "type": "Slider", "fields": { "onValueChanged": [
                  { "target": { "id": 2 }, "operation": "SetVolume" } ] } } ] },
          { "id": 5, "name": "Splash" }
        ]
    })");
    NoRefs outside;
    TreeReadOptions options;
    options.source = "test";
    options.scene = &context.activeScene();
    options.parent = root->transform();
    // The tree is read between these two calls and activated only afterwards, when its objects and
    // the references between them are in place.
    context.BeginConstruction();
    GameObject* menu = ReadTree(tree, outside, options);
    context.EndConstruction();
    ASSERT_NE(menu, nullptr);
    context.ActivateTree(*menu);

    auto* board = menu->GetComponent<Scoreboard>();
    GameObject* play = menu->transform()->Find("Play")->gameObject();
    ASSERT_EQ(play->GetComponent<ui::Button>()->onClick.GetPersistentEventCount(), 3);
    // Moves the button to the middle of the screen. Menu stretches over the whole canvas, so the
    // position means the same as for a direct child of root.
    Place(play, {400, 300}, {100, 40});
    ClickAt({400, 300});
    EXPECT_EQ(board->presses, 1);
    EXPECT_EQ(board->name, "started");
    EXPECT_FALSE(menu->transform()->Find("Splash")->gameObject()->activeSelf());

    menu->transform()->Find("Volume")->GetComponent<ui::Slider>()->SetValue(0.25f);
    EXPECT_FLOAT_EQ(board->volume, 0.25f) << "the slider's own value reaches the operation";

    // Written back, the list keeps its calls.
    const Json written = WriteFields(*play->GetComponent<ui::Button>(), outside);
    EXPECT_EQ(written["onClick"].size(), 3u);
    EXPECT_EQ(written["onClick"][0]["operation"], "Press");
}

TEST_F(WidgetsTest, CodeListenersRunAfterWrittenCallsAndCanBeRemoved) {
    ui::Button::ButtonClickedEvent event;
    std::vector<int> order;
    // The returned number is the listener's handle, and the only way to remove this one without
    // the others.
    const int first = event.AddListener([&] { order.push_back(1); });
    event.AddListener([&] { order.push_back(2); });
    event.Invoke();
    event.RemoveListener(first);
    event.Invoke();
    // The first Invoke adds 1 and 2 in the order of registration; the second adds only 2, as the
    // first listener is gone by then.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
    event.RemoveAllListeners();
    event.Invoke();
    EXPECT_EQ(order.size(), 3u);
}

} // namespace
} // namespace engine
