/*
 * Turns GUI calls into recorded draw commands and decides button clicks on the spot, without
 * drawing anything itself. Tints, matrix, depth, skin, the group stack and the pressed control
 * live in one shared frame record. A control's rectangle is shifted by the innermost group and
 * stored with the clip, matrix, depth and enabled flag of that moment, so a setter affects later
 * calls and not earlier ones. Buttons test the pointer against the same shifted rectangle with the
 * matrix undone. Groups must be closed in pairs, and buttons must keep their call order between
 * press and release.
 */
#include "engine/ui/gui.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_local.h"

namespace engine {

void RectOffset::Reflect(TypeBuilder<RectOffset>& t) {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}

void GUIStyleState::Reflect(TypeBuilder<GUIStyleState>& t) {
    t.Field("background", &GUIStyleState::background);
    t.Field("textColor", &GUIStyleState::textColor);
}

// The strings are the keys by which reflection finds the fields, so renaming a member leaves its
// key alone unless the string is changed too.
void GUIStyle::Reflect(TypeBuilder<GUIStyle>& t) {
    t.Field("name", &GUIStyle::name);
    t.Field("normal", &GUIStyle::normal);
    t.Field("hover", &GUIStyle::hover);
    t.Field("active", &GUIStyle::active);
    t.Field("border", &GUIStyle::border);
    t.Field("padding", &GUIStyle::padding);
    t.Field("font", &GUIStyle::font);
    t.Field("fontSize", &GUIStyle::fontSize);
    t.Field("fontStyle", &GUIStyle::fontStyle);
    t.Field("alignment", &GUIStyle::alignment);
    t.Field("wordWrap", &GUIStyle::wordWrap);
    t.Field("richText", &GUIStyle::richText);
    t.Field("clipping", &GUIStyle::clipping);
    t.Field("imagePosition", &GUIStyle::imagePosition);
    t.Field("contentOffset", &GUIStyle::contentOffset);
    t.Field("fixedWidth", &GUIStyle::fixedWidth);
    t.Field("fixedHeight", &GUIStyle::fixedHeight);
}

TESSERA_REFLECT(GUISkin) {
    t.Field("font", &GUISkin::font);
    t.Field("box", &GUISkin::box);
    t.Field("button", &GUISkin::button);
    t.Field("label", &GUISkin::label);
    t.Field("fontSize", &GUISkin::fontSize);
}

// Moves each edge outwards; y runs down, so the top is subtracted. With {6, 6, 3, 4} a rectangle
// at (10, 10) of 100 by 30 becomes one at (4, 7) of 112 by 37.
Rect RectOffset::Add(const Rect& rect) const {
    return Rect::MinMaxRect(rect.xMin() - left, rect.yMin() - top, rect.xMax() + right,
                            rect.yMax() + bottom);
}

// The inverse of Add. Nothing is clamped, so offsets larger than the rectangle make the edges
// cross.
Rect RectOffset::Remove(const Rect& rect) const {
    return Rect::MinMaxRect(rect.xMin() + left, rect.yMin() + top, rect.xMax() - right,
                            rect.yMax() - bottom);
}

const GUIStyle& GUIStyle::none() {
    // Built once on the first call and kept until the program ends, so callers may hold the
    // reference. Apart from the name it has the member defaults: zero padding, null backgrounds,
    // black text.
    static const GUIStyle style = [] {
        GUIStyle s;
        s.name = "none";
        return s;
    }();
    return style;
}

namespace {

ui::detail::GuiFrame& Frame() {
    return ui::detail::State().gui;
}

// Fills the gaps in a style from the current skin, so the same style can measure differently after
// SetSkin. A fontSize of 0 under a skin with 14 gives 14. The font goes from style to skin to
// nullptr.
TextSettings SettingsFor(const GUIStyle& style, const Vector2& box) {
    const GUISkin& skin = GUI::skin();
    TextSettings settings;
    settings.font = style.font ? style.font.get() : (skin.font ? skin.font.get() : nullptr);
    settings.fontSize = static_cast<float>(style.fontSize > 0 ? style.fontSize : skin.fontSize);
    settings.fontStyle = style.fontStyle;
    settings.richText = style.richText;
    settings.alignment = style.alignment;
    settings.wrap = style.wordWrap;
    settings.box = box;
    return settings;
}

// One texture pixel counts as one GUI pixel. A missing or unwanted image gives a zero size, which
// lets the callers combine it with the text size without a special case.
Vector2 ImageSize(const GUIContent& content, const GUIStyle& style) {
    if (!content.image || style.imagePosition == ImagePosition::TextOnly) {
        return {};
    }
    return {static_cast<float>(content.image->width()),
            static_cast<float>(content.image->height())};
}

} // namespace

// Puts the image and the text side by side, or one over the other for ImageAbove, then adds the
// padding. A 16 by 16 image with 40 by 14 text is 56 by 16 side by side and 40 by 30 stacked;
// padding {6, 6, 3, 4} makes the first 68 by 23.
Vector2 GUIStyle::CalcSize(const GUIContent& content) const {
    Vector2 size = ImageSize(content, *this);
    if (!content.text.empty() && imagePosition != ImagePosition::ImageOnly) {
        TextSettings settings = SettingsFor(*this, {});
        // There is no width to wrap at here, so the text is measured unwrapped even if the style
        // wraps.
        settings.wrap = false;
        const Vector2 text = MeasureText(content.text, settings);
        if (imagePosition == ImagePosition::ImageAbove) {
            size = {std::max(size.x, text.x), size.y + text.y};
        } else {
            size = {size.x + text.x, std::max(size.y, text.y)};
        }
    }
    // A fixed size replaces content and padding together; the padding is not added on top of it.
    size.x = fixedWidth > 0 ? fixedWidth : size.x + padding.horizontal();
    size.y = fixedHeight > 0 ? fixedHeight : size.y + padding.vertical();
    return size;
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const {
    if (fixedHeight > 0) {
        return fixedHeight;
    }
    float height = ImageSize(content, *this).y;
    if (!content.text.empty() && imagePosition != ImagePosition::ImageOnly) {
        // Text wraps inside the padding, so that is taken off first. The clamp keeps a width below
        // the padding from turning negative: 10 with a padding of 12 gives 0, not -2.
        const float room = std::max(0.0f, width - padding.horizontal());
        height = std::max(height, MeasureText(content.text, SettingsFor(*this, {room, 0})).y);
    }
    return height + padding.vertical();
}

// ---------------------------------------------------------------------------------------------

namespace {

// A small rounded panel with a rim, for the default skin's backgrounds.
Texture2D* MakePanel(const Color& fill, const Color& rim) {
    // 12 pixels leave a stretchable middle of 2 between the 5 pixel borders that MakeDefault sets.
    // The 3.5 pixel corner radius stays inside those borders, so stretching a panel does not
    // distort its corners.
    constexpr int size = 12;
    Texture2D* texture = Texture2D::Create(size, size);
    texture->SetName("GUI panel");
    // Clamping keeps filtering at an edge from blending in pixels of the opposite edge.
    texture->SetWrapMode(TextureWrapMode::Clamp);
    constexpr float radius = 3.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded rectangle inset by the radius.
            const float cx = std::clamp(x + 0.5f, radius, size - radius);
            const float cy = std::clamp(y + 0.5f, radius, size - radius);
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Softens the outline over one pixel. The corner pixel has d = hypot(3, 3), about
            // 4.24, and gets 0; its neighbour has hypot(2, 3), about 3.61, and gets about 0.39; a
            // pixel in the middle of an edge has 3 and gets 1.
            const float coverage = Mathf::Clamp01(radius - d + 0.5f);
            // The rim is where d is above 2. On a straight edge the outermost pixel has d = 3 and
            // the next has exactly 2, so the rim is one pixel wide there.
            Color c = d > radius - 1.5f ? rim : fill;
            // Multiplied rather than assigned, so a translucent fill or rim keeps its own alpha.
            c.a *= coverage;
            texture->SetPixel(x, y, c);
        }
    }
    texture->Apply();
    return texture;
}

GUIStyleState StateOf(Texture2D* background, const Color& text) {
    GUIStyleState state;
    state.background = background;
    state.textColor = text;
    return state;
}

} // namespace

// Each style is reset with {} before it is filled, so nothing set earlier survives in it; the
// skin's font is left as it was. A call creates four new panel textures, one for the box and three
// for the button.
void GUISkin::MakeDefault() {
    SetName("Default GUISkin");
    fontSize = 14;
    const Color text{0.9f, 0.9f, 0.9f, 1};
    box = {};
    box.name = "box";
    box.normal = StateOf(MakePanel({0.1f, 0.1f, 0.1f, 0.75f}, {0.35f, 0.35f, 0.35f, 0.9f}), text);
    box.border = {5, 5, 5, 5};
    box.padding = {4, 4, 4, 4};
    box.alignment = TextAnchor::UpperCenter;
    box.wordWrap = true;

    button = {};
    button.name = "button";
    button.normal = StateOf(MakePanel({0.3f, 0.3f, 0.3f, 0.9f}, {0.5f, 0.5f, 0.5f, 1}), text);
    button.hover =
        StateOf(MakePanel({0.38f, 0.38f, 0.38f, 0.95f}, {0.62f, 0.62f, 0.62f, 1}), Color::white());
    button.active =
        StateOf(MakePanel({0.18f, 0.18f, 0.18f, 0.95f}, {0.45f, 0.45f, 0.45f, 1}), Color::white());
    button.border = {5, 5, 5, 5};
    // The order is left, right, top, bottom, which adds 12 to the width and 7 to the height of the
    // content.
    button.padding = {6, 6, 3, 4};
    button.alignment = TextAnchor::MiddleCenter;

    label = {};
    label.name = "label";
    // Just the text colour is set; the background stays null, so a label shows its content alone.
    label.normal.textColor = text;
    label.padding = {2, 2, 1, 2};
    label.wordWrap = true;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The pointer in screen GUI space: the mouse, or the first finger while one is down.
ui::detail::GuiPointer ReadPointer() {
    ui::detail::GuiPointer p;
    const float height = static_cast<float>(Frame().screenHeight);
    // The mouse wins while its button is held or being released, so a press begun with the mouse
    // also gets its release from the mouse even if a finger is down.
    if (Input::touchCount() > 0 && !Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) {
        const Touch touch = Input::GetTouch(0);
        // Input counts y from the bottom and the GUI from the top: at a screen height of 600, an
        // input y of 590 becomes 10.
        p.position = {touch.position.x, height - touch.position.y};
        p.down = touch.phase == TouchPhase::Began;
        // A cancelled touch counts as a release too; otherwise the button it pressed would go on
        // holding the press.
        p.up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        p.held = !p.up;
        return p;
    }
    const Vector3 mouse = Input::mousePosition();
    p.position = {mouse.x, height - mouse.y};
    p.down = Input::GetMouseButtonDown(0);
    p.up = Input::GetMouseButtonUp(0);
    p.held = Input::GetMouseButton(0);
    return p;
}

// Stored offsets are already absolute, since BeginGroup adds the outer one, so the innermost entry
// is enough and no sum over the stack is needed.
Vector2 GroupOffset(const ui::detail::GuiFrame& gui) {
    return gui.groups.empty() ? Vector2::zero() : gui.groups.back().offset;
}

Rect GroupClip(const ui::detail::GuiFrame& gui) {
    if (gui.groups.empty()) {
        // Without a group the clip runs from -1e6 to 1e6 on both axes, which stands in for no
        // clipping and spares callers a separate case.
        return {-1e6f, -1e6f, 2e6f, 2e6f};
    }
    return gui.groups.back().clip;
}

// The pointer in GUI space (undoing the matrix), and whether it is inside the absolute rect.
bool PointerInside(const ui::detail::GuiFrame& gui, const ui::detail::GuiPointer& pointer,
                   const Rect& absolute) {
    // The rectangle and the clip are in the space before the matrix, so the pointer is brought
    // there instead of transforming them. The test then stays a plain comparison of edges even
    // under a rotation.
    const Vector3 p =
        gui.matrix.inverse().MultiplyPoint3x4({pointer.position.x, pointer.position.y, 0});
    const Vector2 at{p.x, p.y};
    const Rect clip = GroupClip(gui);
    // Left and top edges belong to the rectangle, right and bottom edges do not. Buttons covering
    // x from 10 to 60 and from 60 to 110 therefore never both claim a pointer at 60.
    return at.x >= absolute.xMin() && at.x < absolute.xMax() && at.y >= absolute.yMin() &&
           at.y < absolute.yMax() && at.x >= clip.xMin() && at.x < clip.xMax() &&
           at.y >= clip.yMin() && at.y < clip.yMax();
}

// Appends a command and stamps it with the current state. Callers fill in the rest through the
// returned reference and should finish before the next Record, because growing the list may move
// its entries.
ui::detail::GuiCommand& Record(ui::detail::GuiCommand::Kind kind, const Rect& position) {
    ui::detail::GuiFrame& gui = Frame();
    ui::detail::GuiCommand& cmd = gui.commands.emplace_back();
    cmd.kind = kind;
    const Vector2 offset = GroupOffset(gui);
    cmd.rect = {position.x + offset.x, position.y + offset.y, position.width, position.height};
    cmd.clip = GroupClip(gui);
    cmd.matrix = gui.matrix;
    cmd.depth = gui.depth;
    cmd.enabled = gui.enabled;
    return cmd;
}

// The state number is 0 for normal, 1 for hover and 2 for active, as chosen in Button; labels and
// boxes pass 0. The general colour is multiplied into both tints, so it fades background and
// content together.
void RecordStyle(const Rect& position, const GUIContent& content, const GUIStyle& style,
                 int state) {
    ui::detail::GuiFrame& gui = Frame();
    ui::detail::GuiCommand& cmd = Record(ui::detail::GuiCommand::Kind::Style, position);
    cmd.style = style;
    cmd.content = content;
    cmd.state = state;
    cmd.backgroundTint = gui.color * gui.backgroundColor;
    cmd.contentTint = gui.color * gui.contentColor;
}

} // namespace

void GUI::Label(const Rect& position, const GUIContent& content) {
    Label(position, content, skin().label);
}

void GUI::Label(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    RecordStyle(position, content, style, 0);
}

void GUI::Box(const Rect& position, const GUIContent& content) {
    Box(position, content, skin().box);
}

void GUI::Box(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    RecordStyle(position, content, style, 0);
}

bool GUI::Button(const Rect& position, const GUIContent& content) {
    return Button(position, content, skin().button);
}

bool GUI::Button(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    ui::detail::GuiFrame& gui = Frame();
    // A press is matched to its release in a later frame by this number alone. It is taken even
    // when the button is disabled, so disabling one does not renumber those after it.
    const int id = ++gui.nextControlId;
    const Vector2 offset = GroupOffset(gui);
    Rect absolute{position.x + offset.x, position.y + offset.y, position.width, position.height};
    // The fixed size replaces the rectangle's in the pointer test: a 200 wide position with a
    // fixedWidth of 120 reacts on its left 120 pixels. The position recorded below stays as given.
    if (style.fixedWidth > 0) {
        absolute.width = style.fixedWidth;
    }
    if (style.fixedHeight > 0) {
        absolute.height = style.fixedHeight;
    }
    const ui::detail::GuiPointer pointer = ReadPointer();
    const bool inside = PointerInside(gui, pointer, absolute);
    bool clicked = false;
    // A press is taken only while no control holds one, so a button reached by dragging or lying
    // under the holder cannot steal it.
    if (gui.enabled && pointer.down && inside && gui.hotControl == 0) {
        gui.hotControl = id;
    }
    // Tested after the press, so a mouse press and release reported in the same frame still click.
    // The hold is given up even if the pointer has left or the button was disabled meanwhile; just
    // the click is lost then.
    if (pointer.up && gui.hotControl == id) {
        clicked = inside && gui.enabled;
        gui.hotControl = 0;
    }
    int state = 0;
    if (gui.enabled && inside) {
        // Active needs the press to be this button's and still held. Hover shows only when nobody
        // holds a press, so dragging from one button across another does not light up the second.
        state = gui.hotControl == id && pointer.held ? 2 : (gui.hotControl == 0 ? 1 : 0);
    }
    RecordStyle(position, content, style, state);
    return clicked;
}

void GUI::DrawTexture(const Rect& position, Texture* image, ScaleMode scaleMode, bool alphaBlend,
                      float imageAspect) {
    (void)alphaBlend; // pictures always blend by their alpha
    if (!image) {
        LogError("GUI::DrawTexture: the texture is missing");
        return;
    }
    ui::detail::GuiFrame& gui = Frame();
    ui::detail::GuiCommand& cmd = Record(ui::detail::GuiCommand::Kind::Texture, position);
    cmd.texture = image;
    cmd.scaleMode = scaleMode;
    cmd.imageAspect = imageAspect;
    // Pictures take the general colour alone; backgroundColor and contentColor do not touch them.
    cmd.tint = gui.color;
}

// Records the same kind of command as DrawTexture but sets the texture coordinates, leaving
// scaleMode and imageAspect at the command's defaults.
void GUI::DrawTextureWithTexCoords(const Rect& position, Texture* image, const Rect& texCoords,
                                   bool alphaBlend) {
    (void)alphaBlend;
    if (!image) {
        LogError("GUI::DrawTextureWithTexCoords: the texture is missing");
        return;
    }
    ui::detail::GuiFrame& gui = Frame();
    ui::detail::GuiCommand& cmd = Record(ui::detail::GuiCommand::Kind::Texture, position);
    cmd.texture = image;
    cmd.texCoords = texCoords;
    cmd.tint = gui.color;
}

// Intersects the new group with the one around it, so nesting can only shrink the clip. Inside a
// group at (100, 50) of 200 by 100, a group at (150, 80) of 100 by 100 starts at (250, 130) and is
// clipped to x 250 to 300 and y 130 to 150.
void GUI::BeginGroup(const Rect& position) {
    ui::detail::GuiFrame& gui = Frame();
    const Vector2 offset = GroupOffset(gui);
    const Rect absolute{position.x + offset.x, position.y + offset.y, position.width,
                        position.height};
    const Rect outer = GroupClip(gui);
    const Rect clip = Rect::MinMaxRect(
        std::max(outer.xMin(), absolute.xMin()), std::max(outer.yMin(), absolute.yMin()),
        std::min(outer.xMax(), absolute.xMax()), std::min(outer.yMax(), absolute.yMax()));
    // The offset is the group's own corner, not the clip's, so content keeps its place when the
    // outer group cuts off the left or top.
    gui.groups.push_back({absolute.position(), clip});
}

void GUI::BeginGroup(const Rect& position, const GUIContent& content, const GUIStyle& style) {
    // Recorded before the group is pushed, because position is relative to the outer group;
    // afterwards the offset would be added twice.
    RecordStyle(position, content, style, 0);
    BeginGroup(position);
}

void GUI::EndGroup() {
    ui::detail::GuiFrame& gui = Frame();
    if (gui.groups.empty()) {
        LogError("GUI::EndGroup without a BeginGroup");
        return;
    }
    // Takes back the offset and the clip. Matrix, colours and depth changed inside the group stay
    // changed.
    gui.groups.pop_back();
}

int GUI::depth() {
    return Frame().depth;
}
void GUI::SetDepth(int depth) {
    Frame().depth = depth;
}
Color GUI::color() {
    return Frame().color;
}
void GUI::SetColor(const Color& color) {
    Frame().color = color;
}
Color GUI::backgroundColor() {
    return Frame().backgroundColor;
}
void GUI::SetBackgroundColor(const Color& color) {
    Frame().backgroundColor = color;
}
Color GUI::contentColor() {
    return Frame().contentColor;
}
void GUI::SetContentColor(const Color& color) {
    Frame().contentColor = color;
}
bool GUI::enabled() {
    return Frame().enabled;
}
void GUI::SetEnabled(bool enabled) {
    Frame().enabled = enabled;
}
Matrix4x4 GUI::matrix() {
    return Frame().matrix;
}
void GUI::SetMatrix(const Matrix4x4& matrix) {
    // PointerInside and ScreenToGUIPoint invert the matrix, so one that flattens an axis, such as
    // a scale of 0 in x, is refused here.
    if (matrix.determinant() == 0) {
        LogError("GUI::SetMatrix: the matrix cannot be inverted; kept the old one");
        return;
    }
    Frame().matrix = matrix;
}

// The chosen skin comes first, then a default that is created on first need and kept for later
// calls. The reference is to the shared skin itself, so editing it changes later controls that use
// it.
GUISkin& GUI::skin() {
    ui::detail::GuiFrame& gui = Frame();
    if (gui.skin) {
        return *gui.skin;
    }
    if (!gui.defaultSkin) {
        GUISkin* skin = Context::Current().CreateAsset<GUISkin>();
        skin->MakeDefault();
        gui.defaultSkin = skin;
    }
    return *gui.defaultSkin;
}

void GUI::SetSkin(GUISkin* skin) {
    Frame().skin = skin;
}

// ---------------------------------------------------------------------------------------------

// The pivot is placed by the groups but not by the matrix: turns compose about the point where
// the caller sees it in the group.
void GUIUtility::RotateAroundPivot(float angle, const Vector2& pivotPoint) {
    ui::detail::GuiFrame& gui = Frame();
    // The matrix acts on coordinates that already include the group offset, so the pivot needs
    // that offset too.
    const Vector2 pivot = pivotPoint + GroupOffset(gui);
    // Read from the right: the old matrix, then the pivot to the origin, the turn, and the pivot
    // back. Turning by 90 about (100, 100) takes (110, 100) to (100, 110), which is clockwise
    // because y runs down.
    gui.matrix = Matrix4x4::Translate({pivot.x, pivot.y, 0}) *
                 Matrix4x4::Rotate(Quaternion::Euler(0, 0, angle)) *
                 Matrix4x4::Translate({-pivot.x, -pivot.y, 0}) * gui.matrix;
}

void GUIUtility::ScaleAroundPivot(const Vector2& scale, const Vector2& pivotPoint) {
    ui::detail::GuiFrame& gui = Frame();
    const Vector2 pivot = pivotPoint + GroupOffset(gui);
    // The pivot stays put and distances from it are multiplied: a scale of 2 about (50, 50) takes
    // (60, 50) to (70, 50). The z scale is 1 because a 0 there would leave the matrix without an
    // inverse.
    gui.matrix = Matrix4x4::Translate({pivot.x, pivot.y, 0}) *
                 Matrix4x4::Scale({scale.x, scale.y, 1}) *
                 Matrix4x4::Translate({-pivot.x, -pivot.y, 0}) * gui.matrix;
}

// Adds the group offset first and applies the matrix second, as drawing does. In a group at (100,
// 50) with a matrix that doubles about the origin, (10, 10) becomes (110, 60) and then (220, 120).
Vector2 GUIUtility::GUIToScreenPoint(const Vector2& guiPoint) {
    const ui::detail::GuiFrame& gui = Frame();
    const Vector2 offset = GroupOffset(gui);
    const Vector3 p =
        gui.matrix.MultiplyPoint3x4({guiPoint.x + offset.x, guiPoint.y + offset.y, 0});
    return {p.x, p.y};
}

// Undoes the two steps in reverse order, so (220, 120) in that example returns to (10, 10). The
// answer holds for the group and matrix current at the call.
Vector2 GUIUtility::ScreenToGUIPoint(const Vector2& screenPoint) {
    const ui::detail::GuiFrame& gui = Frame();
    const Vector3 p = gui.matrix.inverse().MultiplyPoint3x4({screenPoint.x, screenPoint.y, 0});
    const Vector2 offset = GroupOffset(gui);
    return {p.x - offset.x, p.y - offset.y};
}

int GUIUtility::hotControl() {
    return Frame().hotControl;
}

// Setting 0 frees the press for the next button. An id that no button has keeps buttons from
// taking a press until it is set back.
void GUIUtility::SetHotControl(int id) {
    Frame().hotControl = id;
}

} // namespace engine
