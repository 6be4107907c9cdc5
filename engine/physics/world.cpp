// The physics world of one context: which Bullet object each collider and body is, keeping
// them in step with their transforms, and the fixed step itself.

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/context.h"
#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_local.h"

namespace engine::detail {

namespace {

// Friction of every surface; Bullet multiplies the two sides', giving 0.6 for a pair.
constexpr float kFriction = 0.7746f;

// The positions may differ by up to 1e-5, the root of 1e-10. The dot product is taken without its
// sign because q and -q are the same rotation.
bool SamePose(const Pose& a, const Pose& b) {
    return (a.position - b.position).sqrMagnitude() < 1e-10f &&
           std::fabs(Quaternion::Dot(a.rotation, b.rotation)) > 1.0f - 1e-7f;
}

// The rotation is none when w is 1 or -1, hence the absolute value.
bool IsIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::fabs(q.w()) > 1.0f - 1e-7f;
}

bool SameScale(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() < 1e-10f;
}

Vector3 AbsScale(const Transform& transform) {
    const Vector3 s = transform.lossyScale();
    return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

bool IsZero(const Vector3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// Null for a body with no solid collider or with several: its callers then can't settle the
// question for the object as a whole.
ColliderProxy* SingleCollider(const PhysicsObject& object) {
    if (object.kind == PhysicsObject::Kind::Body) {
        return object.body->solids.size() == 1 ? object.body->solids[0] : nullptr;
    }
    return object.collider;
}

// Which Bullet objects may make a pair at all. Compound bodies with colliders on several layers
// are refined per child by ChildShapesMayCollide.
bool ObjectsMayPair(const PhysicsWorld& world, const PhysicsObject& a, const PhysicsObject& b) {
    // A layer mask of 0 belongs to a body without solid colliders. It has nothing to touch, though
    // it still moves.
    if (!a.layers || !b.layers) {
        return false;
    }
    // Attached triggers carry their body too, so a body's trigger does not report the body's own
    // solids either.
    if (a.body && a.body == b.body) {
        return false; // a body's own colliders never touch each other
    }
    if ((a.body && !a.body->detectCollisions) || (b.body && !b.body->detectCollisions)) {
        return false;
    }
    if (!world.AnyLayersCollide(a.layers, b.layers)) {
        return false;
    }
    if (a.trigger || b.trigger) {
        // A trigger needs a rigid body or a character controller on one side.
        if (!a.Simulated() && !b.Simulated()) {
            return false;
        }
    } else if (!a.Dynamic() && !b.Dynamic()) {
        // Static, kinematic and controller shapes do not push each other; the controller
        // finds its own way with sweeps.
        return false;
    }
    // The exact test, with ignored pairs, is possible here when both sides stand for one collider.
    // Otherwise the pair is let through and ChildShapesMayCollide decides for each child shape.
    const ColliderProxy* ca = SingleCollider(a);
    const ColliderProxy* cb = SingleCollider(b);
    return !(ca && cb) || world.MayCollide(*ca, *cb);
}

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& world) : world_(world) {}

    // Bullet asks this when two broadphase boxes start to overlap and keeps the accepted pair for
    // as long as they do. A later change of layers or ignored pairs therefore has no effect on
    // such a pair until RefreshPairs makes Bullet ask again.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override {
        const auto* a = OwnerOf(static_cast<btCollisionObject*>(proxy0->m_clientObject));
        const auto* b = OwnerOf(static_cast<btCollisionObject*>(proxy1->m_clientObject));
        return a && b && ObjectsMayPair(world_, *a, *b);
    }

private:
    const PhysicsWorld& world_;
};

// Bullet asks this for each child shape of a compound against the other side's shape. Every
// shape made here points at its collider, which points at its world: no state is kept here.
bool ChildShapesMayCollide(const btCollisionShape* shape0, const btCollisionShape* shape1) {
    const auto* a = static_cast<const ColliderProxy*>(shape0->getUserPointer());
    const auto* b = static_cast<const ColliderProxy*>(shape1->getUserPointer());
    if (!a || !b || !a->world) {
        return true;
    }
    return a->world->MayCollide(*a, *b);
}

// The smaller id goes into the upper half, so both orders give one key: (7, 3) and (3, 7) become
// 0x0000000300000007. The casts through 32 unsigned bits keep a negative id from spreading its
// sign bits over the other half.
std::uint64_t PairId(int a, int b) {
    if (a > b) {
        std::swap(a, b);
    }
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
}

template <class T>
void SwapRemove(std::vector<T*>& list, T* item) {
    // Constant-time removal: the last item fills the hole and takes over its slot, so the order of
    // the list changes. The check makes it do nothing for an item that is not at its recorded
    // slot. Removing the last item writes it onto itself before the pop.
    const std::size_t slot = item->slot;
    if (slot >= list.size() || list[slot] != item) {
        return;
    }
    list[slot] = list.back();
    list[slot]->slot = slot;
    list.pop_back();
}

// Turns three neighbouring constraint bits into Bullet's per-axis factors, 0 for frozen and 1 for
// free. firstBit is the X bit: 2 for position, 16 for rotation. FreezePositionY is 4, or 2 << 1,
// which gives (1, 0, 1).
btVector3 Factors(RigidbodyConstraints constraints, int firstBit) {
    auto free = [&](int bit) {
        return (static_cast<int>(constraints) & (firstBit << bit)) ? 0.0f : 1.0f;
    };
    return btVector3(free(0), free(1), free(2));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Proxies

ColliderProxy* PhysicsObject::ColliderAt(int childIndex) const {
    if (kind != Kind::Body) {
        return collider;
    }
    const auto& solids = body->solids;
    // The index counts children of the compound in the order of solids. A body may also use the
    // shape of its one collider without a compound, and then an index outside the list still means
    // that collider.
    if (childIndex >= 0 && childIndex < static_cast<int>(solids.size())) {
        return solids[childIndex];
    }
    return solids.size() == 1 ? solids[0] : nullptr;
}

bool PhysicsObject::Simulated() const {
    // Counts attached triggers as well, since their owner record points at the body. That lets a
    // trigger on a moving body meet a static collider.
    return body != nullptr || kind == Kind::Controller;
}

bool PhysicsObject::Dynamic() const {
    // Tests the kind as well as the body, so an attached trigger is not dynamic even when its body
    // is.
    return kind == Kind::Body && !body->kinematic;
}

// A solid in a body has no Bullet object of its own, so its pose is the body's times the child's.
// Other colliders use their own object, and one that is not placed yet falls back on its
// transform.
btTransform ColliderProxy::WorldTransform() const {
    if (body && !trigger && body->inWorld && childIndex >= 0 &&
        childIndex < static_cast<int>(body->childPoses.size())) {
        return body->body->getWorldTransform() * body->childPoses[childIndex];
    }
    if (object) {
        return object->getWorldTransform();
    }
    return ToBt(ShapeFrame(desc, *collider->transform()));
}

bool ColliderProxy::InWorld() const {
    if (body && !trigger) {
        return body->inWorld && childIndex >= 0;
    }
    return objectInWorld;
}

Pose BodyProxy::ObjectPose() const {
    // Bullet keeps a body at its centre of mass with axes along the principal axes of inertia,
    // which is the object's pose times comFrame. The inverse undoes that: with an unrotated
    // comFrame at (0, 1, 0), a Bullet origin at (0, 6, 0) means an object at (0, 5, 0).
    return FromBt(body->getWorldTransform() * comFrame.inverse());
}

// Leaves the move target alone; WriteBackPoses ends that one after the step has used it.
void BodyProxy::ClearInput() {
    acceleration = velocityChange = torque = Vector3::zero();
    angularAcceleration = angularImpulse = angularVelocityChange = Vector3::zero();
}

std::size_t PairKeyHash::operator()(const PairKey& key) const {
    return std::hash<std::uint64_t>()(PairId(key.a, key.b)) ^ (key.trigger ? 0x5bd1e995u : 0u);
}

// ---------------------------------------------------------------------------------------------
// The world

PhysicsWorld::PhysicsWorld() : context_(&Context::Current()) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                          solver_.get(), configuration_.get());
    // Gravity, drag and forces are integrated here before each step (see IntegrateInput), so
    // that they follow the game's rules rather than Bullet's.
    dynamics_->setGravity(btVector3(0, 0, 0));
    // Static colliders only move when their transform does, and then Sync updates them.
    dynamics_->setForceUpdateAllAabbs(false);
    // The filter is installed while the world is still empty, so no pair can form without having
    // been asked about.
    filter_ = std::make_unique<PairFilter>(*this);
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // These two callbacks are globals of Bullet, shared by all worlds. The function must therefore
    // find the right world through the shapes it is given.
    gCompoundChildShapePairCallback = &ChildShapesMayCollide;
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayCollide;
    // All bits set: at first every layer collides with every layer.
    collidesWith_.fill(0xFFFFFFFFu);
    hookId_ = context_->AddHook(Phase::FixedStep, [this] { Step(context_->time().deltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
    // The hook captures this world and must not run once the teardown has begun.
    context_->RemoveHook(hookId_);
    // Components normally leave before the world does; any left behind keep their proxies
    // but lose the world.
    for (ColliderProxy* proxy : colliders_) {
        // Bullet objects have to be taken out while dynamics_ still exists. The proxies belong to
        // their components and outlive this loop, so their pointers to the world and to bodies are
        // cleared.
        RemoveOwnObject(*proxy);
        proxy->world = nullptr;
        proxy->body = nullptr;
    }
    for (BodyProxy* body : bodies_) {
        TakeOutOfWorld(*body);
        body->world = nullptr;
        body->solids.clear();
        body->triggers.clear();
    }
}

PhysicsWorld& PhysicsWorld::Get() {
    return Context::Current().State<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    Context* context = Context::TryCurrent();
    return context ? context->FindState<PhysicsWorld>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Settings

void PhysicsWorld::SetLayerCollision(int layer1, int layer2, bool collide) {
    // Layers must lie in 0 to 31, the bits of the mask. Both rows are written so that the table
    // stays symmetric and LayersCollide gives the same answer for either order of arguments.
    const std::uint32_t bit1 = 1u << layer1;
    const std::uint32_t bit2 = 1u << layer2;
    const bool before = LayersCollide(layer1, layer2);
    if (collide) {
        collidesWith_[layer1] |= bit2;
        collidesWith_[layer2] |= bit1;
    } else {
        collidesWith_[layer1] &= ~bit2;
        collidesWith_[layer2] &= ~bit1;
    }
    if (before != collide) {
        // Pairs already made follow the old table, and finding those affected would mean going
        // through all objects anyway. The next Sync asks again for the lot.
        refreshAll_ = true;
    }
}

bool PhysicsWorld::LayersCollide(int layer1, int layer2) const {
    return (collidesWith_[layer1] & (1u << layer2)) != 0;
}

bool PhysicsWorld::AnyLayersCollide(std::uint32_t layers1, std::uint32_t layers2) const {
    // Visits the set bits from the lowest up, clearing one per round with bits & (bits - 1). For
    // layers1 = 0b10010 it looks at layer 1, then layer 4. An empty mask ends the loop before
    // __builtin_ctz, which is undefined for 0.
    for (std::uint32_t bits = layers1; bits; bits &= bits - 1) {
        const int layer = __builtin_ctz(bits);
        if (collidesWith_[layer] & layers2) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const std::uint64_t id = PairId(a.GetInstanceID(), b.GetInstanceID());
    // insert and erase both tell whether the set changed, so repeating a call with the same value
    // costs no refresh. The two colliders' pairs are asked for again in the next Sync, not here.
    const bool changed = ignore ? ignoredPairs_.insert(id).second : ignoredPairs_.erase(id) > 0;
    if (changed) {
        refreshColliders_.emplace_back(const_cast<Collider*>(&a));
        refreshColliders_.emplace_back(const_cast<Collider*>(&b));
    }
}

bool PhysicsWorld::IgnoresCollision(const Collider& a, const Collider& b) const {
    return !ignoredPairs_.empty() &&
           ignoredPairs_.contains(PairId(a.GetInstanceID(), b.GetInstanceID()));
}

bool PhysicsWorld::MayCollide(const ColliderProxy& a, const ColliderProxy& b) const {
    return LayersCollide(a.layer, b.layer) && !IgnoresCollision(*a.collider, *b.collider);
}

// ---------------------------------------------------------------------------------------------
// Components come and go

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.proxy_) {
        return;
    }
    auto proxy = std::make_unique<ColliderProxy>();
    proxy->collider = &collider;
    proxy->world = this;
    proxy->controller = IsExactly<CharacterController>(&collider);
    proxy->slot = colliders_.size();
    colliders_.push_back(proxy.get());
    collider.proxy_ = std::move(proxy);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool sendExits) {
    ColliderProxy* proxy = collider.proxy_.get();
    if (!proxy) {
        return;
    }
    // EndContacts deals with the contacts still open when exits are wanted. Otherwise the
    // collider's entries are dropped from pairs_ without an event, so that no entry keeps the id
    // of a collider that has left.
    if (sendExits) {
        EndContacts(collider);
    } else {
        const int id = collider.GetInstanceID();
        std::erase_if(
            pairs_, [id](const auto& entry) { return entry.first.a == id || entry.first.b == id; });
    }
    // Must come before the proxy is destroyed, as Bullet may still hold its shape and its owner
    // record.
    Unbind(*proxy);
    SwapRemove(colliders_, proxy);
    collider.proxy_.reset();
}

void PhysicsWorld::AddBody(Rigidbody& rigidbody) {
    if (rigidbody.proxy_) {
        return;
    }
    auto proxy = std::make_unique<BodyProxy>();
    proxy->rigidbody = &rigidbody;
    proxy->world = this;
    proxy->owner.kind = PhysicsObject::Kind::Body;
    // The owner record lives inside the proxy and is what Bullet's user pointer will refer to. The
    // Bullet body itself is made later, by RebuildBody.
    proxy->owner.body = proxy.get();
    proxy->slot = bodies_.size();
    bodies_.push_back(proxy.get());
    rigidbody.proxy_ = std::move(proxy);
    structureDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rigidbody) {
    BodyProxy* proxy = rigidbody.proxy_.get();
    if (!proxy) {
        return;
    }
    // Keeps the current motion in the component. If the body is enabled again, RebuildBody starts
    // the new Bullet body with these velocities.
    if (proxy->inWorld) {
        rigidbody.velocity_ = FromBt(proxy->body->getLinearVelocity());
        rigidbody.angularVelocity_ = FromBt(proxy->body->getAngularVelocity());
    }
    TakeOutOfWorld(*proxy);
    // Its colliders stay; the next sync makes them static or hands them to a parent's body.
    for (ColliderProxy* collider : proxy->solids) {
        collider->body = nullptr;
        collider->childIndex = -1;
        collider->bound = false;
    }
    for (ColliderProxy* collider : proxy->triggers) {
        // A trigger's owner record points at this body, which is about to be freed, so its object
        // goes as well. Clearing bound makes the next SyncStructure bind it afresh.
        RemoveOwnObject(*collider);
        collider->body = nullptr;
        collider->bound = false;
    }
    SwapRemove(bodies_, proxy);
    rigidbody.proxy_.reset();
    structureDirty_ = true;
}

void PhysicsWorld::AddJoint(SpringJoint& joint) {
    // Taking the joint out first keeps it from being listed twice, which would apply its spring
    // twice per step. RemoveJoint also drops references whose joint is gone.
    RemoveJoint(joint);
    joints_.emplace_back(&joint);
}

void PhysicsWorld::RemoveJoint(SpringJoint& joint) {
    std::erase_if(joints_, [&](const Ref<SpringJoint>& j) { return !j || j.get() == &joint; });
}

// ---------------------------------------------------------------------------------------------
// Binding colliders

BodyProxy* PhysicsWorld::BodyFor(const Collider& collider) const {
    if (IsExactly<CharacterController>(&collider)) {
        return nullptr;
    }
    // Searches from the collider's own object upward and takes the nearest body that has a proxy.
    // A Rigidbody without one, for instance a disabled one, is passed over, so the collider can
    // belong to a body further up.
    for (const Transform* t = collider.transform(); t; t = t->parent()) {
        if (const Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>()) {
            if (rb->proxy_) {
                return rb->proxy_.get();
            }
        }
    }
    return nullptr;
}

bool PhysicsWorld::BuildColliderShape(ColliderProxy& proxy) {
    Collider& collider = *proxy.collider;
    proxy.desc = ShapeDesc();
    collider.Describe(proxy.desc);
    proxy.scale = AbsScale(*collider.transform());
    // The old shape goes before the mesh data it was built from, since it may still refer to that
    // data.
    proxy.shape.reset();
    proxy.mesh.reset();
    if (!MeshIsUsable(proxy.desc, &collider)) {
        return false;
    }
    proxy.geometry = MeasureShape(proxy.desc, proxy.scale);
    // This changes the measured geometry and leaves desc as the collider described it.
    // SyncCollider compares desc, so the switch to a hull does not look like a change in the next
    // sync. Kinematic bodies get the hull too, without the warning.
    if (proxy.geometry.kind == ShapeKind::TriangleMesh && BodyFor(collider)) {
        // A body needs a closed shape: it gets the hull of the mesh.
        if (Rigidbody* rb = collider.attachedRigidbody(); rb && !rb->isKinematic()) {
            LogWarning("A MeshCollider on a rigid body that is not kinematic must be convex; "
                       "its convex hull is used",
                       &collider);
        }
        proxy.geometry.kind = ShapeKind::ConvexMesh;
    }
    proxy.mesh = std::make_unique<MeshBuild>();
    proxy.shape = BuildShape(proxy.geometry, *proxy.mesh);
    if (!proxy.shape) {
        return false;
    }
    // Lets ChildShapesMayCollide get from a bare shape to its collider and world.
    proxy.shape->setUserPointer(&proxy);
    return true;
}

void PhysicsWorld::Bind(ColliderProxy& proxy) {
    Collider& collider = *proxy.collider;
    BodyProxy* body = BodyFor(collider);
    proxy.trigger = collider.isTrigger();
    proxy.layer = collider.gameObject()->layer();
    // Set even if no shape can be built below. SyncStructure then leaves the collider alone, and
    // SyncCollider tries again when its description changes.
    proxy.bound = true;
    proxy.body = nullptr;
    proxy.childIndex = -1;
    const Transform& transform = *collider.transform();
    // A collider under a body is stamped relative to the body's transform. A move of the body
    // itself is passed on through childrenMoved instead.
    proxy.stamp =
        body ? ChainStampBelow(&transform, body->rigidbody->transform()) : ChainStamp(&transform);
    // A collider without a shape keeps a null body even when one stands above it. SyncCollider
    // compares bodiless proxies with the full chain stamp, so the stamp is taken again in that
    // form.
    if (!BuildColliderShape(proxy)) {
        // Nothing to place; a change of its fields binds it again.
        proxy.stamp = ChainStamp(&transform);
        return;
    }
    if (proxy.controller) {
        PlaceOwnObject(proxy, PhysicsObject::Kind::Controller);
    } else if (!body) {
        PlaceOwnObject(proxy, PhysicsObject::Kind::Static);
    } else if (proxy.trigger) {
        proxy.body = body;
        // The pose is relative to the object, not to the centre of mass, so it stays valid when a
        // rebuild changes comFrame. Body and local pose have to be set before PlaceOwnObject,
        // which reads both.
        proxy.local =
            Relative(WorldPose(*body->rigidbody->transform()), ShapeFrame(proxy.desc, transform));
        body->triggers.push_back(&proxy);
        PlaceOwnObject(proxy, PhysicsObject::Kind::AttachedTrigger);
    } else {
        // A solid gets no Bullet object here. It becomes part of the body's shape in RebuildBody,
        // which also fills in its local pose and child index.
        proxy.body = body;
        body->solids.push_back(&proxy);
        body->rebuild = true;
        structureDirty_ = true;
    }
}

void PhysicsWorld::Unbind(ColliderProxy& proxy) {
    if (BodyProxy* body = proxy.body) {
        // A trigger is not part of the compound, so taking one away needs no rebuild. Only the
        // loss of a solid does.
        if (std::erase(body->triggers, &proxy) == 0 && std::erase(body->solids, &proxy) > 0) {
            // The compound still points at this collider's shape: keep it out of Bullet's
            // reach until it is rebuilt.
            TakeOutOfWorld(*body);
            body->rebuild = true;
            structureDirty_ = true;
        }
    }
    RemoveOwnObject(proxy);
    proxy.body = nullptr;
    proxy.childIndex = -1;
    proxy.bound = false;
}

void PhysicsWorld::PlaceOwnObject(ColliderProxy& proxy, PhysicsObject::Kind kind) {
    // Replaces any earlier object, so a collider has at most one of its own.
    RemoveOwnObject(proxy);
    proxy.owner = PhysicsObject();
    proxy.owner.kind = kind;
    proxy.owner.collider = &proxy;
    // With the body recorded, ObjectsMayPair treats the trigger as simulated and keeps it away
    // from that body's colliders.
    proxy.owner.body = kind == PhysicsObject::Kind::AttachedTrigger ? proxy.body : nullptr;
    proxy.owner.layers = 1u << proxy.layer;
    // A character controller is treated as solid even if its collider is marked as a trigger.
    proxy.owner.trigger = proxy.trigger && kind != PhysicsObject::Kind::Controller;

    btTransform pose = ToBt(ShapeFrame(proxy.desc, *proxy.collider->transform()));
    // Once the body is in the world its Bullet pose is used, by the same formula as in
    // PlaceAttachedTriggers, so that the trigger and the body agree.
    if (kind == PhysicsObject::Kind::AttachedTrigger && proxy.body->inWorld) {
        pose = proxy.body->body->getWorldTransform() * proxy.body->comFrame.inverse() *
               ToBt(proxy.local);
    }
    if (kind == PhysicsObject::Kind::Controller) {
        // Mass 0 and the kinematic flag: the solver never moves the controller, it goes where
        // MoveController puts it.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, proxy.shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        proxy.object = std::move(body);
    } else {
        proxy.object = std::make_unique<btCollisionObject>();
        proxy.object->setCollisionShape(proxy.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (kind == PhysicsObject::Kind::AttachedTrigger) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        if (proxy.owner.trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        proxy.object->setCollisionFlags(flags);
    }
    btCollisionObject& object = *proxy.object;
    // Owner, flags and pose must be in place before the object is added. Adding it computes its
    // broadphase box from the pose and may call the pair filter at once, which reads the owner.
    object.setUserPointer(&proxy.owner);
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    object.setFriction(kFriction);
    object.setRestitution(0);
    if (kind == PhysicsObject::Kind::Controller) {
        dynamics_->addRigidBody(static_cast<btRigidBody*>(&object));
        object.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        dynamics_->addCollisionObject(&object);
        // A static collider that sleeps is not revisited each step; moving it updates it.
        object.forceActivationState(kind == PhysicsObject::Kind::Static ? ISLAND_SLEEPING
                                                                        : DISABLE_DEACTIVATION);
    }
    proxy.objectInWorld = true;
}

void PhysicsWorld::RemoveOwnObject(ColliderProxy& proxy) {
    if (!proxy.object) {
        return;
    }
    if (proxy.objectInWorld) {
        // Bullet keeps rigid bodies in lists of their own, so they have to leave through
        // removeRigidBody. The object is destroyed after that, when the world no longer points at
        // it.
        if (auto* body = btRigidBody::upcast(proxy.object.get())) {
            dynamics_->removeRigidBody(body);
        } else {
            dynamics_->removeCollisionObject(proxy.object.get());
        }
        proxy.objectInWorld = false;
    }
    proxy.object.reset();
}

// Keeps the Bullet body with its velocities, so a rebuild can put the same one back.
void PhysicsWorld::TakeOutOfWorld(BodyProxy& body) {
    if (body.inWorld) {
        dynamics_->removeRigidBody(body.body.get());
        body.inWorld = false;
    }
}

void PhysicsWorld::RebuildBody(BodyProxy& proxy) {
    // The body stays out while its shape, mass and pose change. Adding it again at the end gives
    // it a new broadphase box and new pairs.
    TakeOutOfWorld(proxy);
    Rigidbody& rb = *proxy.rigidbody;
    const Pose objectPose = WorldPose(*rb.transform());
    const int count = static_cast<int>(proxy.solids.size());

    // The centre of mass and inertia of the colliders, each weighing as much as its volume.
    std::vector<btScalar> masses(count);
    float totalVolume = 0;
    // A temporary compound in the object's space, used for nothing but the mass calculation. The
    // final shape needs child poses relative to the centre of mass, which is not known until that
    // is done.
    btCompoundShape layout(false, count);
    for (int i = 0; i < count; ++i) {
        ColliderProxy& child = *proxy.solids[i];
        child.local = Relative(objectPose, ShapeFrame(child.desc, *child.collider->transform()));
        layout.addChildShape(ToBt(child.local), child.shape.get());
        masses[i] = child.geometry.Volume();
        totalVolume += masses[i];
    }
    for (btScalar& mass : masses) {
        // Volumes 1 and 3 in a body of mass 8 give masses 2 and 6. If no collider has a volume
        // they share the mass equally, which avoids a division by zero.
        mass = totalVolume > 0 ? rb.mass_ * mass / totalVolume : rb.mass_ / count;
    }
    btTransform principal = btTransform::getIdentity();
    // A body without colliders gets the inertia of a solid cube with sides of 1 metre, mass / 6
    // about each axis.
    btVector3 inertia(rb.mass_ / 6.0f, rb.mass_ / 6.0f, rb.mass_ / 6.0f);
    if (count > 0) {
        // Bullet returns the centre of mass and the axes about which the inertia tensor is
        // diagonal, so three numbers are enough for the inertia.
        layout.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    }
    // Replaces the centre but keeps the axes and the inertia that came from the colliders.
    if (rb.customCenterOfMass_) {
        principal.setOrigin(ToBt(rb.centerOfMass_));
    }
    proxy.comFrame = principal;
    // Stored per kilogram so that ApplyBodySettings can follow a change of mass without a rebuild.
    proxy.unitInertia = inertia / rb.mass_;

    const btTransform toBody = principal.inverse();
    std::uint32_t layers = 0;
    proxy.childPoses.clear();
    for (int i = 0; i < count; ++i) {
        ColliderProxy& child = *proxy.solids[i];
        proxy.childPoses.push_back(toBody * ToBt(child.local));
        child.childIndex = i;
        layers |= 1u << child.layer;
    }
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    // A lone collider centred on the centre of mass and aligned with the principal axes, such as a
    // box around its object's origin, serves as the body's shape directly. The pose is then set to
    // exact identity, so WorldTransform carries no rounding left over from the calculation.
    if (count == 1 && IsIdentity(proxy.childPoses[0])) {
        shape = proxy.solids[0]->shape.get();
        proxy.childPoses[0].setIdentity();
    } else {
        // The first argument asks for a bounding tree over the children, which is used from five
        // children on.
        compound = std::make_unique<btCompoundShape>(count > 4, count);
        for (int i = 0; i < count; ++i) {
            compound->addChildShape(proxy.childPoses[i], proxy.solids[i]->shape.get());
        }
        shape = compound.get();
    }
    // The stored velocities are used when the Bullet body is first made. A later rebuild swaps the
    // shape and leaves the body's present velocities as they are.
    if (!proxy.body) {
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, shape, inertia);
        proxy.body = std::make_unique<btRigidBody>(info);
        proxy.body->setUserPointer(&proxy.owner);
        proxy.body->setLinearVelocity(ToBt(rb.velocity_));
        proxy.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    } else {
        proxy.body->setCollisionShape(shape);
    }
    // Assigning frees the old compound, so it has to come after the body was given its new shape.
    proxy.compound = std::move(compound);
    proxy.owner.layers = layers;
    // Comes before addRigidBody, which reads the static and kinematic flags to decide how the body
    // is listed.
    ApplyBodySettings(proxy);

    const btTransform pose = ToBt(objectPose) * proxy.comFrame;
    proxy.body->setWorldTransform(pose);
    // The previous pose is set along with the current one. Bullet derives a kinematic body's
    // velocity from the difference, and a placement must not count as motion.
    proxy.body->setInterpolationWorldTransform(pose);
    proxy.stamp = ChainStamp(rb.transform());
    dynamics_->addRigidBody(proxy.body.get());
    if (proxy.kinematic) {
        proxy.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        proxy.body->forceActivationState(ACTIVE_TAG);
        proxy.body->setDeactivationTime(0);
    }
    proxy.inWorld = true;
    proxy.rebuild = false;
    // The triggers' poses follow from the body's pose and comFrame, both of which may have
    // changed.
    PlaceAttachedTriggers(proxy);
}

void PhysicsWorld::ApplyBodySettings(BodyProxy& proxy) {
    const Rigidbody& rb = *proxy.rigidbody;
    btRigidBody& body = *proxy.body;
    // These copies record what Bullet was last told; SyncBody compares the component with them to
    // notice changes.
    proxy.kinematic = rb.isKinematic_;
    proxy.constraints = rb.constraints_;
    proxy.detectCollisions = rb.detectCollisions_;
    proxy.collisionDetection = rb.collisionDetection_;
    proxy.mass = rb.mass_;
    // setMassProps sets or clears the static flag itself, so the flags are read after it.
    if (proxy.kinematic) {
        // Bullet takes mass 0 as infinite, so contacts can't push the body.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body.setMassProps(rb.mass_, proxy.unitInertia * rb.mass_);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // The world-space inertia is stored separately and would otherwise still belong to the old
    // mass. IntegrateInput and ApplyJoints both read it.
    body.updateInertiaTensor();
    // Drag is already applied in IntegrateInput; damping here would slow the body a second time.
    body.setDamping(0, 0);
    body.setLinearFactor(Factors(rb.constraints_, 2));
    body.setAngularFactor(Factors(rb.constraints_, 16));
    // The body's kinetic energy per kilogram against the threshold, split over both motions.
    const float sleepSpeed = std::sqrt(2.0f * rb.sleepThreshold_);
    // The default threshold of 0.005 gives sqrt(0.01) = 0.1, used as metres per second for
    // movement and radians per second for spin.
    body.setSleepingThresholds(sleepSpeed, sleepSpeed);
    body.setFriction(kFriction);
    body.setRestitution(0);
    if (rb.collisionDetection_ != CollisionDetectionMode::Discrete && !proxy.solids.empty()) {
        btVector3 min;
        btVector3 max;
        body.getCollisionShape()->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 size = max - min;
        // Bullet sweeps a sphere when a body moves further in one step than the threshold. A
        // smallest side of 0.2 gives a threshold of 0.1 and a radius of 0.08, so the sphere fits
        // inside the shape. The floor of 1e-3 keeps a flat shape from getting a threshold of 0,
        // which turns sweeping off.
        const float smallest = std::max(1e-3f, std::min({size.x(), size.y(), size.z()}));
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        body.setCcdMotionThreshold(0);
    }
}

void PhysicsWorld::RefreshPairs(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) {
        // Replaces the object's broadphase entry, which discards its pairs and puts each overlap
        // to the filter again.
        dynamics_->refreshBroadphaseProxy(&object);
    }
}

// Puts the body where its transform is, without touching its velocities. A sleeping dynamic body
// is woken, since it may have lost its support. The new stamp keeps the next Sync from taking the
// same move for another one.
void PhysicsWorld::TeleportBody(BodyProxy& proxy) {
    if (!proxy.inWorld) {
        return;
    }
    const btTransform pose = ToBt(WorldPose(*proxy.rigidbody->transform())) * proxy.comFrame;
    proxy.body->setWorldTransform(pose);
    proxy.body->setInterpolationWorldTransform(pose);
    if (!proxy.kinematic) {
        proxy.body->activate(true);
    }
    dynamics_->updateSingleAabb(proxy.body.get());
    proxy.stamp = ChainStamp(proxy.rigidbody->transform());
    PlaceAttachedTriggers(proxy);
}

void PhysicsWorld::MoveController(ColliderProxy& proxy, bool teleport) {
    proxy.stamp = ChainStamp(proxy.collider->transform());
    if (!proxy.object) {
        return;
    }
    const btTransform pose = ToBt(ShapeFrame(proxy.desc, *proxy.collider->transform()));
    proxy.object->setWorldTransform(pose);
    // Without teleport the previous pose stays behind, and Bullet turns the distance between the
    // two into the controller's velocity.
    if (teleport) {
        proxy.object->setInterpolationWorldTransform(pose);
    }
    if (proxy.objectInWorld) {
        dynamics_->updateSingleAabb(proxy.object.get());
    }
}

// ---------------------------------------------------------------------------------------------
// Keeping Bullet in step with the transforms

void PhysicsWorld::SyncStructure() {
    if (!structureDirty_) {
        return;
    }
    structureDirty_ = false;
    for (ColliderProxy* proxy : std::vector<ColliderProxy*>(colliders_)) {
        if (!proxy->bound) {
            Bind(*proxy);
        } else if (proxy->shape && !proxy->controller && BodyFor(*proxy->collider) != proxy->body) {
            // The nearest body is now a different one, as after a body was added or removed above
            // this collider. Colliders without a shape are left out because their body is null
            // even below a body, so they would be bound again each time.
            Unbind(*proxy);
            Bind(*proxy);
        }
    }
    // Bodies are rebuilt after all colliders are bound, so a body that gained several is rebuilt
    // once with all of them.
    for (BodyProxy* body : bodies_) {
        if (body->rebuild) {
            RebuildBody(*body);
        }
    }
    // Binding solids has set the flag again, and the rebuilds above have already dealt with that.
    structureDirty_ = false;
    aabbsStale_ = true;
}

void PhysicsWorld::Sync() {
    // The order matters. Colliders need their final binding first, bodies are synced before
    // colliders so that childrenMoved is known, and the second SyncStructure carries out the
    // rebuilds both loops asked for. Triggers and pair filters come last, when bodies and layers
    // are up to date.
    SyncStructure();
    for (BodyProxy* body : bodies_) {
        SyncBody(*body);
    }
    for (ColliderProxy* proxy : std::vector<ColliderProxy*>(colliders_)) {
        SyncCollider(*proxy);
    }
    for (BodyProxy* body : bodies_) {
        body->childrenMoved = false;
    }
    SyncStructure();
    for (BodyProxy* body : bodies_) {
        PlaceAttachedTriggers(*body);
    }
    RefreshFilters();
}

void PhysicsWorld::RefreshFilters() {
    if (refreshAll_) {
        refreshAll_ = false;
        // Refreshing all objects covers the single requests too.
        refreshColliders_.clear();
        btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            RefreshPairs(*objects[i]);
        }
        return;
    }
    for (const Ref<Collider>& collider : refreshColliders_) {
        // The collider may have been destroyed or disabled since the request; it then has no pairs
        // to ask about.
        const ColliderProxy* proxy = collider ? collider->proxy() : nullptr;
        if (!proxy) {
            continue;
        }
        if (proxy->object && proxy->objectInWorld) {
            RefreshPairs(*proxy->object);
        } else if (proxy->body && proxy->body->inWorld) {
            // A solid has no broadphase entry of its own, so its whole body is refreshed.
            RefreshPairs(*proxy->body->body);
        }
    }
    refreshColliders_.clear();
}

void PhysicsWorld::SyncBody(BodyProxy& proxy) {
    Rigidbody& rb = *proxy.rigidbody;
    if (proxy.rebuild) {
        structureDirty_ = true; // a new centre of mass, say
    }
    if (rb.isKinematic_ != proxy.kinematic) {
        // Bullet lists static and moving bodies differently when they are added, so a change of
        // kind takes the body out and in again.
        proxy.rebuild = true;
        structureDirty_ = true;
        return; // the rebuild puts it where its transform is
    }
    if (!proxy.inWorld) {
        return;
    }
    if (rb.constraints_ != proxy.constraints ||
        rb.collisionDetection_ != proxy.collisionDetection || rb.mass_ != proxy.mass) {
        ApplyBodySettings(proxy);
    }
    if (rb.detectCollisions_ != proxy.detectCollisions) {
        proxy.detectCollisions = rb.detectCollisions_;
        RefreshPairs(*proxy.body);
    }
    // WriteBackPoses stores the stamp after its own writes, so a different one means that the
    // transform was changed from elsewhere, and the body follows it.
    if (ChainStamp(rb.transform()) != proxy.stamp) {
        TeleportBody(proxy);
        proxy.childrenMoved = true;
    }
}

void PhysicsWorld::SyncCollider(ColliderProxy& proxy) {
    if (!proxy.bound) {
        return;
    }
    Collider& collider = *proxy.collider;
    const Transform& transform = *collider.transform();
    ShapeDesc desc;
    collider.Describe(desc);
    // Both cases need a different Bullet object or shape, so the collider is bound from scratch.
    bool rebind =
        !desc.SameAs(proxy.desc) || (proxy.shape && collider.isTrigger() != proxy.trigger);
    const std::uint64_t stamp =
        proxy.body ? ChainStampBelow(&transform, proxy.body->rigidbody->transform())
                   : ChainStamp(&transform);
    const bool moved = stamp != proxy.stamp || (proxy.body && proxy.body->childrenMoved);
    if (moved && !rebind && proxy.shape) {
        // A new parent and a new scale both show up as a move, so these costlier checks are
        // skipped while the stamp is unchanged. The scale is built into the shape and can't be
        // updated in place.
        rebind = (!proxy.controller && BodyFor(collider) != proxy.body) ||
                 !SameScale(AbsScale(transform), proxy.scale);
    }
    if (rebind) {
        Unbind(proxy);
        Bind(proxy);
        return;
    }
    if (!proxy.shape) {
        return; // a mesh without a usable shape: nothing in Bullet to move
    }
    const int layer = collider.gameObject()->layer();
    if (layer != proxy.layer) {
        proxy.layer = layer;
        if (proxy.object) {
            proxy.owner.layers = 1u << layer;
            RefreshPairs(*proxy.object);
        } else if (BodyProxy* body = proxy.body) {
            // The mask is built again from all solids. Clearing the old layer's bit would be wrong
            // where another solid of the body is still on that layer.
            body->owner.layers = 0;
            for (const ColliderProxy* solid : body->solids) {
                body->owner.layers |= 1u << solid->layer;
            }
            if (body->inWorld) {
                RefreshPairs(*body->body);
            }
        }
    }
    if (!moved) {
        return;
    }
    proxy.stamp = stamp;
    if (!proxy.body) {
        if (proxy.controller) {
            MoveController(proxy, true);
        } else if (proxy.object) {
            const btTransform pose = ToBt(ShapeFrame(proxy.desc, transform));
            proxy.object->setWorldTransform(pose);
            // Both poses are set so that the move counts as a jump, not as velocity. The box is
            // updated here because the world does not refresh resting static objects by itself.
            proxy.object->setInterpolationWorldTransform(pose);
            dynamics_->updateSingleAabb(proxy.object.get());
        }
        return;
    }
    const Pose local =
        Relative(WorldPose(*proxy.body->rigidbody->transform()), ShapeFrame(proxy.desc, transform));
    // Storing the pose is enough for a trigger; Sync places all attached triggers at its end. A
    // solid is baked into the compound, so the body is rebuilt, but not when body and collider
    // moved together and the relative pose is the same within SamePose's tolerance.
    if (proxy.trigger) {
        proxy.local = local;
    } else if (!SamePose(local, proxy.local)) {
        proxy.body->rebuild = true;
        structureDirty_ = true;
    }
}

void PhysicsWorld::PlaceAttachedTriggers(BodyProxy& proxy) {
    if (!proxy.inWorld || proxy.triggers.empty()) {
        return;
    }
    // Starts from the body's Bullet pose instead of its transform, so the triggers stay with the
    // simulated body.
    const btTransform objectPose = proxy.body->getWorldTransform() * proxy.comFrame.inverse();
    for (ColliderProxy* trigger : proxy.triggers) {
        if (trigger->object) {
            trigger->object->setWorldTransform(objectPose * ToBt(trigger->local));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Step(float dt) {
    // Refuses a step started from within a step, and a dt that is zero, negative or NaN.
    if (stepping_ || !(dt > 0)) {
        return;
    }
    stepping_ = true;
    Sync();
    // Forces go in before joints, so the springs see velocities that already include gravity and
    // drag.
    IntegrateInput(dt);
    ApplyJoints(dt);
    // Zero substeps makes Bullet advance by exactly dt in one go, without splitting or saving up
    // time.
    dynamics_->stepSimulation(dt, 0, dt);
    ++stepCount_;
    aabbsStale_ = true;
    WriteBackPoses();
    std::vector<ContactEvent> events;
    GatherContacts(events);
    // Events are sent after the poses are written and the step is marked as finished, so their
    // handlers see the result of the whole step.
    stepping_ = false;
    DispatchEvents(events);
}

void PhysicsWorld::IntegrateInput(float dt) {
    for (BodyProxy* proxy : bodies_) {
        if (!proxy->inWorld) {
            // Forces given to a body outside the world are dropped, not saved up for its return.
            proxy->ClearInput();
            continue;
        }
        btRigidBody& body = *proxy->body;
        const Rigidbody& rb = *proxy->rigidbody;
        // WriteBackPoses needs this to write the last pose of a body that falls asleep during this
        // step.
        proxy->wasActive = body.isActive();
        if (proxy->kinematic) {
            if (proxy->hasMoveTarget) {
                // Only the world transform: Bullet turns the move into the body's velocity
                // so that it pushes what it meets.
                body.setWorldTransform(ToBt(proxy->moveTarget) * proxy->comFrame);
            }
            proxy->ClearInput();
            continue;
        }
        // Input wakes a sleeping body; gravity is not counted, or no body could stay asleep.
        const bool pushed = !IsZero(proxy->acceleration) || !IsZero(proxy->velocityChange) ||
                            !IsZero(proxy->torque) || !IsZero(proxy->angularAcceleration) ||
                            !IsZero(proxy->angularImpulse) || !IsZero(proxy->angularVelocityChange);
        if (pushed) {
            body.activate(true);
        }
        if (!body.isActive()) {
            proxy->ClearInput();
            continue;
        }
        const Vector3 acceleration = proxy->acceleration + (rb.useGravity_ ? gravity : Vector3());
        // Accelerations are scaled by dt and velocity changes are not: with dt 0.02, an
        // acceleration of 5 and a change of 1 add 0.1 + 1 = 1.1.
        btVector3 v = body.getLinearVelocity() + ToBt(acceleration * dt + proxy->velocityChange);
        // Torque and angular impulse pass through the inverse inertia in world space, while the
        // other two act on the spin directly.
        btVector3 w =
            body.getAngularVelocity() +
            body.getInvInertiaTensorWorld() * ToBt(proxy->torque * dt + proxy->angularImpulse) +
            ToBt(proxy->angularAcceleration * dt + proxy->angularVelocityChange);
        // A drag of 60 at dt 0.02 would give a factor of 1 - 1.2 = -0.2 and reverse the motion;
        // the clamp stops the body instead.
        v *= std::max(0.0f, 1.0f - rb.drag_ * dt);
        w *= std::max(0.0f, 1.0f - rb.angularDrag_ * dt);
        // Frozen axes are cleared after all input was added, so no force can leak into them.
        v *= body.getLinearFactor();
        w *= body.getAngularFactor();
        const float spin = w.length();
        if (spin > rb.maxAngularVelocity_) {
            w *= rb.maxAngularVelocity_ / spin;
        }
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        // The velocity before joints and contacts change it in this step.
        proxy->stepVelocity = FromBt(v);
        proxy->ClearInput();
    }
}

void PhysicsWorld::ApplyJoints(float dt) {
    std::erase_if(joints_, [](const Ref<SpringJoint>& joint) { return !joint; });
    for (const Ref<SpringJoint>& ref : joints_) {
        SpringJoint& joint = *ref;
        Rigidbody* own = joint.GetComponent<Rigidbody>();
        Rigidbody* other = joint.connectedBody();
        BodyProxy* a = own ? own->proxy() : nullptr;
        BodyProxy* b = other ? other->proxy() : nullptr;
        // A missing other body is fine, as the spring then holds on to a point in the world. One
        // that exists but is not in the world suspends the joint.
        if (!a || !a->inWorld || (b && !b->inWorld)) {
            continue;
        }
        const Vector3 pointA = joint.WorldAnchor();
        const Vector3 pointB = joint.WorldConnectedAnchor();
        const Vector3 span = pointB - pointA;
        const float length = span.magnitude();
        float stretch = 0;
        // The tolerance decides whether the spring acts, not how far it is stretched. With
        // maxDistance 0 and tolerance 0.025, a length of 0.02 gives nothing and 0.03 gives a
        // stretch of 0.03. Below minDistance the stretch is negative and pushes the anchors apart.
        if (length > joint.maxDistance() + joint.tolerance()) {
            stretch = length - joint.maxDistance();
        } else if (length < joint.minDistance() - joint.tolerance()) {
            stretch = length - joint.minDistance();
        }
        // Anchors that coincide give no direction to push along, and the division below would
        // fail.
        if (stretch == 0 || length < 1e-6f) {
            continue;
        }
        const btVector3 n = ToBt(span / length);
        // The effective inverse mass of the two anchors along the spring.
        auto side = [&](BodyProxy* proxy, const Vector3& point, btVector3& arm) -> btScalar {
            if (!proxy || proxy->kinematic) {
                return 0;
            }
            btRigidBody& body = *proxy->body;
            arm = ToBt(point) - body.getCenterOfMassPosition();
            const btVector3 armCrossN = arm.cross(n);
            // The inverse mass plus what the turning adds: an impulse off the centre of mass also
            // spins the body, so the anchor gives way more easily. A kinematic or missing body
            // returns 0 and counts as immovable.
            return body.getInvMass() + armCrossN.dot(body.getInvInertiaTensorWorld() * armCrossN);
        };
        btVector3 armA(0, 0, 0);
        btVector3 armB(0, 0, 0);
        const btScalar k = side(a, pointA, armA) + side(b, pointB, armB);
        // Neither side can move, so there is nothing to apply.
        if (k <= 0) {
            continue;
        }
        auto velocityAt = [](BodyProxy* proxy, const btVector3& arm) {
            return proxy ? proxy->body->getVelocityInLocalPoint(arm) : btVector3(0, 0, 0);
        };
        // Positive while the anchors move apart; the damper works against it.
        const btScalar stretchSpeed = (velocityAt(b, armB) - velocityAt(a, armA)).dot(n);
        // An implicit spring: stable for any stiffness at this step length.
        const btScalar spring = joint.spring();
        const btScalar damper = joint.damper();
        // With spring 10, damper 0.2, dt 0.02, k 1, stretch 1 and no speed this is -(10 * 0.02) /
        // (1 + 0.02 * (0.2 + 0.2)) = -0.2 / 1.008, about -0.198. The denominator grows with
        // stiffness, which limits the impulse of a very stiff spring.
        const btScalar lambda = -(spring * stretch + damper * stretchSpeed) * dt /
                                (1 + dt * (damper + dt * spring) * k);
        // n points from a to b, so a negative lambda pulls b towards a, and a gets the opposite
        // impulse. Both change the velocities at once, and joints later in the list work with the
        // result.
        if (b && !b->kinematic) {
            b->body->activate(true);
            b->body->applyImpulse(n * lambda, armB);
        }
        if (!a->kinematic) {
            a->body->activate(true);
            a->body->applyImpulse(-n * lambda, armA);
        }
    }
}

void PhysicsWorld::WriteBackPoses() {
    for (BodyProxy* proxy : bodies_) {
        if (!proxy->inWorld) {
            continue;
        }
        btRigidBody& body = *proxy->body;
        Transform& transform = *proxy->rigidbody->transform();
        if (!proxy->kinematic) {
            // A body that slept through the whole step hasn't moved, and its transform is left
            // untouched.
            if (!body.isActive() && !proxy->wasActive) {
                continue;
            }
            // Contacts and joints may have pushed the spin past the limit that IntegrateInput
            // applied before the step.
            const float limit = proxy->rigidbody->maxAngularVelocity_;
            const btVector3 w = body.getAngularVelocity();
            if (w.length() > limit) {
                body.setAngularVelocity(w * (limit / w.length()));
            }
            const Pose pose = proxy->ObjectPose();
            transform.SetPositionAndRotation(pose.position, pose.rotation);
        } else if (proxy->hasMoveTarget) {
            // The target lasts for one step. The transform gets the exact target, not a pose
            // converted back from Bullet.
            proxy->hasMoveTarget = false;
            transform.SetPositionAndRotation(proxy->moveTarget.position,
                                             proxy->moveTarget.rotation);
        } else {
            continue;
        }
        // Taken after the write. With the old stamp, the next Sync would take this write for a
        // move by game code and teleport the body.
        proxy->stamp = ChainStamp(&transform);
        PlaceAttachedTriggers(*proxy);
    }
}

void PhysicsWorld::RefreshAabbs() {
    // The boxes are updated on demand, once after a step or a structure change, so repeated calls
    // in between cost nothing.
    if (!aabbsStale_) {
        return;
    }
    aabbsStale_ = false;
    // Bullet leaves the broadphase boxes where the bodies were at the start of the step.
    btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* object = objects[i];
        if (object->isActive() && !object->isStaticObject()) {
            dynamics_->updateSingleAabb(object);
        } else if (object->isKinematicObject()) {
            // Attached triggers carry both the static and the kinematic flag, so the first test
            // misses them, though they move with their bodies.
            dynamics_->updateSingleAabb(object);
        }
    }
}

} // namespace engine::detail
