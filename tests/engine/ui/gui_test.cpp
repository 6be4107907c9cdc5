// The immediate-mode GUI headless: buttons answer scripted clicks in the right frame, through
// groups and the GUI matrix.

#include <functional>
#include <vector>

#include "engine/input/input_script.h"
#include "tests/engine/ui/ui_testing.h"

namespace engine {

// Runs whatever the test gives it as its OnGUI.
class GuiProbe final : public Behaviour {
    TESSERA_TYPE(GuiProbe, Behaviour)
public:
    std::function<void()> onGui;
    void OnGUI() override {
        if (onGui) {
            onGui();
        }
    }
};

TESSERA_REFLECT(GuiProbe) {}

namespace {

// GUI space is top-left origin on the 800 x 600 screen; input is bottom-left.
Vector2 ScreenPoint(float guiX, float guiY) {
    return {guiX, 600 - guiY};
}

class GuiTest : public testing::UiTest {
protected:
    GuiTest() { probe = GameObject::Create("Probe")->AddComponent<GuiProbe>(); }

    // Frames (Time.frameCount) in which the button returned true.
    std::vector<int> clickedFrames;
    GuiProbe* probe = nullptr;

    void WatchButton(const Rect& rect) {
        probe->onGui = [this, rect] {
            if (GUI::Button(rect, "Fire")) {
                clickedFrames.push_back(Context::Current().time().frameCount);
            }
        };
    }
};

TEST_F(GuiTest, AScriptedClickMakesTheButtonReturnTrueInTheFrameOfTheRelease) {
    WatchButton(Rect(100, 100, 120, 40));
    std::string error;
    const std::optional<InputScript> script = InputScript::Parse(R"([
        { "frame": 2, "type": "mouseMove", "position": [160, 480] },
        { "frame": 3, "type": "mousePress", "button": 0, "frames": 2 }
    ])",
                                                                 "click.json", error);
    ASSERT_TRUE(script) << error;
    InputScriptPlayer::Play(*script);
    context.StepFrames(8, testing::kFrame);
    EXPECT_EQ(clickedFrames, std::vector<int>{5});
}

TEST_F(GuiTest, PressAndReleaseMustBothBeOverTheButton) {
    WatchButton(Rect(100, 100, 120, 40));
    MoveTo(ScreenPoint(10, 10));
    Press();
    MoveTo(ScreenPoint(150, 120));
    Release();
    EXPECT_TRUE(clickedFrames.empty()) << "pressed outside";
    Press();
    MoveTo(ScreenPoint(10, 10));
    Release();
    EXPECT_TRUE(clickedFrames.empty()) << "released outside";
    ClickAt(ScreenPoint(150, 120));
    EXPECT_EQ(clickedFrames.size(), 1u);
    probe->onGui = [this] {
        GUI::SetEnabled(false);
        if (GUI::Button(Rect(100, 100, 120, 40), "Off")) {
            clickedFrames.push_back(0);
        }
    };
    ClickAt(ScreenPoint(150, 120));
    EXPECT_EQ(clickedFrames.size(), 1u) << "a disabled GUI does not click";
}

TEST_F(GuiTest, GroupsOffsetAndClipTheirControls) {
    probe->onGui = [this] {
        GUI::BeginGroup(Rect(200, 200, 100, 100));
        if (GUI::Button(Rect(10, 10, 50, 20), "In")) {
            clickedFrames.push_back(1);
        }
        // Half of this one lies outside the group and cannot be pressed there.
        if (GUI::Button(Rect(80, 50, 60, 20), "Edge")) {
            clickedFrames.push_back(2);
        }
        GUI::EndGroup();
    };
    ClickAt(ScreenPoint(215, 215));
    ClickAt(ScreenPoint(320, 255)); // inside Edge's rectangle, outside the group
    ClickAt(ScreenPoint(290, 255)); // inside both
    EXPECT_EQ(clickedFrames, (std::vector<int>{1, 2}));
}

TEST_F(GuiTest, TheMatrixTurnsControlsAndThePointerWithThem) {
    probe->onGui = [this] {
        // A button turned a quarter clockwise about its top-left corner hangs down-left of it.
        GUIUtility::RotateAroundPivot(90, {400, 300});
        if (GUI::Button(Rect(400, 300, 100, 20), "Turned")) {
            clickedFrames.push_back(1);
        }
        GUI::SetMatrix(Matrix4x4::identity());
    };
    ClickAt(ScreenPoint(450, 310)); // where it was before turning
    EXPECT_TRUE(clickedFrames.empty());
    ClickAt(ScreenPoint(390, 350)); // where it is
    EXPECT_EQ(clickedFrames, std::vector<int>{1});
}

TEST_F(GuiTest, StylesMeasureTheirContent) {
    GUIStyle style;
    style.padding = {5, 5, 2, 2};
    style.fontSize = 20;
    const Vector2 one = style.CalcSize(GUIContent("Ready"));
    const Vector2 two = style.CalcSize(GUIContent("Ready Ready"));
    EXPECT_GT(two.x, one.x * 1.8f);
    EXPECT_NEAR(one.y, Font::GetDefault()->LineHeight(20) + 4, 0.5f);
    style.wordWrap = true;
    EXPECT_NEAR(style.CalcHeight(GUIContent("Ready Ready"), one.x + 4),
                2 * Font::GetDefault()->LineHeight(20) + 4, 0.5f);
    style.fixedWidth = 33;
    EXPECT_EQ(style.CalcSize(GUIContent("Ready")).x, 33);
}

TEST_F(GuiTest, EveryFrameStartsFresh) {
    probe->onGui = [] {
        EXPECT_EQ(GUI::depth(), 0);
        EXPECT_TRUE(GUI::matrix().isIdentity());
        GUI::SetDepth(4);
        GUI::SetColor(Color::red());
        GUIUtility::RotateAroundPivot(30, {0, 0});
        GUI::Label(Rect(0, 0, 100, 20), "x");
        GUI::BeginGroup(Rect(0, 0, 10, 10)); // left open on purpose
    };
    LogCapture log;
    Frame();
    Frame();
    EXPECT_EQ(GUI::color(), Color::red()) << "until the next frame starts";
    EXPECT_TRUE(log.Contains("BeginGroup without a matching EndGroup"));
}

} // namespace
} // namespace engine
