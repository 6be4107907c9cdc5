#pragma once
// Materials: a shader by name and a table of named properties ("_Color", "_MainTex",
// "_TintColor", "_Cutoff" and whatever game code sets). A material is shared by every renderer
// that holds it; Renderer::material() makes a renderer its own copy.

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector4.h"
#include "engine/render/asset.h"
#include "engine/render/texture.h"

namespace engine {

// How the renderer draws a material, read from its shader name (and "_Mode" of "Standard").
enum class BlendMode { Opaque, Cutout, AlphaBlend, Additive, Multiply };

class Material final : public RenderAsset {
    TESSERA_TYPE(Material, RenderAsset)
public:
    Material() : Material("Standard") {}
    explicit Material(std::string_view shaderName);

    // A new material asset of the current context with that shader's default properties.
    static Material* Create(std::string_view shaderName = "Standard");
    // A copy of source (shader and properties), named like it.
    static Material* Create(const Material& source);

    // The shader's name, such as "Standard", "Unlit/Texture", "Particles/Additive" or
    // "Sprites/Default". Setting one adds that shader's default properties that are missing.
    const std::string& shader() const { return shader_; }
    void SetShader(std::string_view shaderName);

    // "_Color"; white unless set.
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& color) { SetColor("_Color", color); }
    // "_MainTex", its scale and its offset.
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }
    Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(const Vector2& scale) { SetTextureScale("_MainTex", scale); }
    Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vector2& offset) { SetTextureOffset("_MainTex", offset); }

    // Queue the renderer sorts by: below 2500 draws opaque, front to back; from 2500 on
    // blended, back to front. -1 (the default) takes the shader's.
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    BlendMode blendMode() const;
    // Lit shaders take the lights and the ambient light; unlit ones draw their colour.
    bool lit() const;

    bool HasProperty(std::string_view name) const;
    // Reading a property the material lacks (or holds as another kind) logs and returns
    // zero, black or nothing.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    int GetInt(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    Color GetColor(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value);
    Vector4 GetVector(std::string_view name) const;
    void SetTexture(std::string_view name, Texture* texture);
    Texture* GetTexture(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& scale);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& offset);
    Vector2 GetTextureOffset(std::string_view name) const;
    // Names of the properties set, in name order.
    std::vector<std::string> GetPropertyNames() const;

    // Copies every property of source; the shader stays.
    void CopyPropertiesFromMaterial(const Material& source);
    // Lerps floats and colours of the properties both hold.
    void Lerp(const Material& start, const Material& end, float t);

private:
    using Value = std::variant<float, int, Color, Vector4, Ref<Texture>>;
    struct Property {
        Value value;
        Vector4 scaleOffset{1, 1, 0, 0}; // textures only: scale x, y, offset x, y
    };
    template <class T>
    const T* Find(std::string_view name, const char* kind) const;
    void AddShaderDefaults();

    std::string shader_;
    int renderQueue_ = -1;
    std::map<std::string, Property, std::less<>> properties_;
};

} // namespace engine
