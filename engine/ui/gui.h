#pragma once
// The immediate-mode GUI, called from Behaviour::OnGUI as the familiar engine's GUI class is:
//
//     void OnGUI() override {
//         GUI::Label(Rect(10, 10, 200, 30), "Wave 3");
//         if (GUI::Button(Rect(10, 50, 120, 40), "Restart")) { Restart(); }
//     }
//
// Coordinates are pixels from the top-left corner of the screen, y down; GUI::matrix() and the
// groups move them. Each call records what to draw (drawn over the canvases after the cameras)
// and answers the pointer at once, so layout and clicks work headless: a button returns true in
// the frame the mouse button (or the first finger) is released over it after being pressed over
// it. Within one frame the first button under the pointer (in call order) takes the press.
//
// GUI::depth() orders what different behaviours draw: lower depth draws on top. It keeps its
// value until set again and goes back to 0 at each frame start, so a behaviour that cares sets
// it at the top of its OnGUI.

#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"

namespace engine {

class Font;

TESSERA_ENUM(ScaleMode, int, StretchToFill, ScaleAndCrop, ScaleToFit)
TESSERA_ENUM(ImagePosition, int, ImageLeft, ImageAbove, ImageOnly, TextOnly)

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    Rect Add(const Rect& rect) const;
    Rect Remove(const Rect& rect) const;
    static void Reflect(TypeBuilder<RectOffset>& t);
};

struct GUIStyleState {
    Ref<Texture2D> background; // nullptr: no background
    Color textColor = Color::black();
    static void Reflect(TypeBuilder<GUIStyleState>& t);
};

struct GUIContent {
    GUIContent() = default;
    GUIContent(std::string_view contentText) : text(contentText) {}
    GUIContent(const char* contentText) : text(contentText) {}
    GUIContent(const std::string& contentText) : text(contentText) {}
    GUIContent(Texture* contentImage) : image(contentImage) {}
    GUIContent(std::string_view contentText, Texture* contentImage)
        : text(contentText), image(contentImage) {}

    std::string text;
    Ref<Texture> image;
    std::string tooltip;
};

// How a control looks: background by state, text, padding and sizes.
struct GUIStyle {
    std::string name;
    GUIStyleState normal;
    GUIStyleState hover;  // under the mouse
    GUIStyleState active; // pressed
    RectOffset border;    // of the background picture: those edges are not stretched
    RectOffset padding;   // between the rectangle and the content
    Ref<Font> font;       // nullptr: the skin's
    int fontSize = 0;     // 0: the skin's
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    bool clipping = true; // content outside the rectangle is cut off
    ImagePosition imagePosition = ImagePosition::ImageLeft;
    Vector2 contentOffset;
    float fixedWidth = 0;  // above 0: the control is this wide whatever its rectangle
    float fixedHeight = 0; // above 0: the control is this high

    // A style that draws no background and no padding: for text and pictures alone.
    static const GUIStyle& none();
    // The content's size with the padding.
    Vector2 CalcSize(const GUIContent& content) const;
    float CalcHeight(const GUIContent& content, float width) const;
    static void Reflect(TypeBuilder<GUIStyle>& t);
};

class GUISkin final : public Object {
    TESSERA_TYPE(GUISkin, Object)
public:
    GUISkin() = default;
    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Ref<Font> font; // nullptr: Font::GetDefault()
    GUIStyle box;
    GUIStyle button;
    GUIStyle label;
    int fontSize = 14; // for styles whose fontSize is 0

    // The look of GUI::skin() until one is set: dark boxes, grey buttons, white text.
    void MakeDefault();

private:
    std::string name_ = "GUISkin";
};

class GUI {
public:
    static void Label(const Rect& position, const GUIContent& content);
    static void Label(const Rect& position, const GUIContent& content, const GUIStyle& style);
    static void Box(const Rect& position, const GUIContent& content);
    static void Box(const Rect& position, const GUIContent& content, const GUIStyle& style);
    // True in the frame the press over it is released over it.
    static bool Button(const Rect& position, const GUIContent& content);
    static bool Button(const Rect& position, const GUIContent& content, const GUIStyle& style);
    static void DrawTexture(const Rect& position, Texture* image,
                            ScaleMode scaleMode = ScaleMode::StretchToFill, bool alphaBlend = true,
                            float imageAspect = 0);
    // texCoords in texture coordinates, (0, 0) bottom-left.
    static void DrawTextureWithTexCoords(const Rect& position, Texture* image,
                                         const Rect& texCoords, bool alphaBlend = true);

    // Everything until EndGroup is placed relative to the group and cut off at its edges.
    static void BeginGroup(const Rect& position);
    static void BeginGroup(const Rect& position, const GUIContent& content, const GUIStyle& style);
    static void EndGroup();

    static int depth();
    static void SetDepth(int depth);
    // Tints everything; background and content tint only what their names say.
    static Color color();
    static void SetColor(const Color& color);
    static Color backgroundColor();
    static void SetBackgroundColor(const Color& color);
    static Color contentColor();
    static void SetContentColor(const Color& color);
    // While false, buttons do not react and everything draws faded.
    static bool enabled();
    static void SetEnabled(bool enabled);
    // Applied to everything drawn (and to the pointer) after the groups: GUI space to screen.
    static Matrix4x4 matrix();
    static void SetMatrix(const Matrix4x4& matrix);
    static GUISkin& skin();
    // nullptr goes back to the default skin.
    static void SetSkin(GUISkin* skin);
};

class GUIUtility {
public:
    // Turns what is drawn next by angle degrees (clockwise on screen) about a point in GUI space.
    static void RotateAroundPivot(float angle, const Vector2& pivotPoint);
    static void ScaleAroundPivot(const Vector2& scale, const Vector2& pivotPoint);
    // Between GUI space (inside the current groups) and screen space (top-left origin).
    static Vector2 GUIToScreenPoint(const Vector2& guiPoint);
    static Vector2 ScreenToGUIPoint(const Vector2& screenPoint);
    // The button holding the press; 0 when none.
    static int hotControl();
    static void SetHotControl(int id);
};

} // namespace engine
