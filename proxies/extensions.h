#pragma once
// Setting and comparing objects, transforms and rigid bodies straight from their records.

#include "proxies/engine_proxies.h"
#include "proxies/game_object_proxy.h"

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace game {

class TransformExtension {
public:
    // The record's position, rotation and scale as the transform's local ones, then `parent`
    // as its parent (nullptr: none), keeping its world placement.
    static void Set(engine::Transform& transform, const TransformProxy& proxy,
                    engine::Transform* parent);
    // The local poses with the record's tolerances; false without a target.
    static bool Matches(const engine::Transform& subject, const engine::Transform* target);
};

class RigidbodyExtension {
public:
    static void Set(engine::Rigidbody& rigidbody, const RigidbodyProxy& proxy);
    // The five values exactly; false without a target.
    static bool Matches(const engine::Rigidbody& subject, const engine::Rigidbody* target);
};

class GameObjectExtension {
public:
    static void Set(engine::GameObject& gameObject, const GameObjectProxy& proxy);
    // Captures both afresh and compares them (`detailed` logs the report); false without a
    // target.
    static bool Matches(engine::GameObject& subject, engine::GameObject* target, bool detailed);
};

} // namespace game
