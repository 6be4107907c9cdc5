#pragma once
// Mirrors of the engine components that content objects carry: transform, rigid body,
// colliders, character controller, navigation agent, animator, audio source, mesh filter and
// mesh renderer. Copy reads the component's properties, paste writes them back through the
// same properties; equality compares every member exactly unless a class says otherwise.

#include <cstddef>

#include "engine/audio/audio_source.h"
#include "engine/render/mesh.h"
#include "proxies/component_proxy.h"

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine

namespace game {

// The navigation agent's avoidance quality, as older records carry it (the engine's agent
// avoids nothing, so it is kept in the record only).
TESSERA_ENUM(ObstacleAvoidanceType, int, NoObstacleAvoidance, LowQualityObstacleAvoidance,
             MedQualityObstacleAvoidance, GoodQualityObstacleAvoidance,
             HighQualityObstacleAvoidance)

class TransformProxy : public ProxyOf<TransformProxy> {
public:
    static constexpr const char* kTypeName = "TransformProxy";
    // Two positions (or scales) closer than this squared distance are the same.
    static constexpr float kSquaredTolerance = 9.9999994e-11f;
    // Two rotations whose four-component dot product exceeds this are the same.
    static constexpr float kRotationTolerance = 0.999999f;

    engine::Vector3 position;                                     // world
    engine::Quaternion rotation = engine::Quaternion::identity(); // world
    engine::Vector3 scale = engine::Vector3::one();               // local

    TransformProxy() = default;
    TransformProxy(const engine::Vector3& position, const engine::Quaternion& rotation,
                   const engine::Vector3& scale);
    explicit TransformProxy(engine::Transform& transform);

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    // Tolerant: see the constants above (a quaternion and its negation are unequal).
    bool Equals(const ComponentProxy* other) const override;
    std::string ToString() const override;
    int HashCode() const;

    static bool SamePosition(const engine::Vector3& a, const engine::Vector3& b);
    static bool SameRotation(const engine::Quaternion& a, const engine::Quaternion& b);

    static void Reflect(engine::TypeBuilder<TransformProxy>& t);
};

class RigidbodyProxy : public ProxyOf<RigidbodyProxy> {
public:
    static constexpr const char* kTypeName = "RigidbodyProxy";

    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool gravity = true; // the body's use-gravity flag
    bool isKinematic = false;

    RigidbodyProxy() = default;
    RigidbodyProxy(float mass, float drag, float angularDrag, bool gravity, bool isKinematic);
    explicit RigidbodyProxy(engine::Rigidbody& rigidbody);

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    std::string ToString() const override;
    int HashCode() const;

    static void Reflect(engine::TypeBuilder<RigidbodyProxy>& t);
};

class BoxColliderProxy : public ProxyOf<BoxColliderProxy> {
public:
    static constexpr const char* kTypeName = "BoxColliderProxy";
    bool isTrigger = false;
    engine::Vector3 center;
    engine::Vector3 size;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<BoxColliderProxy>& t);
};

class CapsuleColliderProxy : public ProxyOf<CapsuleColliderProxy> {
public:
    static constexpr const char* kTypeName = "CapsuleColliderProxy";
    bool isTrigger = false;
    engine::Vector3 center;
    float radius = 0;
    float height = 0;
    int direction = 0; // axis index: 0 x, 1 y, 2 z

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<CapsuleColliderProxy>& t);
};

class SphereColliderProxy : public ProxyOf<SphereColliderProxy> {
public:
    static constexpr const char* kTypeName = "SphereColliderProxy";
    bool isTrigger = false;
    engine::Vector3 center;
    float radius = 0;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<SphereColliderProxy>& t);
};

class MeshColliderProxy : public ProxyOf<MeshColliderProxy> {
public:
    static constexpr const char* kTypeName = "MeshColliderProxy";
    bool convex = false;
    bool isTrigger = false;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<MeshColliderProxy>& t);
};

class MeshRendererProxy : public ProxyOf<MeshRendererProxy> {
public:
    static constexpr const char* kTypeName = "MeshRendererProxy";
    bool receiveShadows = false;
    bool useLightProbes = false; // kept in the record; the engine's renderer has no light probes

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<MeshRendererProxy>& t);
};

// Mesh filters are left out of object captures by default; this mirror serves entries built
// with another ignore list. The mesh is written by its asset path (null without one).
class MeshFilterProxy : public ProxyOf<MeshFilterProxy> {
public:
    static constexpr const char* kTypeName = "MeshFilterProxy";
    engine::Ref<engine::Mesh> mesh;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    // The same mesh object.
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<MeshFilterProxy>& t);
};

class CharacterControllerProxy : public ProxyOf<CharacterControllerProxy> {
public:
    static constexpr const char* kTypeName = "CharacterControllerProxy";
    float slopeLimit = 0;
    engine::Vector3 center;
    float radius = 0;
    float height = 0;
    float stepOffset = 0;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<CharacterControllerProxy>& t);
};

// Serves records whose entries carry the short name "NavMeshAgent"; a live agent's entry is
// named "AI.NavMeshAgent", which no mirror class matches. The engine's agent has no avoidance
// settings and no off-mesh links: those four members stay in the record only.
class NavMeshAgentProxy : public ProxyOf<NavMeshAgentProxy> {
public:
    static constexpr const char* kTypeName = "NavMeshAgentProxy";
    float radius = 0;
    float height = 0;
    float baseOffset = 0;
    float speed = 0;
    float angularSpeed = 0;
    float acceleration = 0;
    float stoppingDistance = 0;
    bool autoBraking = false;
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
    int avoidancePriority = 0;
    bool autoTraverseOffMeshLink = false;
    bool autoRepath = false;
    int areaMask = 0;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<NavMeshAgentProxy>& t);
};

// The engine's animator has no humanoid body, so its body position is not read: the member
// keeps what the record holds.
class AnimatorProxy : public ProxyOf<AnimatorProxy> {
public:
    static constexpr const char* kTypeName = "AnimatorProxy";
    engine::Vector3 bodyPosition;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<AnimatorProxy>& t);
};

// Copy and paste touch nothing: every capture of an audio source holds the defaults, so two
// sources always compare equal.
class AudioSourceProxy : public ProxyOf<AudioSourceProxy> {
public:
    static constexpr const char* kTypeName = "AudioSourceProxy";
    bool mute = false;
    bool bypassEffects = false;
    bool bypassListenerEffects = false;
    bool bypassReverbZones = false;
    bool playOnAwake = false;
    bool loop = false;
    int priority = 0;
    float volume = 0;
    float pitch = 0;
    float spatialBlend = 0;
    float reverbZoneMix = 0;
    float dopplerLevel = 0;
    engine::AudioRolloffMode rolloffMode = engine::AudioRolloffMode::Logarithmic;
    float minDistance = 0;
    float maxDistance = 0;
    float spread = 0;

    engine::Component& CopyComponentValuesIntoProxy(engine::Component& component) override;
    engine::Component& PasteProxyValuesIntoComponent(engine::Component& component) const override;
    bool Equals(const ComponentProxy* other) const override;
    static void Reflect(engine::TypeBuilder<AudioSourceProxy>& t);
};

} // namespace game
