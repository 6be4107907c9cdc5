/*
 * Takes hits off the helicopter's health and shows each one by tinting shared renderer state for a
 * moment. ApplyDamage is the entry point: it cancels a running flash, then either starts a new one
 * or goes on to the explosion, which resets the colour, spawns cubes and destroys the object.
 * Start fills in the renderers and cube manager that these steps use, each of which may be absent.
 */
#include "enemies/helicopter_damage.h"

#include "economy/cube_pickup_manager.h"
#include "enemies/enemy.h"
#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace game {

namespace {

const engine::Color kFlashRed{1, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};
constexpr float kFlashSeconds = 0.5f;

// Null covers both a missing object and one without the renderer, so callers need a single check.
engine::SkinnedMeshRenderer* SkinnedRendererOn(const char* objectName) {
    engine::GameObject* object = engine::GameObject::Find(objectName);
    return object ? object->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
}

} // namespace

TESSERA_REFLECT(HelicopterDamage) {
    using D = HelicopterDamage;
    t.Field("health", &D::health);
    t.Field("cubePickUpManager", &D::cubePickUpManager);
    t.Field("helicopterSkinnedRenderer", &D::helicopterSkinnedRenderer);
    t.Field("turretSkinnedRenderer", &D::turretSkinnedRenderer);
    t.Field("helicopterMaterials", &D::helicopterMaterials);
    t.Field("helicopterOriginalColors", &D::helicopterOriginalColors);
    t.Field("turretOriginalColor", &D::turretOriginalColor);
    t.Operation("ApplyDamage", &D::ApplyDamage);
    t.Operation("BlockyExplosion", &D::BlockyExplosion);
    t.Operation("SetMaterialDamageColor", &D::SetMaterialDamageColor);
    t.Operation("SetMaterialOriginalColor", &D::SetMaterialOriginalColor);
    t.Operation("SetUpHelicopterDamage", &D::SetUpHelicopterDamage);
}

void HelicopterDamage::Start() {
    if (!helicopterSkinnedRenderer) {
        helicopterSkinnedRenderer = SkinnedRendererOn("Helicopter_obj");
        if (!helicopterSkinnedRenderer) {
            engine::LogWarning("HelicopterDamage: no body renderer on \"Helicopter_obj\"; no "
                               "hit flash and no cubes",
                               name());
        }
    }
    // Unlike the body, a missing turret gives no warning: the flash and the explosion both work
    // without it.
    if (!turretSkinnedRenderer) {
        turretSkinnedRenderer = SkinnedRendererOn("Turret_gun");
    }
    if (!cubePickUpManager) {
        FindCubeManager();
    }
}

void HelicopterDamage::FindCubeManager() {
    if (engine::GameObject* managerObject = engine::GameObject::Find("CubePickupManager")) {
        cubePickUpManager = managerObject->GetComponent<CubePickupManager>();
    }
}

// From 1000 health, hits of 300 leave 700, 400 and 100, each with a flash; the fourth gives -200
// and the explosion.
void HelicopterDamage::ApplyDamage(int damage) {
    if (health > 0) {
        health -= static_cast<float>(damage);
    }
    // A flash still running would turn the materials white in the middle of the new one: after
    // hits at 0 s and 0.3 s, the first would end the red at 0.5 s instead of 0.8 s.
    if (flashStarted_) {
        StopRoutine(flashCorountine);
    }
    if (health <= 0) {
        BlockyExplosion();
        return;
    }
    flashCorountine = StartRoutine(FlashDamage());
    flashStarted_ = true;
}

void HelicopterDamage::SetMaterialDamageColor() {
    if (turretSkinnedRenderer) {
        turretSkinnedRenderer->material()->SetColor(kFlashRed);
    }
    if (helicopterSkinnedRenderer) {
        for (engine::Material* material : helicopterSkinnedRenderer->materials()) {
            material->SetColor(kFlashRed);
        }
    }
}

// Both ends of a flash come through here: its time running out, and an explosion that cuts it
// short.
void HelicopterDamage::SetMaterialOriginalColor() {
    if (turretSkinnedRenderer) {
        turretSkinnedRenderer->material()->SetColor(kWhite);
    }
    if (helicopterSkinnedRenderer) {
        for (engine::Material* material : helicopterSkinnedRenderer->materials()) {
            material->SetColor(kWhite);
        }
    }
}

engine::Routine HelicopterDamage::FlashDamage() {
    // The body decides for both: without its renderer the turret does not flash either.
    if (!helicopterSkinnedRenderer) {
        co_return;
    }
    SetMaterialDamageColor();
    co_await engine::WaitForSeconds{kFlashSeconds};
    SetMaterialOriginalColor();
}

void HelicopterDamage::BlockyExplosion() {
    // The killing hit may have stopped a flash halfway, leaving the materials red; they must be
    // white again before they are passed on to the cubes.
    SetMaterialOriginalColor();
    if (helicopterSkinnedRenderer) {
        if (!cubePickUpManager) {
            engine::LogWarning("HelicopterDamage: no CubePickupManager; the helicopter drops no "
                               "cubes",
                               name());
        } else {
            const engine::Vector3 position = transform()->position();
            // One call per material, all at the same position: a body with three materials makes
            // three calls.
            for (engine::Material* material : helicopterSkinnedRenderer->materials()) {
                cubePickUpManager->SpawnBlocks(position, material);
            }
        }
    }
    // Reached with or without a renderer or cube manager, so missing parts cost the cubes but
    // never keep the helicopter in the scene.
    engine::Destroy(gameObject());
}

void HelicopterDamage::SetUpHelicopterDamage() {
    health = 1000;
    FindCubeManager();
    // Clearing first keeps a repeated preset from appending duplicates. The two lists are filled
    // in step, so an index means the same material in both; an empty slot is recorded as white.
    helicopterMaterials.clear();
    helicopterOriginalColors.clear();
    // The renderers are not looked up here, so they must already be assigned for any colours to be
    // recorded; without a body both lists stay empty.
    if (helicopterSkinnedRenderer) {
        for (engine::Material* material : helicopterSkinnedRenderer->sharedMaterials()) {
            helicopterMaterials.emplace_back(material);
            helicopterOriginalColors.push_back(material ? material->color() : kWhite);
        }
    }
    if (turretSkinnedRenderer && turretSkinnedRenderer->sharedMaterial()) {
        turretOriginalColor = turretSkinnedRenderer->sharedMaterial()->color();
    }
}

} // namespace game
