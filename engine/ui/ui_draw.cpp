/*
 * Turns the canvases' graphics and the immediate-mode GUI's commands into one ImGui draw list and
 * hands it to the GPU side. DrawOverlay makes sure there is a UiGpu for the current GL context,
 * then BuildDrawList fills the list: glyph requests first, then the canvas batches, then the GUI
 * on top. Canvas graphics go through DrawGraphic and EmitMesh as whole meshes; GUI commands become
 * quads that EmitQuad clips on the CPU. Canvas space has y up and is flipped on the way, while GUI
 * space already has y down like the list.
 */
#include <imgui_internal.h>

#include <algorithm>
#include <set>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_gpu.h"
#include "engine/ui/ui_local.h"

namespace engine::ui::detail {

namespace {

// Clamps before the conversion to bytes, as products of tints can leave the range 0 to 1.
ImU32 ToImColor(const Color& c) {
    const Color32 b =
        Color(Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a));
    return IM_COL32(b.r, b.g, b.b, b.a);
}

// The object's address serves as the texture id. The cast is there because ImTextureID is not a
// pointer to const; a null texture gives a null id, as for the caret.
ImTextureID TextureId(const Object* texture) {
    return const_cast<Object*>(texture);
}

// Appends a mesh whose vertices `place` puts in draw-list space (pixels, top-left origin).
template <class Place>
void EmitMesh(ImDrawList& list, const VertexHelper& vh, const Object* texture, const Color& tint,
              Place&& place) {
    const int vertexCount = vh.currentVertCount();
    const int indexCount = vh.currentIndexCount();
    if (vertexCount == 0 || indexCount == 0) {
        return;
    }
    // Indices have 16 bits. ImGui can start a new vertex offset between meshes but not inside one,
    // so a single mesh has to fit below 65536 vertices by itself.
    if (vertexCount >= 60000) {
        LogWarning("A UI mesh of " + std::to_string(vertexCount) + " vertices is too big to draw");
        return;
    }
    list.PushTextureID(TextureId(texture));
    // The writes below must match these counts exactly, because PrimReserve has already grown the
    // buffers by them.
    list.PrimReserve(indexCount, vertexCount);
    // Read after PrimReserve, which may start a new vertex offset and set the current index back
    // to 0. With 50000 vertices in use and 20000 to come, the sum passes 65535, so the mesh is
    // indexed from 0 and not from 50000.
    const auto base = static_cast<unsigned>(list._VtxCurrentIdx);
    for (const int i : vh.indices) {
        list.PrimWriteIdx(static_cast<ImDrawIdx>(base + static_cast<unsigned>(i)));
    }
    for (const UIVertex& v : vh.vertices) {
        const Color c = Color(v.color) * tint;
        list.PrimWriteVtx(place(v.position), ImVec2(v.uv0.x, v.uv0.y), ToImColor(c));
    }
    list.PopTextureID();
}

// The caret of a focused input field drawn in this text, as a mesh in the text's local space.
bool CaretMesh(const UiState& state, const Graphic& graphic, VertexHelper& vh, Color& color) {
    for (const InputField* field : state.inputFields) {
        if (!field->isFocused() || field->textComponent() != &graphic) {
            continue;
        }
        Rect caret;
        if (!field->CaretRect(caret)) {
            return false;
        }
        // Reuses the caller's helper, whose text mesh must therefore be emitted by now. The
        // vertices are white so that the colour comes entirely from the tint passed to EmitMesh.
        vh.Clear();
        const Color32 white(255, 255, 255, 255);
        vh.AddVert({caret.xMin(), caret.yMin(), 0}, white, {0, 0});
        vh.AddVert({caret.xMin(), caret.yMax(), 0}, white, {0, 1});
        vh.AddVert({caret.xMax(), caret.yMax(), 0}, white, {1, 1});
        vh.AddVert({caret.xMax(), caret.yMin(), 0}, white, {1, 0});
        vh.AddTriangle(0, 1, 2);
        vh.AddTriangle(2, 3, 0);
        color = field->caretColor;
        return true;
    }
    return false;
}

// Overlay canvases are laid out on the screen and drawn scaled to the picture; what a camera
// sees it projects into the picture itself.
void DrawGraphic(const UiState& state, ImDrawList& list, const Graphic& graphic,
                 const Camera* camera, const Vector2& toPicture, float height) {
    const RectTransform* rect = graphic.rectTransform();
    if (!rect) {
        return;
    }
    // The renderer colour and the canvas groups' alpha tint the whole mesh. A fully transparent
    // graphic stops here, before its mesh is built, and its caret is skipped with it.
    Color tint = graphic.canvasRendererColor();
    tint.a *= CanvasGroup::AlphaAt(*graphic.gameObject());
    if (tint.a <= 0) {
        return;
    }
    const Matrix4x4 world = rect->localToWorldMatrix();
    bool behind = false;
    const auto place = [&](const Vector3& local) {
        const Vector3 p = world.MultiplyPoint3x4(local);
        if (!camera) {
            // With no camera the world position is in screen units with y up. On an 800x600 screen
            // drawn to a 1600x1200 picture, (100, 50) becomes (200, 1200 - 100) = (200, 1100).
            return ImVec2(p.x * toPicture.x, height - p.y * toPicture.y);
        }
        const Vector3 s = camera->WorldToScreenPoint(p);
        // Remembers whether some vertex was at or behind the camera, where the projection gives no
        // usable position.
        behind = behind || s.z <= 0;
        return ImVec2(s.x, height - s.y);
    };
    VertexHelper vh;
    graphic.BuildMesh(vh);
    if (camera) {
        // A trial run of `place`, made just to set `behind`. It has to finish before EmitMesh,
        // since vertices already written to the list are not taken back; one vertex behind the
        // camera drops the whole graphic.
        for (const UIVertex& v : vh.vertices) {
            place(v.position);
        }
        if (behind) {
            return;
        }
    }
    EmitMesh(list, vh, graphic.drawTexture(), tint, place);
    Color caretColor;
    if (CaretMesh(state, graphic, vh, caretColor)) {
        // The caret is multiplied by the graphic's tint too, so it fades together with the text.
        EmitMesh(list, vh, nullptr, tint * caretColor, place);
    }
}

// --- the immediate-mode GUI ---

struct GuiDraw {
    // What the Emit functions share while one command is drawn. The clip is applied before the
    // matrix, so it turns and scales with the command's content; DrawStyle narrows it for a while
    // and puts it back.
    ImDrawList& list;
    Matrix4x4 matrix; // GUI space to draw-list space
    Rect clip;        // GUI space, before the matrix
};

// Rectangles that do not overlap are not treated specially: x ranges 0 to 10 and 20 to 30 give a
// left edge of 20 and a right edge of 10. EmitQuad's size test then rejects the result.
Rect Intersect(const Rect& a, const Rect& b) {
    return Rect::MinMaxRect(std::max(a.xMin(), b.xMin()), std::max(a.yMin(), b.yMin()),
                            std::min(a.xMax(), b.xMax()), std::min(a.yMax(), b.yMax()));
}

// One axis-aligned quad in GUI space, cut to the clip rectangle (its texture coordinates cut
// with it), then through the matrix.
void EmitQuad(GuiDraw& draw, const Rect& position, ImVec2 uvTopLeft, ImVec2 uvBottomRight,
              const Color& color, const Object* texture) {
    const Rect cut = Intersect(position, draw.clip);
    // Besides skipping what cannot be seen, this keeps the divisions by the position's size below
    // from dividing by zero.
    if (cut.width <= 0 || cut.height <= 0 || position.width <= 0 || position.height <= 0 ||
        color.a <= 0) {
        return;
    }
    const auto uvAt = [&](float x, float y) {
        // Measured against the uncut rectangle, so clipping crops the picture and does not squeeze
        // it. A quad from x = 0 to 100 clipped at 50 starts at tx = 0.5, halfway through its
        // texture range. The range may run backwards, as v does for pictures.
        const float tx = (x - position.x) / position.width;
        const float ty = (y - position.y) / position.height;
        return ImVec2(uvTopLeft.x + (uvBottomRight.x - uvTopLeft.x) * tx,
                      uvTopLeft.y + (uvBottomRight.y - uvTopLeft.y) * ty);
    };
    const auto at = [&](float x, float y) {
        const Vector3 p = draw.matrix.MultiplyPoint3x4({x, y, 0});
        return ImVec2(p.x, p.y);
    };
    const ImU32 col = ToImColor(color);
    draw.list.PushTextureID(TextureId(texture));
    draw.list.PrimReserve(6, 4);
    const float x0 = cut.xMin();
    const float y0 = cut.yMin();
    const float x1 = cut.xMax();
    const float y1 = cut.yMax();
    draw.list.PrimQuadUV(at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1), uvAt(x0, y0), uvAt(x1, y0),
                         uvAt(x1, y1), uvAt(x0, y1), col);
    draw.list.PopTextureID();
}

// A texture's full picture in GUI orientation: its top row (v = 1) at the top.
void EmitPicture(GuiDraw& draw, const Rect& position, const Rect& texCoords, const Color& color,
                 const Object* texture) {
    EmitQuad(draw, position, ImVec2(texCoords.xMin(), texCoords.yMax()),
             ImVec2(texCoords.xMax(), texCoords.yMin()), color, texture);
}

// The background stretched between its borders, which keep their pixel size.
void EmitSliced(GuiDraw& draw, const Rect& r, const Texture2D& texture, const RectOffset& border,
                const Color& color) {
    const float tw = static_cast<float>(texture.width());
    const float th = static_cast<float>(texture.height());
    // Borders take at most half the rectangle, so opposite ones cannot overlap. With a border of 8
    // on a rectangle 10 wide, the strip is drawn 5 wide but still shows all 8 texels, because us
    // and vs below use the full border.
    const float left = std::min<float>(border.left, r.width / 2);
    const float right = std::min<float>(border.right, r.width / 2);
    const float top = std::min<float>(border.top, r.height / 2);
    const float bottom = std::min<float>(border.bottom, r.height / 2);
    const float xs[4] = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + top, r.yMax() - bottom, r.yMax()};
    const float us[4] = {0, border.left / tw, 1 - border.right / tw, 1};
    // Runs from 1 down to 0 because the rows go from top to bottom while the texture's v goes up.
    // For a texture 32 high with a top border of 8, the first row covers v from 1 to 0.75.
    const float vs[4] = {1, 1 - border.top / th, border.bottom / th, 0};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rect cell = Rect::MinMaxRect(xs[column], ys[row], xs[column + 1], ys[row + 1]);
            if (cell.width <= 0 || cell.height <= 0) {
                continue;
            }
            EmitQuad(draw, cell, ImVec2(us[column], vs[row]), ImVec2(us[column + 1], vs[row + 1]),
                     color, &texture);
        }
    }
}

// Moves glyph quads from box space to GUI space by adding the origin. Their v already runs down,
// so they go straight to EmitQuad without EmitPicture's flip, and a glyph on the clip's edge is
// cut, not dropped.
void EmitText(GuiDraw& draw, const TextLayout& layout, const Vector2& origin, Font& font) {
    for (const LaidGlyph& g : layout.glyphs) {
        EmitQuad(
            draw,
            Rect::MinMaxRect(origin.x + g.x0, origin.y + g.y0, origin.x + g.x1, origin.y + g.y1),
            ImVec2(g.u0, g.v0), ImVec2(g.u1, g.v1), g.color, &font);
    }
}

// RequestGlyphs picks its font through this function as well, so glyphs are requested from the
// font that later draws them.
Font& StyleFont(const GUIStyle& style, const GUISkin& skin) {
    if (style.font) {
        return *style.font;
    }
    return skin.font ? *skin.font : *Font::GetDefault();
}

// Leaves `truncate` at false, so lines below the box are still laid out; it is the style's
// clipping that cuts them. A font size of 0 or less takes the skin's.
TextSettings StyleText(const GUIStyle& style, const GUISkin& skin, const Color& color,
                       const Vector2& box) {
    TextSettings settings;
    settings.font = &StyleFont(style, skin);
    settings.fontSize = static_cast<float>(style.fontSize > 0 ? style.fontSize : skin.fontSize);
    settings.color = color;
    settings.fontStyle = style.fontStyle;
    settings.richText = style.richText;
    settings.alignment = style.alignment;
    settings.wrap = style.wordWrap;
    settings.box = box;
    return settings;
}

// The picture's size in the content rectangle: its own, made smaller to fit.
Vector2 FitImage(const Texture& image, const Vector2& room) {
    Vector2 size{static_cast<float>(image.width()), static_cast<float>(image.height())};
    // The 1 in the list keeps small pictures from growing, and an axis without room sets no limit.
    // A 64x32 picture in a 32x32 room gets min(1, 0.5, 1) = 0.5 and becomes 32x16.
    const float scale =
        std::min({1.0f, room.x > 0 ? room.x / size.x : 1.0f, room.y > 0 ? room.y / size.y : 1.0f});
    return size * std::max(scale, 0.0f);
}

Vector2 Align(TextAnchor alignment, const Rect& room, const Vector2& size) {
    // Relies on TextAnchor listing its values row by row, three to a row. MiddleRight is 5: 5 % 3
    // = 2 gives fx = 1, the right edge, and 5 / 3 = 1 gives fy = 0.5, the middle.
    const int anchor = static_cast<int>(alignment);
    const float fx = (anchor % 3) * 0.5f;
    const float fy = (anchor / 3) * 0.5f;
    return {room.x + (room.width - size.x) * fx, room.y + (room.height - size.y) * fy};
}

// Draws the background, then the picture, then the text, so later parts cover earlier ones. Fixed
// sizes replace the command's width and height but keep its top-left corner, and disabled controls
// are drawn at half alpha.
void DrawStyle(GuiDraw& draw, const GuiCommand& cmd, const GUISkin& skin) {
    const GUIStyle& style = cmd.style;
    Rect r = cmd.rect;
    if (style.fixedWidth > 0) {
        r.width = style.fixedWidth;
    }
    if (style.fixedHeight > 0) {
        r.height = style.fixedHeight;
    }
    const GUIStyleState& state =
        cmd.state == 2 ? style.active : (cmd.state == 1 ? style.hover : style.normal);
    const float fade = cmd.enabled ? 1.0f : 0.5f;
    Color background = cmd.backgroundTint;
    background.a *= fade;
    // A state without its own background borrows the normal one, but the text colour below comes
    // from the state itself.
    if (const Texture2D* picture =
            state.background ? state.background.get() : style.normal.background.get()) {
        EmitSliced(draw, r, *picture, style.border, background);
    }
    const Rect saved = draw.clip;
    // Narrowed after the background is emitted, so this affects the content alone. The clip is
    // restored at the end of the function.
    if (style.clipping) {
        draw.clip = Intersect(draw.clip, r);
    }
    Rect content = style.padding.Remove(r);
    content.x += style.contentOffset.x;
    content.y += style.contentOffset.y;
    Color ink = cmd.contentTint;
    ink.a *= fade;
    const bool showImage = cmd.content.image && style.imagePosition != ImagePosition::TextOnly;
    const bool showText =
        !cmd.content.text.empty() && style.imagePosition != ImagePosition::ImageOnly;
    Rect textRoom = content;
    if (showImage) {
        const Texture& image = *cmd.content.image;
        const Vector2 size = FitImage(image, content.size());
        Vector2 at = Align(style.alignment, content, size);
        // Beside or above text, the picture moves to the content's edge and the text gets what is
        // left after a gap of 2. With content 100 wide and a picture 16 wide, the text starts 18
        // further right and has 82. In other cases both share the full content rectangle.
        if (showText && style.imagePosition == ImagePosition::ImageLeft) {
            at.x = content.x;
            textRoom.x += size.x + 2;
            textRoom.width -= size.x + 2;
        } else if (showText && style.imagePosition == ImagePosition::ImageAbove) {
            at.y = content.y;
            textRoom.y += size.y + 2;
            textRoom.height -= size.y + 2;
        }
        EmitPicture(draw, Rect(at, size), Rect(0, 0, 1, 1), ink, &image);
    }
    if (showText) {
        Font& font = StyleFont(style, skin);
        const Color textColor = state.textColor * ink;
        const TextLayout layout =
            LayoutText(cmd.content.text, StyleText(style, skin, textColor, textRoom.size()));
        // The layout was made for a box of textRoom's size with its origin at the box's corner, so
        // that corner is the offset.
        EmitText(draw, layout, textRoom.position(), font);
    }
    draw.clip = saved;
}

void DrawTextureCommand(GuiDraw& draw, const GuiCommand& cmd) {
    const Texture* texture = cmd.texture.get();
    if (!texture) {
        return;
    }
    Rect r = cmd.rect;
    Rect uv = cmd.texCoords;
    const float imageAspect =
        cmd.imageAspect > 0 ? cmd.imageAspect
                            : static_cast<float>(texture->width()) / std::max(1, texture->height());
    const float rectAspect = r.height > 0 ? r.width / r.height : 1;
    // ScaleToFit shrinks the rectangle and centres it. A 2:1 picture in a 100x100 rectangle
    // becomes 50 high and moves down by 25.
    if (cmd.scaleMode == ScaleMode::ScaleToFit) {
        if (imageAspect > rectAspect) {
            const float height = r.width / imageAspect;
            r.y += (r.height - height) / 2;
            r.height = height;
        } else {
            const float width = r.height * imageAspect;
            r.x += (r.width - width) / 2;
            r.width = width;
        }
    } else if (cmd.scaleMode == ScaleMode::ScaleAndCrop) {
        if (imageAspect > rectAspect) {
            // Cropping keeps the rectangle and narrows the texture range around its centre. A 2:1
            // picture in a square has keep = 0.5, so a full range of 0 to 1 becomes 0.25 to 0.75.
            // Scale modes other than these two stretch the picture.
            const float keep = rectAspect / imageAspect;
            uv.x += uv.width * (1 - keep) / 2;
            uv.width *= keep;
        } else {
            const float keep = imageAspect / rectAspect;
            uv.y += uv.height * (1 - keep) / 2;
            uv.height *= keep;
        }
    }
    Color tint = cmd.tint;
    if (!cmd.enabled) {
        tint.a *= 0.5f;
    }
    EmitPicture(draw, r, uv, tint, texture);
}

void DrawGui(UiState& state, ImDrawList& list, int width, int height) {
    GuiFrame& gui = state.gui;
    if (gui.commands.empty()) {
        return;
    }
    // Sorts pointers, leaving the frame's commands in their order. The sort is stable, so commands
    // of equal depth are drawn in the order they were issued, the later on top.
    std::vector<const GuiCommand*> order;
    for (const GuiCommand& cmd : gui.commands) {
        order.push_back(&cmd);
    }
    // Higher depth first, so that lower depth ends on top.
    std::stable_sort(order.begin(), order.end(),
                     [](const GuiCommand* a, const GuiCommand* b) { return a->depth > b->depth; });
    // A picture larger than the screen the frame was laid out on scales the GUI with it.
    const float sx = static_cast<float>(width) / std::max(1, gui.screenWidth);
    const float sy = static_cast<float>(height) / std::max(1, gui.screenHeight);
    const Matrix4x4 toPicture = Matrix4x4::Scale({sx, sy, 1});
    const GUISkin& skin = GUI::skin();
    for (const GuiCommand* cmd : order) {
        // The command's own matrix applies first and the picture scale last. The clip stays
        // unscaled because EmitQuad uses it before the matrix.
        GuiDraw draw{list, toPicture * cmd->matrix, cmd->clip};
        if (cmd->kind == GuiCommand::Kind::Texture) {
            DrawTextureCommand(draw, *cmd);
        } else {
            DrawStyle(draw, *cmd, skin);
        }
    }
}

// Glyphs are added to a font's texture before any mesh is made: adding them later would move
// the glyphs of meshes already made.
void RequestGlyphs(UiState& state, const std::vector<CanvasBatch>& batches) {
    // A set, so a font used by many texts is refreshed once, after the requests of both the
    // canvases and the GUI are in.
    std::set<Font*> fonts;
    for (const CanvasBatch& batch : batches) {
        for (const Graphic* graphic : batch.graphics) {
            if (const auto* text = dynamic_cast<const Text*>(graphic)) {
                Font* font = text->font();
                font->RequestCharactersInTexture(text->text());
                fonts.insert(font);
            }
        }
    }
    if (!state.gui.commands.empty()) {
        const GUISkin& skin = GUI::skin();
        for (const GuiCommand& cmd : state.gui.commands) {
            if (!cmd.content.text.empty()) {
                Font& font = StyleFont(cmd.style, skin);
                font.RequestCharactersInTexture(cmd.content.text);
                fonts.insert(&font);
            }
        }
    }
    for (Font* font : fonts) {
        RefreshFont(*font);
    }
}

// `shared` must stay above `list`: members are initialised in order of declaration, and the list
// is built with a pointer to it.
struct DrawListHolder {
    ImDrawListSharedData shared;
    ImDrawList list{&shared};
};

} // namespace

// Refills the list from scratch. RequestGlyphs has to run before the first DrawGraphic, and the
// clip rectangle and base texture are pushed after the reset because the reset clears both stacks.
void BuildDrawList(UiState& state, ImDrawList& list, int width, int height) {
    const std::vector<CanvasBatch> batches = CollectBatches(state);
    RequestGlyphs(state, batches);
    list._ResetForNewFrame();
    list.PushClipRect(ImVec2(0, 0), ImVec2(static_cast<float>(width), static_cast<float>(height)));
    list.PushTextureID(nullptr);
    const Vector2 screen = ScreenSize();
    // Scales screen units to picture pixels for overlay canvases; the lower limit of 1 avoids
    // dividing by an empty screen's size.
    const Vector2 toPicture{static_cast<float>(width) / std::max(1.0f, screen.x),
                            static_cast<float>(height) / std::max(1.0f, screen.y)};
    for (const CanvasBatch& batch : batches) {
        const Camera* camera = batch.camera;
        for (const Graphic* graphic : batch.graphics) {
            DrawGraphic(state, list, *graphic, camera, toPicture, static_cast<float>(height));
        }
    }
    DrawGui(state, list, width, height);
}

// Draws nothing without a current GL context. The UiGpu is kept in the state between calls and
// made again when the context differs; if making it fails, the next call tries once more.
void DrawOverlay(UiState& state, const OverlayTarget& target) {
    void* glContext = CurrentGlContext();
    if (!glContext) {
        return;
    }
    if (state.gpu && state.gpu->glContext() != glContext) {
        state.gpu->Abandon(); // made under a context that is gone
        state.gpu.reset();
    }
    if (!state.gpu) {
        std::string error;
        state.gpu = UiGpu::Create(glContext, error);
        if (!state.gpu) {
            LogError("The UI cannot draw on this GL context: " + error);
            return;
        }
    }
    static_assert(sizeof(ImDrawIdx) == 2, "the draw list below allows vertex offsets for 16 bits");
    DrawListHolder holder;
    // Set before BuildDrawList, as the list copies these flags when it is reset. Without this one,
    // ImGui would not start new vertex offsets, and 16-bit indices would limit the whole UI to
    // 65536 vertices.
    holder.shared.InitialFlags = ImDrawListFlags_AllowVtxOffset;
    holder.shared.ClipRectFullscreen =
        ImVec4(0, 0, static_cast<float>(target.width), static_cast<float>(target.height));
    BuildDrawList(state, holder.list, target.width, target.height);
    state.gpu->Draw(holder.list, target);
}

} // namespace engine::ui::detail
