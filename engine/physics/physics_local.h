#pragma once
// Inside the physics module: the Bullet world of one engine context, how colliders are bound to
// bodies, contact tracking and the geometry that queries use. Engine code outside this folder
// includes physics.h instead; tests may include this.
//
// Bullet keeps its own pose for every collision object. Game code moves transforms; Sync()
// carries those moves (and changed collider fields, layers and bodies) over before each step
// and before queries, and after each step the dynamic bodies write their poses back.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/physics.h"

namespace engine {
class Context;
}

namespace engine::detail {

// --- conversions: the engine's and Bullet's vectors share one layout and one handedness ---

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

inline btTransform ToBt(const Pose& pose) {
    return btTransform(ToBt(pose.rotation), ToBt(pose.position));
}
inline Pose FromBt(const btTransform& t) {
    return Pose{FromBt(t.getOrigin()), FromBt(t.getRotation()).normalized()};
}
Pose WorldPose(const Transform& transform);
// The pose of child in parent's frame.
Pose Relative(const Pose& parent, const Pose& child);

// Changes whenever the transform or a parent moves or is reparented.
std::uint64_t ChainStamp(const Transform* transform);
// The same for the part of the chain below stop (stop excluded); the whole chain when stop is
// not a parent.
std::uint64_t ChainStampBelow(const Transform* transform, const Transform* stop);

// --- shapes ---

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

// A collider's shape as its fields give it, in its object's frame before scale.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center;
    Vector3 size = Vector3::one();                  // box
    float radius = 0.5f;                            // sphere, capsule
    float height = 2.0f;                            // capsule
    int direction = 1;                              // capsule axis
    const std::vector<Vector3>* vertices = nullptr; // meshes: the collider's own lists
    const std::vector<int>* triangles = nullptr;
    unsigned meshVersion = 0;

    bool SameAs(const ShapeDesc& other) const;
};

// A shape measured in world units about its own frame (the object's scale applied).
struct ShapeGeometry {
    ShapeKind kind = ShapeKind::Box;
    Vector3 halfExtents;                // box
    float radius = 0;                   // sphere, capsule
    float halfSegment = 0;              // capsule: from its centre to the centre of each cap
    int axis = 1;                       // capsule
    Vector3 meshScale = Vector3::one(); // meshes: local vertex times this
    const std::vector<Vector3>* vertices = nullptr; // meshes: valid while the collider lives
    const std::vector<int>* triangles = nullptr;

    float Volume() const;
    Vector3 CapsuleAxis() const;
};

ShapeGeometry MeasureShape(const ShapeDesc& desc, const Vector3& lossyScale);
// The shape's frame in world space: the object's pose moved to the collider's centre.
Pose ShapeFrame(const ShapeDesc& desc, const Transform& transform);
// False, with a log line, for a mesh whose indices do not make triangles of its vertices.
bool MeshIsUsable(const ShapeDesc& desc, const Object* context);

// Bullet's copy of a triangle mesh (it keeps pointers to these arrays).
struct MeshBuild {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

// A Bullet shape for the geometry; nullptr for a mesh without triangles or vertices.
std::unique_ptr<btCollisionShape> BuildShape(const ShapeGeometry& geometry, MeshBuild& mesh);
std::unique_ptr<btConvexShape> BuildQueryCapsule(float radius, float halfSegment);

// Exact geometry of the primitives (and brute force for meshes), in world space.
// A ray that starts inside the shape does not hit it.
bool RayPrimitive(const ShapeGeometry& geometry, const Pose& frame, const Vector3& origin,
                  const Vector3& direction, float maxDistance, float& distance, Vector3& normal);
Vector3 ClosestPointOnShape(const ShapeGeometry& geometry, const Pose& frame, const Vector3& point);
Bounds ShapeBounds(const ShapeGeometry& geometry, const Pose& frame);

// Signed distance between two convex shapes (negative when they overlap), the unit normal from
// b toward a and the point of b nearest to a.
float ConvexDistance(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                     const btTransform& poseB, btVector3* normal = nullptr,
                     btVector3* pointOnB = nullptr);

// --- what the Bullet objects stand for ---

struct ColliderProxy;
struct BodyProxy;

// Hung on every Bullet collision object (its user pointer).
struct PhysicsObject {
    enum class Kind : std::uint8_t { Static, Body, AttachedTrigger, Controller };
    Kind kind = Kind::Static;
    ColliderProxy* collider = nullptr; // the one collider, for all but Body
    BodyProxy* body = nullptr;         // Body and AttachedTrigger
    std::uint32_t layers = 0;          // bits of its colliders' layers
    bool trigger = false;

    // The collider a contact or compound child index stands for.
    ColliderProxy* ColliderAt(int childIndex) const;
    bool Simulated() const; // has a rigid body or is a character controller
    bool Dynamic() const;   // a body that is not kinematic
};

inline PhysicsObject* OwnerOf(const btCollisionObject* object) {
    return static_cast<PhysicsObject*>(object->getUserPointer());
}

// A collider while it is enabled and active.
struct ColliderProxy {
    Collider* collider = nullptr;
    PhysicsWorld* world = nullptr;
    bool controller = false; // a CharacterController

    // As last built.
    ShapeDesc desc;
    ShapeGeometry geometry;
    Vector3 scale = Vector3::one();
    int layer = 0;
    bool trigger = false;
    std::unique_ptr<MeshBuild> mesh;
    std::unique_ptr<btCollisionShape> shape;

    // Where it lives: a child of a body's compound shape, or an object of its own (static
    // collider, a body's trigger, the character controller).
    bool bound = false;
    BodyProxy* body = nullptr;
    int childIndex = -1;
    Pose local; // the shape frame in the body object's frame, while bound to a body
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    PhysicsObject owner;
    std::uint64_t stamp = 0; // ChainStamp, or ChainStampBelow the body while bound to one
    std::size_t slot = 0;    // in PhysicsWorld::colliders_
    // Whether a behaviour of the collider's object or its body's hears its contacts, as last
    // worked out for these objects and their component lists.
    bool heard = false;
    std::uint64_t heardAt = 0; // GameObject::anyComponentsVersion() then
    const Rigidbody* heardBody = nullptr;
    std::uint64_t heardOwnVersion = 0;
    std::uint64_t heardBodyVersion = 0;

    // The shape frame in world space as the physics world has it now.
    btTransform WorldTransform() const;
    bool InWorld() const;
};

// A rigid body while it is enabled and active.
struct BodyProxy {
    Rigidbody* rigidbody = nullptr;
    PhysicsWorld* world = nullptr;
    // The body's shape: its one collider's own shape when that sits at the centre of mass
    // (the common case, and Bullet's fastest), else a compound of them all.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    PhysicsObject owner;
    std::vector<ColliderProxy*> solids;  // in compound child order
    std::vector<btTransform> childPoses; // of the solids, in the body frame
    std::vector<ColliderProxy*> triggers;
    btTransform comFrame = btTransform::getIdentity(); // the body frame in the object's frame
    btVector3 unitInertia = btVector3(1, 1, 1);        // inertia per kilogram
    std::uint64_t stamp = 0;
    bool rebuild = true;        // the compound shape must be made again
    bool childrenMoved = false; // the object was moved: check its colliders' scale
    std::size_t slot = 0;       // in PhysicsWorld::bodies_

    // Settings as applied to Bullet.
    bool kinematic = false;
    float mass = 0;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool detectCollisions = true;
    CollisionDetectionMode collisionDetection = CollisionDetectionMode::Discrete;

    // Asked for since the last step, applied at the next one.
    Vector3 acceleration;          // per second (Force / mass, Acceleration)
    Vector3 velocityChange;        // at once (Impulse / mass, VelocityChange)
    Vector3 torque;                // per second, through the inertia
    Vector3 angularAcceleration;   // per second
    Vector3 angularImpulse;        // at once, through the inertia
    Vector3 angularVelocityChange; // at once
    bool hasMoveTarget = false;    // kinematic: MovePosition / MoveRotation
    Pose moveTarget;
    bool wasActive = false;
    Vector3 stepVelocity; // going into the last step, before contacts changed it

    Pose ObjectPose() const; // the rigid body's object pose as Bullet has it
    void ClearInput();
};

// --- contacts ---

struct PairKey {
    int a = 0; // instance ids, a < b
    int b = 0;
    bool trigger = false;
    bool operator==(const PairKey& other) const = default;
};
struct PairKeyHash {
    std::size_t operator()(const PairKey& key) const;
};

struct ContactPair {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    bool fresh = true;    // no Enter event made yet
    bool entered = false; // its Enter was delivered: it is owed an Exit
    std::uint64_t seenStep = 0;
    std::vector<ContactPoint> contacts; // as a sees them
    Vector3 impulse;                    // pushing a
};

enum class ContactPhase { Enter, Stay, Exit };

// The contacts, and for Enter and Stay the colliders too, stay with the pair until the event is
// delivered; an Exit outlives its pair, so it keeps its own handles.
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    PairKey key;
    Ref<Collider> a; // Exit only
    Ref<Collider> b;
};

// --- queries ---

// A collider a query may hit, with the shape and pose the physics world has for it.
struct Candidate {
    ColliderProxy* proxy = nullptr;
    const btCollisionShape* shape = nullptr;
    btTransform pose;
    btCollisionObject* object = nullptr;
};

struct SweepHit {
    ColliderProxy* proxy = nullptr;
    float distance = 0;
    Vector3 point;
    Vector3 normal;
    bool startedInside = false;
};

// --- the world ---

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current context's world, made on first use.
    static PhysicsWorld& Get();
    // nullptr when the current context has none (or there is no context).
    static PhysicsWorld* Find();

    // --- settings ---
    Vector3 gravity = Vector3(0.0f, -9.81f, 0.0f);
    bool queriesHitTriggers = true;
    bool autoSyncTransforms = false;
    void SetLayerCollision(int layer1, int layer2, bool collide);
    bool LayersCollide(int layer1, int layer2) const;
    bool AnyLayersCollide(std::uint32_t layers1, std::uint32_t layers2) const;
    void SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool IgnoresCollision(const Collider& a, const Collider& b) const;
    // Whether two colliders may touch at all (layers and ignored pairs).
    bool MayCollide(const ColliderProxy& a, const ColliderProxy& b) const;

    // --- components come and go (from their OnEnable / OnDisable) ---
    void AddCollider(Collider& collider);
    // sendExits is false only from a collider's destructor, when no callback may run.
    void RemoveCollider(Collider& collider, bool sendExits = true);
    void AddBody(Rigidbody& rigidbody);
    void RemoveBody(Rigidbody& rigidbody);
    void AddJoint(SpringJoint& joint);
    void RemoveJoint(SpringJoint& joint);

    // Binds new and rebound colliders and rebuilds changed bodies; cheap when nothing changed.
    void SyncStructure();
    // Puts the body where its transform is, without a velocity.
    void TeleportBody(BodyProxy& body);
    // Puts the controller's shape where its transform is; a teleport leaves Bullet no velocity
    // to push bodies with.
    void MoveController(ColliderProxy& proxy, bool teleport);
    // SyncStructure, then every moved transform and changed collider field.
    void Sync();
    // One fixed step of dt seconds: sync, forces, Bullet, poses back, callbacks.
    void Step(float dt);

    // --- queries ---
    bool HitsTriggers(QueryTriggerInteraction triggers) const;
    // Prepares the world for a query.
    void BeginQuery();
    // Brings the broadphase boxes up to the bodies' poses after a step.
    void RefreshAabbs();
    void CandidatesAlongRay(const Vector3& from, const Vector3& to, const btVector3& shapeMin,
                            const btVector3& shapeMax, std::vector<Candidate>& out);
    void CandidatesInBox(const Vector3& min, const Vector3& max, std::vector<Candidate>& out);
    // The candidate's own ray test: false when the ray misses or starts inside.
    bool RayCandidate(const Candidate& candidate, const Vector3& origin, const Vector3& direction,
                      float maxDistance, RaycastHit& hit) const;
    // Sweeps shape from `from` along direction. A candidate the shape overlaps at the start is
    // reported with startedInside and distance 0 (its normal then points out of it).
    bool SweepCandidate(const Candidate& candidate, const btConvexShape& shape,
                        const btTransform& from, const Vector3& direction, float maxDistance,
                        SweepHit& hit) const;
    // Signed distance from the shape to the candidate, normal out of the candidate.
    float DistanceToCandidate(const Candidate& candidate, const btConvexShape& shape,
                              const btTransform& pose, Vector3* normal) const;

    const std::vector<ColliderProxy*>& colliders() const { return colliders_; }
    const std::vector<BodyProxy*>& bodies() const { return bodies_; }
    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
    std::uint64_t stepCount() const { return stepCount_; }

    // --- contacts ---
    // Sends the exits of every pair the collider is in (to both sides, but not to objects on
    // their way out) and forgets the pairs.
    void EndContacts(const Collider& collider);

private:
    friend struct ColliderProxy;
    friend struct BodyProxy;

    // Binding.
    BodyProxy* BodyFor(const Collider& collider) const;
    void Bind(ColliderProxy& proxy);
    void Unbind(ColliderProxy& proxy);
    bool BuildColliderShape(ColliderProxy& proxy);
    void PlaceOwnObject(ColliderProxy& proxy, PhysicsObject::Kind kind);
    void RemoveOwnObject(ColliderProxy& proxy);
    void RebuildBody(BodyProxy& body);
    void TakeOutOfWorld(BodyProxy& body);
    void ApplyBodySettings(BodyProxy& body);
    void RefreshPairs(btCollisionObject& object);
    void RefreshFilters();

    // Per step.
    void SyncCollider(ColliderProxy& proxy);
    void SyncBody(BodyProxy& body);
    void PlaceAttachedTriggers(BodyProxy& body);
    void IntegrateInput(float dt);
    void ApplyJoints(float dt);
    void WriteBackPoses();
    void GatherContacts(std::vector<ContactEvent>& events);
    void DispatchEvents(std::vector<ContactEvent>& events);

    Context* context_ = nullptr;
    int hookId_ = 0;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::array<std::uint32_t, 32> collidesWith_;
    std::unordered_set<std::uint64_t> ignoredPairs_; // instance id pairs
    // Pairs Bullet already made must be made again after a filter change.
    bool refreshAll_ = false;
    std::vector<Ref<Collider>> refreshColliders_;
    bool aabbsStale_ = false;

    std::vector<ColliderProxy*> colliders_;
    std::vector<BodyProxy*> bodies_;
    std::vector<Ref<SpringJoint>> joints_;
    bool structureDirty_ = false;

    std::unordered_map<PairKey, ContactPair, PairKeyHash> pairs_;
    // While events are delivered, exits that callbacks cause wait their turn here.
    std::vector<ContactEvent>* dispatchQueue_ = nullptr;
    std::uint64_t stepCount_ = 0;
    bool stepping_ = false;
};

// True when the object or a parent is inactive or waits to be destroyed.
bool GoingAway(const GameObject& object);

} // namespace engine::detail
