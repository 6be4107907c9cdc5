/*
 * Turns each hit into lost health and a short red flash, and passes a fatal hit on by message.
 * ApplyDamage subtracts the scaled damage, cancels the last flash and then either starts a new
 * Flash or sends "DestroyVehicle". Start must have stored originalColour before the first hit,
 * since Flash paints that colour back.
 */
#include "enemies/flying_object_damaged.h"

#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

namespace {
const engine::Color kFlashRed{1, 0, 0, 1};
constexpr float kFlashSeconds = 0.5f;
} // namespace

TESSERA_REFLECT(FlyingObjectDamaged) {
    using D = FlyingObjectDamaged;
    t.Field("health", &D::health);
    t.Field("damageValue", &D::damageValue);
    t.Field("vehicleRenderers", &D::vehicleRenderers);
    t.Field("vehicleSkinRenderers", &D::vehicleSkinRenderers);
    t.Field("originalColour", &D::originalColour);
    t.Operation("ApplyDamage", &D::ApplyDamage);
    t.Routine("Flash", &D::Flash);
}

void FlyingObjectDamaged::Start() {
    // Just the first entry of a list is tried; when it is empty the skinned list comes next.
    if (!vehicleRenderers.empty() && vehicleRenderers.front()) {
        originalColour = vehicleRenderers.front()->material()->color();
    } else if (!vehicleSkinRenderers.empty() && vehicleSkinRenderers.front()) {
        originalColour = vehicleSkinRenderers.front()->material()->color();
    } else {
        engine::LogWarning("FlyingObjectDamaged: no body renderers; no hit flash and plain cubes",
                           name());
    }
}

void FlyingObjectDamaged::ApplyDamage(int damage) {
    engine::Log("Taking damage", name());
    if (health > 0) {
        // The product is a whole number: damage 10 with damageValue 3 takes 30, so health 50 drops
        // to 20 and the next such hit brings it to -10.
        health -= static_cast<float>(damage * damageValue);
    }
    // Without this stop the older routine would restore the colour in the middle of the new flash.
    // flashStarted_ keeps a handle that was never set away from StopRoutine.
    if (flashStarted_) {
        StopRoutine(flashCorountine);
    }
    if (health <= 0) {
        engine::Log("Is dead", name());
        gameObject()->SendMessage("DestroyVehicle");
        return;
    }
    flashCorountine = StartRoutine(Flash());
    flashStarted_ = true;
}

engine::Material* FlyingObjectDamaged::GetVehicleMaterial() {
    if (!vehicleRenderers.empty() && vehicleRenderers.front()) {
        return vehicleRenderers.front()->material();
    }
    if (!vehicleSkinRenderers.empty() && vehicleSkinRenderers.front()) {
        const std::vector<engine::Material*> materials = vehicleSkinRenderers.front()->materials();
        // The second material has index 1, so a renderer with a single material yields no cube
        // material.
        if (materials.size() >= 2) {
            return materials[1];
        }
    }
    return nullptr;
}

void FlyingObjectDamaged::PaintMeshRenderers(const engine::Color& color) {
    for (const engine::Ref<engine::MeshRenderer>& renderer : vehicleRenderers) {
        if (renderer) {
            renderer->material()->SetColor(color);
        }
    }
}

void FlyingObjectDamaged::PaintSkinRenderers(const engine::Color& color) {
    for (const engine::Ref<engine::SkinnedMeshRenderer>& renderer : vehicleSkinRenderers) {
        if (!renderer) {
            continue;
        }
        for (engine::Material* material : renderer->materials()) {
            material->SetColor(color);
        }
    }
}

// With both kinds of renderer the halves run one after the other, so the flash takes a second.
engine::Routine FlyingObjectDamaged::Flash() {
    // A kind of renderer that is absent adds no half-second wait.
    if (!vehicleRenderers.empty()) {
        PaintMeshRenderers(kFlashRed);
        co_await engine::WaitForSeconds{kFlashSeconds};
        PaintMeshRenderers(originalColour);
    }
    if (!vehicleSkinRenderers.empty()) {
        PaintSkinRenderers(kFlashRed);
        co_await engine::WaitForSeconds{kFlashSeconds};
        PaintSkinRenderers(originalColour);
    }
}

} // namespace game
