/*
 * Checks how renderers hand out materials and how a material stores its named values. The renderer
 * tests follow one rule: sharedMaterial() returns what is in the slot, while material() first puts
 * a private copy there, so a change through it stays with that renderer. The property tests cover
 * typed reads and writes, what happens on a missing name, copying between materials, and the blend
 * mode, lighting and queue that follow from the shader name. Each test makes its own Context
 * before it creates anything.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/render/render.h"

namespace engine {
namespace {

// Two cubes that start with the same material in their slots. The struct holds plain pointers and
// frees nothing.
struct TwoRenderers {
    Material* shared;
    MeshRenderer* first;
    MeshRenderer* second;
};

// Call it with a Context alive. The name set here lets a test recognise a copy by its "(Instance)"
// ending.
TwoRenderers MakeTwoRenderersSharing() {
    Material* shared = Material::Create("Standard");
    shared->SetName("Crate");
    auto* first = CreatePrimitive(PrimitiveType::Cube)->GetComponent<MeshRenderer>();
    auto* second = CreatePrimitive(PrimitiveType::Cube)->GetComponent<MeshRenderer>();
    first->SetSharedMaterial(shared);
    second->SetSharedMaterial(shared);
    return {shared, first, second};
}

TEST(RendererMaterial, ReadingMaterialGivesThisRendererItsOwnCopy) {
    Context context;
    const TwoRenderers r = MakeTwoRenderersSharing();

    // This first read makes the copy and swaps it into the slot; the checks below depend on it
    // coming before them.
    Material* own = r.first->material();
    own->SetColor(Color::red());

    EXPECT_NE(own, r.shared);
    EXPECT_EQ(own->name(), "Crate (Instance)");
    EXPECT_EQ(r.first->material(), own) << "later reads return the same copy";
    EXPECT_EQ(r.first->sharedMaterial(), own) << "the copy takes the shared one's slot";
    EXPECT_EQ(r.second->sharedMaterial(), r.shared);
    // Red went into the copy, so the shared material keeps its initial white.
    EXPECT_EQ(r.shared->color(), Color::white());
}

TEST(RendererMaterial, ChangingTheSharedMaterialReachesEveryRendererStillSharingIt) {
    Context context;
    const TwoRenderers r = MakeTwoRenderersSharing();
    // Gives the first renderer its copy before the shared material changes, so the blue set below
    // can no longer reach it.
    r.first->material()->SetColor(Color::red());

    r.second->sharedMaterial()->SetColor(Color::blue());

    EXPECT_EQ(r.shared->color(), Color::blue());
    EXPECT_EQ(r.first->sharedMaterial()->color(), Color::red());
}

TEST(RendererMaterial, OwnCopiesGoWithTheirRendererAndTheSharedOneStays) {
    Context context;
    const TwoRenderers r = MakeTwoRenderersSharing();
    // A Ref can be asked whether its object still exists; a plain pointer could not be tested
    // after the destruction.
    const Ref<Material> copy = r.first->material();
    const Ref<Material> shared = r.shared;

    Destroy(r.first->gameObject());
    // The checks come a frame after Destroy, so they do not promise that the copy is gone at once.
    context.Step(0.02);

    EXPECT_FALSE(copy);
    EXPECT_TRUE(shared);
}

TEST(RendererMaterial, MaterialsCopiesEverySlotOnce) {
    Context context;
    Material* a = Material::Create();
    Material* b = Material::Create("Unlit/Color");
    auto* renderer = CreatePrimitive(PrimitiveType::Cube)->GetComponent<MeshRenderer>();
    // Two slots with different shaders, so a copy that landed in the wrong slot would show.
    renderer->SetMaterials({a, b});

    const std::vector<Material*> copies = renderer->materials();

    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], a);
    EXPECT_NE(copies[1], b);
    EXPECT_EQ(copies[1]->shader(), "Unlit/Color");
    // The second call finds the copies already in the slots and returns them instead of copying
    // again.
    EXPECT_EQ(renderer->materials(), copies);
    EXPECT_EQ(renderer->sharedMaterials(), copies);
}

TEST(RendererMaterial, WithoutAMaterialTheCopyIsOfTheDefault) {
    Context context;
    auto* renderer = GameObject::Create("empty")->AddComponent<MeshRenderer>();
    // Reading the shared material of an empty slot gives null and creates nothing; it is
    // material() that fills the slot.
    EXPECT_EQ(renderer->sharedMaterial(), nullptr);

    Material* own = renderer->material();

    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->shader(), "Standard");
    EXPECT_EQ(own->color(), Color::white());
}

TEST(MaterialProperties, NamedValuesKeepTheirKinds) {
    Context context;
    Material* m = Material::Create("Particles/Additive");
    auto* texture = Texture2D::Create(4, 4);

    m->SetFloat("_Glossiness", 0.25f);
    m->SetInt("_Mode", 3);
    m->SetColor("_EmissionColor", Color(1, 0.5f, 0, 1));
    m->SetVector("_Wind", Vector4(1, 2, 3, 4));
    m->SetMainTexture(texture);
    m->SetMainTextureScale({2, 3});

    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m->GetInt("_Mode"), 3);
    EXPECT_FLOAT_EQ(m->GetFloat("_Mode"), 3.0f) << "ints read as floats too";
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m->GetVector("_Wind"), Vector4(1, 2, 3, 4));
    // The main texture is the property "_MainTex", so the named read and mainTexture() find the
    // same value.
    EXPECT_EQ(m->GetTexture("_MainTex"), texture);
    EXPECT_EQ(m->mainTexture(), texture);
    EXPECT_EQ(m->mainTextureScale(), Vector2(2, 3));
    EXPECT_TRUE(m->HasProperty("_TintColor")) << "particle shaders have a tint";
    // Nothing set this value: the tint is there from the start because of the shader name.
    EXPECT_EQ(m->GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(m->HasProperty("_Cutoff"));
}

TEST(MaterialProperties, ReadingAMissingPropertyLogsAndGivesADefault) {
    Context context;
    Material* m = Material::Create();
    LogCapture log;

    EXPECT_FLOAT_EQ(m->GetFloat("_Nothing"), 0.0f);
    EXPECT_EQ(m->GetColor("_Nothing"), Color());
    EXPECT_EQ(m->GetTexture("_Nothing"), nullptr);
    // Setting a new name creates the property without a warning. It holds a float, so asking for
    // it as a texture below counts as a miss.
    m->SetFloat("_Speed", 2);
    EXPECT_EQ(m->GetTexture("_Speed"), nullptr);

    // Three reads of "_Nothing" and one of "_Speed" as the wrong kind.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
    EXPECT_TRUE(log.Contains("_Nothing"));
}

TEST(MaterialProperties, CopyPropertiesTakesValuesButKeepsTheShader) {
    Context context;
    Material* source = Material::Create("Standard");
    source->SetColor(Color::green());
    source->SetFloat("_Glossiness", 0.8f);
    Material* target = Material::Create("Unlit/Texture");
    // A value the source lacks; its absence afterwards shows that copying replaces the whole set
    // of properties and does not merge into it.
    target->SetFloat("_Old", 1);

    target->CopyPropertiesFromMaterial(*source);

    EXPECT_EQ(target->shader(), "Unlit/Texture");
    EXPECT_EQ(target->color(), Color::green());
    EXPECT_FLOAT_EQ(target->GetFloat("_Glossiness"), 0.8f);
    EXPECT_FALSE(target->HasProperty("_Old"));
}

TEST(MaterialProperties, ShaderNamesChooseHowTheyDraw) {
    Context context;
    struct Case {
        const char* shader;
        BlendMode blend;
        bool lit;
        int queue;
    };
    // Opaque shaders queue at 2000, cutout at 2450 and blended ones at 3000. Being lit is
    // independent of that: the legacy transparent shader is both blended and lit.
    const Case cases[] = {
        {"Standard", BlendMode::Opaque, true, 2000},
        {"Legacy Shaders/Diffuse", BlendMode::Opaque, true, 2000},
        {"Unlit/Color", BlendMode::Opaque, false, 2000},
        {"Unlit/Transparent", BlendMode::AlphaBlend, false, 3000},
        {"Unlit/Transparent Cutout", BlendMode::Cutout, false, 2450},
        {"Legacy Shaders/Transparent/Diffuse", BlendMode::AlphaBlend, true, 3000},
        {"Particles/Additive", BlendMode::Additive, false, 3000},
        {"Particles/Alpha Blended", BlendMode::AlphaBlend, false, 3000},
        {"Particles/Multiply", BlendMode::Multiply, false, 3000},
        {"Sprites/Default", BlendMode::AlphaBlend, false, 3000},
    };
    for (const Case& c : cases) {
        const Material* m = Material::Create(c.shader);
        // The shader name is added to each check, since a failure in the loop would not otherwise
        // say which row it came from.
        EXPECT_EQ(m->blendMode(), c.blend) << c.shader;
        EXPECT_EQ(m->lit(), c.lit) << c.shader;
        EXPECT_EQ(m->renderQueue(), c.queue) << c.shader;
    }
    Material* fade = Material::Create("Standard");
    // The same shader is opaque in the table, where "_Mode" is left alone, so for Standard the
    // blend mode depends on this value as well as on the name.
    fade->SetFloat("_Mode", 2);
    EXPECT_EQ(fade->blendMode(), BlendMode::AlphaBlend) << "Standard's rendering mode";
}

} // namespace
} // namespace engine
