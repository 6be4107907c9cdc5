#pragma once
// Inside the UI module: the per-context state (registries of enabled canvases, graphics and
// selectables; the event system; the immediate-mode GUI's frame; the GPU side) and the helpers
// the module's files share. Tests may include it.

#include <imgui.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/context.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/gui.h"

namespace engine::ui {
class InputField;
class Selectable;
} // namespace engine::ui

namespace engine::ui::detail {

// Where the UI's frame-start hook sits: after input applies its events.
inline constexpr int kUiHookOrder = -90;

// --- the immediate-mode GUI's frame ---

struct GuiCommand {
    enum class Kind { Style, Texture };
    Kind kind = Kind::Style;
    Rect rect; // GUI space with the groups applied (top-left origin, y down)
    Rect clip;
    Matrix4x4 matrix = Matrix4x4::identity();
    int depth = 0;
    bool enabled = true;
    // Style
    GUIStyle style;
    GUIContent content;
    int state = 0; // 0 normal, 1 hover, 2 active
    Color backgroundTint = Color::white();
    Color contentTint = Color::white();
    // Texture
    Ref<Texture> texture;
    Rect texCoords{0, 0, 1, 1};
    ScaleMode scaleMode = ScaleMode::StretchToFill;
    float imageAspect = 0;
    Color tint = Color::white();
};

struct GuiGroup {
    Vector2 offset; // top-left corner in GUI space
    Rect clip;
};

struct GuiPointer {
    Vector2 position; // GUI space before the matrix: screen pixels, top-left origin
    bool down = false;
    bool up = false;
    bool held = false;
};

struct GuiFrame {
    std::vector<GuiCommand> commands;
    std::vector<GuiGroup> groups;
    int depth = 0;
    Color color = Color::white();
    Color backgroundColor = Color::white();
    Color contentColor = Color::white();
    bool enabled = true;
    Matrix4x4 matrix = Matrix4x4::identity();
    int nextControlId = 0;
    int hotControl = 0;
    int screenWidth = 1280; // the screen the frame was laid out on
    int screenHeight = 720;
    Ref<GUISkin> skin;
    Ref<GUISkin> defaultSkin;
};

class UiGpu;

struct UiState {
    UiState();
    ~UiState();
    UiState(const UiState&) = delete;
    UiState& operator=(const UiState&) = delete;

    std::vector<Canvas*> canvases;
    unsigned canvasSequence = 0;
    std::vector<Graphic*> graphics;
    std::vector<Selectable*> selectables;
    std::vector<InputField*> inputFields;
    std::vector<PhysicsRaycaster*> physicsRaycasters;
    EventSystem eventSystem;
    Ref<Font> defaultFont;
    GuiFrame gui;
    std::unique_ptr<UiGpu> gpu;
    int frameHook = 0;
    int overlay = 0;
};

// The current context's UI state, made (with its hooks) on first use.
UiState& State();
UiState* FindState();

template <class T>
void AddUnique(std::vector<T*>& list, T* item) {
    for (T* existing : list) {
        if (existing == item) {
            return;
        }
    }
    list.push_back(item);
}
template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
    std::erase(list, item);
}

// The frame-start work: transforms follow the layout, pointer events, typing, fades, GUI reset.
void BeginUiFrame(UiState& state);
// The screen the UI lays out on and the pointer moves over: Screen::width() and height(). A
// picture of another size (a large screenshot) shows the same layout scaled.
Vector2 ScreenSize();
// A camera's part of that screen, in pixels.
Rect CameraPixelRect(const Camera& camera);

// A canvas that draws by itself (a root canvas or one that overrides sorting) and its graphics
// in draw order.
struct CanvasBatch {
    Canvas* canvas = nullptr;
    Camera* camera = nullptr; // BatchCamera(*canvas) when the batch was collected
    std::vector<Graphic*> graphics;
};
// Every batch in draw order (back to front), depths set on the graphics.
std::vector<CanvasBatch> CollectBatches(UiState& state);
// The camera a canvas batch is seen through (nullptr for an overlay).
Camera* BatchCamera(const Canvas& canvas);
// The same for a root canvas, without looking for its root again.
Camera* RootCamera(const Canvas& root);
// The object's Canvas, found by its registered type (cheaper than a dynamic_cast).
Canvas* CanvasOf(const GameObject& obj);

// Whether the graphic can take the pointer at the screen point.
bool GraphicHit(const Graphic& graphic, const Vector2& screenPoint, const Camera* camera,
                Vector3& worldPoint);

// --- text and fonts ---

struct FontAtlasInternals;

// UTF-8 to code points; bad bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);
int CountCharacters(std::string_view text);
// Makes the glyph texture hold what was requested since the last rebuild.
void RefreshFont(Font& font);
const ImFont* FontFace(Font& font);
// The glyph texture's pixels (one byte a pixel, row 0 at the top).
bool FontPixels(Font& font, const unsigned char*& pixels, int& width, int& height);

// --- drawing ---

// Draws the canvases and the GUI frame over the target (the overlay).
void DrawOverlay(UiState& state, const OverlayTarget& target);
// The canvases and the GUI as draw lists, without GL: what DrawOverlay hands the GPU.
void BuildDrawList(UiState& state, ImDrawList& list, int width, int height);

} // namespace engine::ui::detail
