// The event system as a player drives it: the mouse or a finger over buttons, panels and
// canvases, frame by frame.

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "tests/engine/ui/ui_testing.h"

namespace engine {

// Writes down every pointer event it gets, with the object's name.
class PointerLog final : public Behaviour,
                         public IPointerEnterHandler,
                         public IPointerExitHandler,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IPointerClickHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
    TESSERA_TYPE(PointerLog, Behaviour)
public:
    // Borrowed, not owned. It is null until PointerEventsTest::Log sets it, and events that arrive
    // before then are dropped.
    std::vector<std::string>* events = nullptr;

    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnBeginDrag(PointerEventData&) override { Add("beginDrag"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("endDrag"); }

private:
    // Builds entries such as "enter Play". The name is read when the event arrives, so a test may
    // rename an object at any time before it moves the pointer.
    void Add(const std::string& what) {
        if (events) {
            events->push_back(what + " " + name());
        }
    }
};

TESSERA_REFLECT(PointerLog) {}

namespace {

using testing::UiTest;
using Events = std::vector<std::string>;

class PointerEventsTest : public UiTest {
protected:
    // A 100 x 40 button centred at the point, counting its clicks.
    ui::Button* MakeButton(const Vector2& centre, const std::string& name = "Button") {
        GameObject* obj = ui::DefaultControls::CreateButton(root, name);
        // The tests compare logged events by object name, so the name is set here as well as being
        // handed to the factory.
        obj->SetName(name);
        Place(obj, centre, {100, 40});
        auto* button = obj->GetComponent<ui::Button>();
        // Buttons made here share one counter. A test that must tell two buttons apart adds a
        // listener with its own counter to one of them.
        button->onClick.AddListener([this] { ++clicks; });
        return button;
    }

    PointerLog* Log(GameObject* obj) {
        auto* log = obj->AddComponent<PointerLog>();
        // All logs write to the same list, so the order of events across different objects can be
        // checked too.
        log->events = &events;
        return log;
    }

    int clicks = 0;
    Events events;
};

TEST_F(PointerEventsTest, PressAndReleaseOnTheButtonClicksOnce) {
    MakeButton({400, 300});
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 1);
    Frame();
    EXPECT_EQ(clicks, 1) << "a click is sent once, in the frame of the release";
}

TEST_F(PointerEventsTest, PressExitReleaseGivesNoClick) {
    ui::Button* button = MakeButton({400, 300});
    MoveTo({400, 300});
    Press();
    EXPECT_TRUE(button->isPointerDown());
    // A button at (400, 300) spans x 350 to 450 and y 280 to 320, so this point is well outside it
    // while the press is still held.
    MoveTo({700, 100});
    EXPECT_FALSE(button->isPointerInside());
    Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isPointerDown());
}

TEST_F(PointerEventsTest, EventsArriveInOrderOnTheHitObject) {
    ui::Button* button = MakeButton({400, 300}, "Play");
    Log(button->gameObject());
    MoveTo({400, 300});
    Press();
    Release();
    MoveTo({10, 10});
    // The single Release gives both "up" and "click", in that order. The exit comes from the last
    // move, to a point off the button.
    EXPECT_EQ(events, (Events{"enter Play", "down Play", "up Play", "click Play", "exit Play"}));
}

TEST_F(PointerEventsTest, ReleasingOverAnotherButtonClicksNeither) {
    ui::Button* first = MakeButton({300, 300}, "First");
    ui::Button* second = MakeButton({500, 300}, "Second");
    int secondClicks = 0;
    // Second now has two listeners, so a click on it would raise both counters, while a click on
    // First would raise only the fixture's.
    second->onClick.AddListener([&] { ++secondClicks; });
    (void)first;
    MoveTo({300, 300});
    Press();
    MoveTo({500, 300});
    Release();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(secondClicks, 0);
}

TEST_F(PointerEventsTest, EnterAndExitReachParentsUpToTheSharedOne) {
    GameObject* panel = ui::DefaultControls::CreatePanel(root);
    panel->SetName("Panel");
    ui::Button* a = MakeButton({300, 300}, "A");
    ui::Button* b = MakeButton({500, 300}, "B");
    // The buttons go under the panel before the pointer moves at all, and the moves still aim at
    // the points where they were first placed.
    a->transform()->SetParent(panel->transform(), false);
    b->transform()->SetParent(panel->transform(), false);
    Log(panel);
    Log(a->gameObject());
    Log(b->gameObject());
    MoveTo({300, 300});
    // Going from A to B leaves A and enters B. Panel is a parent of both, so it gets neither an
    // exit nor a second enter.
    MoveTo({500, 300});
    MoveTo({100, 500}); // on the panel only
    EXPECT_EQ(events, (Events{"enter A", "enter Panel", "exit A", "enter B", "exit B"}));
}

TEST_F(PointerEventsTest, DisabledOrInertButtonsDoNotClick) {
    ui::Button* button = MakeButton({400, 300});
    button->SetInteractable(false);
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 0);
    // Interactable is restored before the component is disabled, so each of the two checks has a
    // single cause.
    button->SetInteractable(true);
    button->SetEnabled(false);
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 0);
    button->SetEnabled(true);
    // With both switches back on the same click counts, which shows that the earlier zeros came
    // from the button's state and not from a missed position.
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, CanvasGroupsDecideWhatTheyBlock) {
    MakeButton({400, 300});
    // A full-screen panel over the button takes the pointer...
    GameObject* cover = ui::DefaultControls::CreatePanel(root);
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(EventSystem::current().RaycastAll({400, 300}).front().gameObject.get(), cover);

    // ...until a group on it lets the pointer through.
    auto* group = cover->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 1);

    // A group above the button that is not interactable leaves it inert, and greys it.
    cover->SetActive(false);
    auto* around = canvasObject->AddComponent<CanvasGroup>();
    around->SetInteractable(false);
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, TheCanvasOnTopTakesThePointer) {
    MakeButton({400, 300}, "Below");
    GameObject* upper = ui::DefaultControls::CreateCanvas("Upper");
    upper->GetComponent<Canvas>()->SetSortingOrder(5);
    GameObject* top =
        ui::DefaultControls::CreateButton(upper->GetComponent<RectTransform>(), "Top");
    // Same centre and size as the button below, so only the order of the canvases can decide which
    // one gets the click.
    Place(top, {400, 300}, {100, 40});
    int topClicks = 0;
    top->GetComponent<ui::Button>()->onClick.AddListener([&] { ++topClicks; });
    ClickAt({400, 300});
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(clicks, 0);

    const std::vector<RaycastResult> hits = EventSystem::current().RaycastAll({400, 300});
    // Guards front() on the next line and shows that the list also holds hits beneath the top one.
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits.front().canvas.get(), upper->GetComponent<Canvas>());

    // Dropping the upper canvas to -5 swaps the two, and the click at the same point now reaches
    // the fixture's button.
    upper->GetComponent<Canvas>()->SetSortingOrder(-5);
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, ACanvasWithoutRaycasterIgnoresThePointer) {
    MakeButton({400, 300});
    // Only the raycaster is disabled. The button itself stays active and interactable, so the
    // missing click is due to the canvas no longer being tested for hits.
    canvasObject->GetComponent<ui::GraphicRaycaster>()->SetEnabled(false);
    ClickAt({400, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
}

TEST_F(PointerEventsTest, DragBeginsPastTheThresholdAndEndsOnRelease) {
    GameObject* handle = ui::DefaultControls::CreateImage(root);
    handle->SetName("Handle");
    // The handle spans 300 to 500 on both axes, so the pointer stays on it throughout and no exit
    // is logged.
    Place(handle, {400, 300}, {200, 200});
    Log(handle);
    MoveTo({400, 300});
    Press();
    MoveTo({405, 300}); // under the 10 pixel threshold
    MoveTo({420, 300});
    MoveTo({430, 300});
    Release();
    // The move to 405 is 5 pixels from the press and logs nothing. The move to 420 is 20 pixels
    // away and gives beginDrag and the first drag together; 430 gives the second drag. The release
    // is still over the handle, so a click is sent as well, between "up" and "endDrag".
    EXPECT_EQ(events, (Events{"enter Handle", "down Handle", "beginDrag Handle", "drag Handle",
                              "drag Handle", "up Handle", "click Handle", "endDrag Handle"}));
}

TEST_F(PointerEventsTest, FingersPressLikeTheMouse) {
    MakeButton({400, 300});
    InputFeed::TouchBegan(0, {400, 300});
    // Each touch change is followed by its own frame, so the event system sees the press and the
    // lift in separate frames, as it does with the mouse.
    Frame();
    InputFeed::TouchEnded(0);
    Frame();
    EXPECT_EQ(clicks, 1);
    // A finger that slides off before lifting does not click.
    InputFeed::TouchBegan(1, {400, 300});
    Frame();
    InputFeed::TouchMoved(1, {100, 100});
    Frame();
    InputFeed::TouchEnded(1);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::current().FindPointer(1), nullptr) << "a lifted finger is forgotten";
}

// Stands in for the physics module: everything on the screen's right half hits the object.
class RightHalfRaycaster final : public PointerRaycaster3D {
public:
    explicit RightHalfRaycaster(GameObject* target) : target_(target) {}
    bool Raycast(const Ray& ray, float, int, PointerHit3D& hit) override {
        // For a camera that has not been turned, the sign of the ray's x tells which half of the
        // screen the point is in. The centre itself, where x is 0, counts as a miss, as does an
        // empty target. The two unnamed arguments are ignored.
        if (ray.direction.x <= 0 || !target_) {
            return false;
        }
        hit.gameObject = target_.get();
        hit.distance = 5;
        return true;
    }

private:
    Ref<GameObject> target_;
};

TEST_F(PointerEventsTest, ThreeDObjectsTakeThePointerThroughTheInstalledRaycaster) {
    GameObject* eye = GameObject::Create("Eye");
    eye->AddComponent<Camera>();
    eye->AddComponent<PhysicsRaycaster>();
    GameObject* crate = GameObject::Create("Crate");
    Log(crate);
    // The event system takes ownership of the raycaster, which itself keeps only a Ref to the
    // crate.
    EventSystem::current().SetRaycaster3D(std::make_unique<RightHalfRaycaster>(crate));
    MakeButton({600, 300}, "Over");

    ClickAt({700, 100});
    EXPECT_EQ(events, (Events{"enter Crate", "down Crate", "up Crate", "click Crate"}));
    events.clear();
    ClickAt({600, 300}); // the UI lies over the 3D world
    // (600, 300) is in the right half too, so the raycaster would report the crate there. The
    // crate gets only an exit because the button wins, and the button's own events are not logged.
    EXPECT_EQ(events, (Events{"exit Crate"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerEventsTest, PressingElsewhereDeselects) {
    ui::Button* button = MakeButton({400, 300});
    ClickAt({400, 300});
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), button->gameObject());
    // The pointer still rests on the button after the release, so its state is Highlighted and not
    // Normal.
    EXPECT_EQ(button->currentSelectionState(), ui::SelectionState::Highlighted);
    // Nothing lies at this point, so the press clears the selection instead of moving it to
    // another object.
    ClickAt({50, 50});
    EXPECT_EQ(EventSystem::current().currentSelectedGameObject(), nullptr);
    EXPECT_EQ(button->currentSelectionState(), ui::SelectionState::Normal);
}

TEST_F(PointerEventsTest, ColourTintFollowsTheState) {
    ui::Button* button = MakeButton({400, 300});
    ui::ColorBlock colors;
    // With no fade the tint changes at once. A longer fade could leave the colours read below part
    // of the way between two states.
    colors.fadeDuration = 0;
    colors.highlightedColor = Color(1, 1, 0, 1);
    colors.pressedColor = Color(1, 0, 0, 1);
    colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    button->SetColors(colors);
    const ui::Graphic* graphic = button->targetGraphic();
    MoveTo({400, 300});
    EXPECT_EQ(graphic->canvasRendererColor(), Color(1, 1, 0, 1));
    Press();
    EXPECT_EQ(graphic->canvasRendererColor(), Color(1, 0, 0, 1));
    // The button is still held down here, so the check also shows that the disabled colour wins
    // over the pressed one.
    button->SetInteractable(false);
    Frame();
    EXPECT_EQ(graphic->canvasRendererColor(), Color(0.5f, 0.5f, 0.5f, 0.5f));
}

} // namespace
} // namespace engine
