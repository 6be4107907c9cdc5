/*
 * Keeps the list of enabled graphics, builds their meshes and runs their colour fades. BuildMesh
 * takes the mesh from OnPopulateMesh and hands it to the enabled effects in turn, each rewriting
 * what the one before left. Fades move a separate tint and leave the mesh's vertex colours alone.
 */
#include "engine/ui/graphic.h"

#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_local.h"

namespace engine::ui {

TESSERA_REFLECT(Graphic) {
    t.Field("color", &Graphic::color_);
    t.Field("raycastTarget", &Graphic::raycastTarget_);
    t.Operation("SetRaycastTarget", &Graphic::SetRaycastTarget);
}

TESSERA_REFLECT(BaseMeshEffect) {}

TESSERA_REFLECT(Shadow) {
    t.Field("effectColor", &Shadow::effectColor);
    t.Field("effectDistance", &Shadow::effectDistance);
    t.Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
}

TESSERA_REFLECT(Outline) {}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    const int first = currentVertCount();
    for (const UIVertex& v : quad) {
        vertices.push_back(v);
    }
    // The triangles share the diagonal from corner 0 to corner 2; after 4 existing vertices the
    // indices are 4, 5, 6 and 6, 7, 4.
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

// ---------------------------------------------------------------------------------------------

Graphic::~Graphic() {
    if (ui::detail::UiState* state = ui::detail::FindState()) {
        ui::detail::RemoveItem(state->graphics, this);
    }
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) {
        gameObject()->AddComponent<RectTransform>();
    }
}

void Graphic::OnEnable() {
    ui::detail::AddUnique(ui::detail::State().graphics, this);
}

void Graphic::OnDisable() {
    // Without the reset, depth() would go on reporting the place from the last drawing.
    depth_ = -1;
    if (ui::detail::UiState* state = ui::detail::FindState()) {
        ui::detail::RemoveItem(state->graphics, this);
    }
}

void Graphic::SetCanvasRendererColor(const Color& color) {
    // Setting both fade ends and a zero duration also cancels a running fade.
    tint_ = fadeFrom_ = fadeTo_ = color;
    fadeDuration_ = 0;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                             bool useAlpha, bool useRGB) {
    // Channels not selected keep their present tint. A new fade replaces a running one, so an
    // alpha fade begun halfway through a colour fade freezes red, green and blue where they are.
    Color to = tint_;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha) {
        to.a = target.a;
    }
    // Written as a negation so that NaN, like zero or less, applies the colour at once.
    if (!(duration > 0)) {
        SetCanvasRendererColor(to);
        return;
    }
    fadeFrom_ = tint_;
    fadeTo_ = to;
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
    fadeUnscaled_ = ignoreTimeScale;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(0, 0, 0, alpha), duration, ignoreTimeScale, true, false);
}

void Graphic::UpdateCrossFade(float unscaledDelta, float scaledDelta) {
    if (fadeDuration_ <= 0) {
        return;
    }
    fadeElapsed_ += fadeUnscaled_ ? unscaledDelta : scaledDelta;
    // With a duration of 0.2 and 0.05 elapsed, t is 0.25; clamping makes a late frame end on the
    // target instead of passing it.
    const float t = Mathf::Clamp01(fadeElapsed_ / fadeDuration_);
    tint_ = Color::Lerp(fadeFrom_, fadeTo_, t);
    if (t >= 1) {
        fadeDuration_ = 0;
    }
}

void Graphic::OnPopulateMesh(VertexHelper& vh) const {
    vh.Clear();
    const RectTransform* rt = rectTransform();
    if (!rt) {
        return;
    }
    const Rect r = rt->rect();
    const Color32 c = color_;
    vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
    vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
    vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
    vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::BuildMesh(VertexHelper& vh) const {
    // vh isn't cleared here, so an override of OnPopulateMesh has to clear it, as the default
    // does, or a reused helper keeps old vertices.
    OnPopulateMesh(vh);
    for (const BaseMeshEffect* effect : GetComponents<BaseMeshEffect>()) {
        if (effect->enabled()) {
            effect->ModifyMesh(vh);
        }
    }
}

// ---------------------------------------------------------------------------------------------

void Shadow::AppendCopy(VertexHelper& out, const VertexHelper& original, const Vector2& offset,
                        bool recolor) const {
    // The original's indices count from 0, so they are shifted past the vertices already in out:
    // for a second quad, 0, 1, 2 become 4, 5, 6.
    const int first = out.currentVertCount();
    for (UIVertex v : original.vertices) {
        v.position.x += offset.x;
        v.position.y += offset.y;
        if (recolor) {
            Color32 c = effectColor;
            if (useGraphicAlpha) {
                // Scales one alpha by the other in int, so the product can't overflow a byte: 128
                // and 128 give 64.
                c.a = static_cast<std::uint8_t>(c.a * v.color.a / 255);
            }
            v.color = c;
        }
        out.vertices.push_back(v);
    }
    for (const int i : original.indices) {
        out.indices.push_back(first + i);
    }
}

// The copies come first so that they draw under the original.
void Shadow::ModifyMesh(VertexHelper& vh) const {
    // A real copy is needed, since Clear empties vh before the mesh is appended again.
    const VertexHelper original = vh;
    vh.Clear();
    AppendCopy(vh, original, effectDistance, true);
    AppendCopy(vh, original, Vector2::zero(), false);
}

void Outline::ModifyMesh(VertexHelper& vh) const {
    const VertexHelper original = vh;
    const float x = effectDistance.x;
    const float y = effectDistance.y;
    vh.Clear();
    for (const Vector2 offset : {Vector2(x, y), Vector2(x, -y), Vector2(-x, y), Vector2(-x, -y)}) {
        AppendCopy(vh, original, offset, true);
    }
    // Appended last to draw over the four copies. The mesh grows fivefold, so a quad becomes 20
    // vertices, or 40 if a Shadow ran first.
    AppendCopy(vh, original, Vector2::zero(), false);
}

} // namespace engine::ui
