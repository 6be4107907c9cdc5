#pragma once
// Graphics: the UI elements that draw (text, images). Each makes a mesh in its RectTransform's
// local space (OnPopulateMesh); effects on the same object (Shadow, Outline) change that mesh;
// the canvas draws it through the element's place, tinted by the cross-fade colour and the
// alpha of the canvas groups above.

#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/texture.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;

struct UIVertex {
    Vector3 position; // local space of the graphic's RectTransform
    Color32 color;
    Vector2 uv0; // texture coordinates, (0, 0) at the bottom-left of the texture
};

namespace ui {

// The mesh a graphic makes: vertices and triangles (three indices each).
class VertexHelper {
public:
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int currentVertCount() const { return static_cast<int>(vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(indices.size()); }
    void AddVert(const Vector3& position, const Color32& color, const Vector2& uv) {
        vertices.push_back({position, color, uv});
    }
    void AddVert(const UIVertex& vertex) { vertices.push_back(vertex); }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
    // Four corners in order around the quad.
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    UIVertex PopulateUIVertex(int index) const { return vertices.at(index); }
    void SetUIVertex(const UIVertex& vertex, int index) { vertices.at(index) = vertex; }

    std::vector<UIVertex> vertices;
    std::vector<int> indices;
};

class Graphic : public Behaviour {
    TESSERA_TYPE(Graphic, Behaviour)
public:
    ~Graphic() override;

    const Color& color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    // Whether the pointer can hit it (a transparent graphic still blocks when true).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Place in the last drawing or hit test of its canvas, back to front; -1 when not drawn.
    int depth() const { return depth_; }

    // The colour the canvas multiplies the mesh by (selectables tint through it), moved toward
    // the target over `duration` seconds (real time when ignoreTimeScale).
    const Color& canvasRendererColor() const { return tint_; }
    void SetCanvasRendererColor(const Color& color);
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Fills vh with this graphic's mesh in local space; the default is its rectangle in colour.
    virtual void OnPopulateMesh(VertexHelper& vh) const;
    // The texture the mesh samples; nullptr draws white. Text samples its font instead.
    virtual Texture* mainTexture() const { return nullptr; }
    // Engine use: what the mesh samples (a Texture or a Font); nullptr for white.
    virtual const Object* drawTexture() const { return mainTexture(); }
    // The mesh with every enabled effect on the object applied, as the canvas draws it.
    void BuildMesh(VertexHelper& vh) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Engine use: moves the cross-fade on (real and game seconds since the last frame).
    void UpdateCrossFade(float unscaledDelta, float scaledDelta);
    void SetDepth(int depth) { depth_ = depth; }

protected:
    Graphic() = default;
    Color color_ = Color::white();
    bool raycastTarget_ = true;

private:
    int depth_ = -1;
    Color tint_ = Color::white();
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    bool fadeUnscaled_ = true;
};

// Changes the mesh of the graphic beside it.
class BaseMeshEffect : public Behaviour {
    TESSERA_TYPE(BaseMeshEffect, Behaviour)
public:
    virtual void ModifyMesh(VertexHelper& vh) const = 0;

protected:
    BaseMeshEffect() = default;
};

// One copy of the mesh under it, moved by effectDistance, in effectColor.
class Shadow : public BaseMeshEffect {
    TESSERA_TYPE(Shadow, BaseMeshEffect)
public:
    Shadow() = default;
    void ModifyMesh(VertexHelper& vh) const override;

    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1}; // canvas units
    bool useGraphicAlpha = true;   // the copy's alpha follows the graphic's

protected:
    // Appends original's mesh moved by offset, in effectColor when recolor.
    void AppendCopy(VertexHelper& out, const VertexHelper& original, const Vector2& offset,
                    bool recolor) const;
};

// Four copies of the mesh under it, moved diagonally by effectDistance: an outline.
class Outline final : public Shadow {
    TESSERA_TYPE(Outline, Shadow)
public:
    Outline() = default;
    void ModifyMesh(VertexHelper& vh) const override;
};

} // namespace ui
} // namespace engine
