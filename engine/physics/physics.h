#pragma once
// The physics module: rigid bodies, colliders, the character controller, the spring joint,
// layers, and the Physics facade for the world's settings and queries. The world belongs to
// the current engine context and steps inside each fixed step, on the scaled clock.
//
// Queries see the world as the last fixed step left it plus colliders added or enabled since;
// a transform moved by game code moves its collider at the next step, or at SyncTransforms().
// A query never hits a collider it starts inside (nor, for the nearest-hit casts, one the cast
// shape overlaps at the start; the all-hits casts report those at distance 0). Hit records are
// copies; their handles test false once the collider is destroyed.

#include <vector>

#include "engine/core/object.h"
#include "engine/core/types.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"
#include "engine/math/vector3.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/spring_joint.h"

namespace engine {

class Transform;

// Whether a query hits triggers: UseGlobal follows Physics::queriesHitTriggers().
TESSERA_ENUM(QueryTriggerInteraction, int, UseGlobal, Ignore, Collide)

struct RaycastHit {
    Vector3 point;      // world space; zero for a cast that started overlapping the collider
    Vector3 normal;     // of the surface hit; against the cast for a start overlap
    float distance = 0; // along the ray or cast from its origin
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody; // the collider's rigid body; empty for a static collider
    Ref<Transform> transform; // the rigid body's transform, else the collider's
    int triangleIndex = -1;   // of a mesh collider hit by a ray; -1 otherwise
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    // Every layer but "Ignore Raycast": what queries look at unless told otherwise.
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    // --- settings of the current context's world ---
    static Vector3 gravity(); // = (0, -9.81, 0)
    static void SetGravity(const Vector3& gravity);
    static bool queriesHitTriggers(); // = true
    static void SetQueriesHitTriggers(bool hit);
    // = false. When true every query first takes in transforms moved since the last step.
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool sync);
    // Moves bodies and colliders to where their transforms are now.
    static void SyncTransforms();

    // Layer pairs that never collide (triggers included). Queries are not affected.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    // Two colliders that never collide with each other.
    static void IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* collider1, const Collider* collider2);

    // --- rays: the nearest hit, or every hit sorted by distance ---
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit>
    RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::Infinity,
               int layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit>
    RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
               int layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // A ray from start that stops at end.
    static bool Linecast(const Vector3& start, const Vector3& end,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hitInfo,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // --- casts: a shape swept along a direction ---
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                           RaycastHit& hitInfo, float maxDistance = Mathf::Infinity,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hitInfo,
                           float maxDistance = Mathf::Infinity,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit>
    SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                  float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit>
    SphereCastAll(const Ray& ray, float radius, float maxDistance = Mathf::Infinity,
                  int layerMask = DefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The capsule between the centres of its two caps, point1 and point2.
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                            const Vector3& direction, float maxDistance = Mathf::Infinity,
                            int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                            const Vector3& direction, RaycastHit& hitInfo,
                            float maxDistance = Mathf::Infinity,
                            int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit>
    CapsuleCastAll(const Vector3& point1, const Vector3& point2, float radius,
                   const Vector3& direction, float maxDistance = Mathf::Infinity,
                   int layerMask = DefaultRaycastLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                        const Quaternion& orientation = Quaternion::identity(),
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                        RaycastHit& hitInfo, const Quaternion& orientation = Quaternion::identity(),
                        float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit>
    BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
               const Quaternion& orientation = Quaternion::identity(),
               float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // --- overlaps: whether any collider touches the shape, or which ones ---
    static bool CheckSphere(const Vector3& position, float radius,
                            int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckCapsule(const Vector3& start, const Vector3& end, float radius,
                             int layerMask = DefaultRaycastLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                         const Quaternion& orientation = Quaternion::identity(),
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The colliders in no particular order; the pointers are valid until the end of the frame.
    static std::vector<Collider*>
    OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*>
    OverlapBox(const Vector3& center, const Vector3& halfExtents,
               const Quaternion& orientation = Quaternion::identity(), int layerMask = AllLayers,
               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*>
    OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius,
                   int layerMask = AllLayers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

} // namespace engine
