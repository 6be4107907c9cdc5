/*
 * Registers the fields of the enemy tuning records under string names and defines equality for the
 * two records made of engine references. Each Reflect lists every field of its record, including
 * those that equality leaves out. Equal records can therefore still differ in a registered field.
 * The includes supply the full types that the header only forward-declares.
 */
#include "enemies/enemy_types.h"

#include "core/explosive_object.h"
#include "core/stats.h"
#include "enemies/enemy_manager.h"
#include "enemies/enemy_state_machine.h"
#include "enemies/enemy_weapon.h"
#include "engine/anim/animation.h"
#include "engine/audio/audio_clip.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/renderer.h"

namespace game {

void EnemyProperties::Reflect(engine::TypeBuilder<EnemyProperties>& t) {
    t.Field("moveRange", &EnemyProperties::moveRange);
    t.Field("lookRange", &EnemyProperties::lookRange);
    t.Field("attackRange", &EnemyProperties::attackRange);
    t.Field("type", &EnemyProperties::type);
    t.Field("sightMask", &EnemyProperties::sightMask);
}

// currentWaypoint is registered although operator== skips it: two records with waypoints 0 and 3
// and otherwise equal fields compare equal.
void EnemyBehaviour::Reflect(engine::TypeBuilder<EnemyBehaviour>& t) {
    t.Field("currentWaypoint", &EnemyBehaviour::currentWaypoint);
    t.Field("attack", &EnemyBehaviour::attack);
    t.Field("explode", &EnemyBehaviour::explode);
    t.Field("type", &EnemyBehaviour::type);
}

void EnemySpeed::Reflect(engine::TypeBuilder<EnemySpeed>& t) {
    t.Field("walk", &EnemySpeed::walk);
    t.Field("run", &EnemySpeed::run);
    t.Field("rotation", &EnemySpeed::rotation);
}

bool operator==(const EnemyAudio& a, const EnemyAudio& b) {
    return a.deadClip == b.deadClip;
}

void EnemyAudio::Reflect(engine::TypeBuilder<EnemyAudio>& t) {
    t.Field("deadClip", &EnemyAudio::deadClip);
}

// Only the plain distances are registered. The pow2 helpers work out the squares on each call, so
// an attack distance changed from 5 to 6 gives 36 instead of 25 with nothing else to update.
void EnemyDistance::Reflect(engine::TypeBuilder<EnemyDistance>& t) {
    t.Field("stop", &EnemyDistance::stop);
    t.Field("attack", &EnemyDistance::attack);
    t.Field("follow", &EnemyDistance::follow);
    t.Field("listen", &EnemyDistance::listen);
}

bool operator==(const EnemyDependencies& a, const EnemyDependencies& b) {
    // A record that differs only in its weapon still compares equal, so this test can't be used to
    // notice a swapped weapon, explosive or flying ragdoll.
    return a.eyePoint == b.eyePoint && a.ragdollPrefab == b.ragdollPrefab &&
           a.animation == b.animation && a.navigation == b.navigation && a.stats == b.stats &&
           a.manager == b.manager && a.stateMachine == b.stateMachine && a.renderer == b.renderer;
}

void EnemyDependencies::Reflect(engine::TypeBuilder<EnemyDependencies>& t) {
    t.Field("eyePoint", &EnemyDependencies::eyePoint);
    t.Field("ragdollPrefab", &EnemyDependencies::ragdollPrefab);
    t.Field("ragdollFlyPrefab", &EnemyDependencies::ragdollFlyPrefab);
    t.Field("animation", &EnemyDependencies::animation);
    t.Field("navigation", &EnemyDependencies::navigation);
    t.Field("stats", &EnemyDependencies::stats);
    t.Field("weapon", &EnemyDependencies::weapon);
    t.Field("manager", &EnemyDependencies::manager);
    t.Field("explosive", &EnemyDependencies::explosive);
    t.Field("stateMachine", &EnemyDependencies::stateMachine);
    t.Field("renderer", &EnemyDependencies::renderer);
}

} // namespace game
