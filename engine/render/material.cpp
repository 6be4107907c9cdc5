/*
 * Holds a shader name and a table of typed properties, and works out from them how a material is
 * drawn. SetShader stores the name and fills in missing defaults; blendMode and lit then search
 * the name for known words, and renderQueue falls back on blendMode unless a queue was set.
 * Setters write straight into the table, while the typed getters go through Find, which logs a
 * miss so that they can return a default.
 */
#include "engine/render/material.h"

#include "engine/base/log.h"
#include "engine/core/context.h"

namespace engine {

namespace {

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Shared by the defaults, the blend mode and lit, so that the three agree on what a particle
// shader is. The match is case-sensitive.
bool IsParticleShader(std::string_view shader) {
    return Contains(shader, "Particles");
}

} // namespace

TESSERA_REFLECT(Material) {
    t.Field("shader", &Material::shader_);
    t.Field("renderQueue", &Material::renderQueue_);
}

Material::Material(std::string_view shaderName) {
    SetShader(shaderName);
}

Material* Material::Create(std::string_view shaderName) {
    return Context::Current().CreateAsset<Material>(shaderName);
}

Material* Material::Create(const Material& source) {
    auto* copy = Context::Current().CreateAsset<Material>(source.shader_);
    // Copies the raw field, not the result of renderQueue(), so a source left at -1 gives a copy
    // that still follows its shader.
    copy->renderQueue_ = source.renderQueue_;
    copy->properties_ = source.properties_;
    copy->SetName(source.name());
    return copy;
}

// An empty name becomes "Standard". Properties left from the earlier shader stay in the table.
void Material::SetShader(std::string_view shaderName) {
    shader_ = shaderName.empty() ? "Standard" : std::string(shaderName);
    AddShaderDefaults();
}

// try_emplace leaves existing entries alone, so a colour set before a change of shader survives
// it.
void Material::AddShaderDefaults() {
    properties_.try_emplace("_Color", Property{Color::white()});
    properties_.try_emplace("_MainTex", Property{Ref<Texture>()});
    if (IsParticleShader(shader_)) {
        // The familiar particle shaders double their tint, so mid-grey draws the texture as it is.
        properties_.try_emplace("_TintColor", Property{Color(0.5f, 0.5f, 0.5f, 0.5f)});
    }
    if (Contains(shader_, "Cutout")) {
        properties_.try_emplace("_Cutoff", Property{0.5f});
    }
}

// A queue of zero or more wins; a negative one is worked out from the blend mode.
// "Particles/Additive" thus gets 3000, past the split at 2500, while a cutout shader's 2450 stays
// on the opaque side.
int Material::renderQueue() const {
    if (renderQueue_ >= 0) {
        return renderQueue_;
    }
    switch (blendMode()) {
    case BlendMode::Opaque:
        return 2000;
    case BlendMode::Cutout:
        return 2450;
    default:
        return 3000;
    }
}

// The order of the tests settles names that match several: "Transparent/Cutout/Diffuse" is Cutout
// because that test comes before Transparent, and "Particles/Additive" is Additive rather than the
// alpha blend that particle names otherwise fall to.
BlendMode Material::blendMode() const {
    if (shader_ == "Standard") {
        // The familiar Standard shader's rendering mode: opaque, cutout, fade, transparent.
        auto it = properties_.find("_Mode");
        if (it != properties_.end()) {
            const float* mode = std::get_if<float>(&it->second.value);
            const int value = mode ? static_cast<int>(*mode) : 0;
            return value == 1 ? BlendMode::Cutout
                              : (value >= 2 ? BlendMode::AlphaBlend : BlendMode::Opaque);
        }
        return BlendMode::Opaque;
    }
    if (Contains(shader_, "Additive")) {
        return BlendMode::Additive;
    }
    if (Contains(shader_, "Multiply")) {
        return BlendMode::Multiply;
    }
    if (Contains(shader_, "Cutout")) {
        return BlendMode::Cutout;
    }
    if (Contains(shader_, "Transparent") || Contains(shader_, "Alpha") ||
        Contains(shader_, "Sprites") || Contains(shader_, "Fade") || Contains(shader_, "UI/") ||
        IsParticleShader(shader_)) {
        return BlendMode::AlphaBlend;
    }
    return BlendMode::Opaque;
}

// Works by exclusion: a name with none of these words, even an unknown one, counts as lit.
bool Material::lit() const {
    return !(Contains(shader_, "Unlit") || IsParticleShader(shader_) ||
             Contains(shader_, "Sprites") || Contains(shader_, "UI/") || Contains(shader_, "GUI") ||
             Contains(shader_, "Skybox"));
}

bool Material::HasProperty(std::string_view name) const {
    return properties_.find(name) != properties_.end();
}

// Finds a property held as exactly T; kind is only the word used in the log. The pointer leads
// into the table, so use it before the property is next changed.
template <class T>
const T* Material::Find(std::string_view name, const char* kind) const {
    auto it = properties_.find(name);
    if (it == properties_.end()) {
        LogWarning("Material '" + this->name() + "' (" + shader_ + ") has no property '" +
                   std::string(name) + "'; reading a default " + kind);
        return nullptr;
    }
    const T* value = std::get_if<T>(&it->second.value);
    if (!value) {
        LogWarning("Material property '" + std::string(name) + "' of '" + this->name() +
                   "' is not a " + kind);
    }
    return value;
}

void Material::SetFloat(std::string_view name, float value) {
    // Adds the entry when it is missing. Assigning to the variant also switches its kind, so a
    // colour of this name would become a float.
    properties_[std::string(name)].value = value;
}

float Material::GetFloat(std::string_view name) const {
    // Comes before Find, which would log an int as the wrong kind.
    if (auto it = properties_.find(name); it != properties_.end()) {
        if (const int* i = std::get_if<int>(&it->second.value)) {
            return static_cast<float>(*i); // the familiar engine keeps ints as floats
        }
    }
    const float* v = Find<float>(name, "float");
    return v ? *v : 0.0f;
}

void Material::SetInt(std::string_view name, int value) {
    properties_[std::string(name)].value = value;
}

int Material::GetInt(std::string_view name) const {
    if (auto it = properties_.find(name); it != properties_.end()) {
        if (const float* f = std::get_if<float>(&it->second.value)) {
            // The cast cuts towards zero: 2.9 reads as 2.
            return static_cast<int>(*f);
        }
    }
    const int* v = Find<int>(name, "int");
    return v ? *v : 0;
}

void Material::SetColor(std::string_view name, const Color& value) {
    properties_[std::string(name)].value = value;
}

Color Material::GetColor(std::string_view name) const {
    if (auto it = properties_.find(name); it != properties_.end()) {
        // A value stored by SetVector reads back as a colour without a warning; GetVector does the
        // reverse.
        if (const Vector4* v = std::get_if<Vector4>(&it->second.value)) {
            return Color(*v);
        }
    }
    const Color* v = Find<Color>(name, "colour");
    return v ? *v : Color();
}

void Material::SetVector(std::string_view name, const Vector4& value) {
    properties_[std::string(name)].value = value;
}

Vector4 Material::GetVector(std::string_view name) const {
    if (auto it = properties_.find(name); it != properties_.end()) {
        if (const Color* c = std::get_if<Color>(&it->second.value)) {
            return Vector4(*c);
        }
    }
    const Vector4* v = Find<Vector4>(name, "vector");
    return v ? *v : Vector4();
}

void Material::SetTexture(std::string_view name, Texture* texture) {
    Property& property = properties_[std::string(name)];
    // Scale and offset are reset only when the entry was not a texture before, so swapping one
    // texture for another keeps its tiling. A new entry starts as a float and is reset too.
    if (!std::holds_alternative<Ref<Texture>>(property.value)) {
        property.scaleOffset = {1, 1, 0, 0};
    }
    property.value = Ref<Texture>(texture);
}

Texture* Material::GetTexture(std::string_view name) const {
    const Ref<Texture>* v = Find<Ref<Texture>>(name, "texture");
    return v ? v->get() : nullptr;
}

// On an unknown name this makes an entry with an empty texture, so a scale set first is still
// there when SetTexture follows.
void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
    auto it = properties_.find(name);
    if (it == properties_.end()) {
        it = properties_.emplace(std::string(name), Property{Ref<Texture>()}).first;
    }
    it->second.scaleOffset.x = scale.x;
    it->second.scaleOffset.y = scale.y;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    auto it = properties_.find(name);
    // A missing name is not logged here; it reads as scale 1, 1, the same as an untouched entry.
    return it == properties_.end() ? Vector2(1, 1)
                                   : Vector2(it->second.scaleOffset.x, it->second.scaleOffset.y);
}

void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
    auto it = properties_.find(name);
    if (it == properties_.end()) {
        it = properties_.emplace(std::string(name), Property{Ref<Texture>()}).first;
    }
    it->second.scaleOffset.z = offset.x;
    it->second.scaleOffset.w = offset.y;
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? Vector2(0, 0)
                                   : Vector2(it->second.scaleOffset.z, it->second.scaleOffset.w);
}

std::vector<std::string> Material::GetPropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [name, property] : properties_) {
        names.push_back(name);
    }
    return names;
}

void Material::CopyPropertiesFromMaterial(const Material& source) {
    if (&source == this) {
        return;
    }
    properties_ = source.properties_;
    // The source may use another shader, so this shader's defaults are put back where the source
    // had none.
    AddShaderDefaults();
}

// Changes only properties that this material, start and end all hold, and only where both ends are
// floats or both are colours; the rest keep their values. Floats 2 and 6 at t = 0.25 give 3.
void Material::Lerp(const Material& start, const Material& end, float t) {
    t = Mathf::Clamp01(t);
    for (auto& [name, property] : properties_) {
        auto a = start.properties_.find(name);
        auto b = end.properties_.find(name);
        if (a == start.properties_.end() || b == end.properties_.end()) {
            continue;
        }
        const Value& va = a->second.value;
        const Value& vb = b->second.value;
        if (std::holds_alternative<float>(va) && std::holds_alternative<float>(vb)) {
            property.value = Mathf::Lerp(std::get<float>(va), std::get<float>(vb), t);
        } else if (std::holds_alternative<Color>(va) && std::holds_alternative<Color>(vb)) {
            property.value = Color::Lerp(std::get<Color>(va), std::get<Color>(vb), t);
        }
    }
}

} // namespace engine
