/*
 * Implements the colliders' settings, their entry into the physics world and the queries on a
 * single collider. Enabling hands the collider to PhysicsWorld, disabling takes it out and drops
 * the proxy that ties the two together. Setters only store checked values; each concrete type's
 * Describe copies its fields into a ShapeDesc, from which geometry is measured. Bounds and closest
 * points work from that fresh description, while Raycast tests the shape held by the proxy, so the
 * two can differ until the world catches up.
 */
#include <cmath>

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_local.h"

namespace engine {

using detail::PhysicsWorld;
using detail::ShapeDesc;
using detail::ShapeKind;

TESSERA_REFLECT(Collider) {
    t.Field("isTrigger", &Collider::isTrigger_);
}

TESSERA_REFLECT(BoxCollider) {
    t.Field("center", &BoxCollider::center_);
    t.Field("size", &BoxCollider::size_);
}

TESSERA_REFLECT(SphereCollider) {
    t.Field("center", &SphereCollider::center_);
    t.Field("radius", &SphereCollider::radius_);
}

TESSERA_REFLECT(CapsuleCollider) {
    t.Field("center", &CapsuleCollider::center_);
    t.Field("radius", &CapsuleCollider::radius_);
    t.Field("height", &CapsuleCollider::height_);
    t.Field("direction", &CapsuleCollider::direction_);
}

TESSERA_REFLECT(MeshCollider) {
    t.Field("vertices", &MeshCollider::vertices_);
    t.Field("triangles", &MeshCollider::triangles_);
    t.Field("convex", &MeshCollider::convex_);
}

namespace {

float NonNegative(float value, const char* what, const Object* context) {
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0: -2
    // and NaN both give 0, 0.5 passes through.
    if (!(value >= 0)) {
        LogWarning(std::string(what) + " can't be negative; 0 is used", context);
        return 0;
    }
    return value;
}

// The shape as it stands now, from the transform (the physics world may lag a step behind).
bool CurrentShape(const Collider& collider, detail::ShapeGeometry& geometry, detail::Pose& frame) {
    // On false, geometry and frame are left unwritten, so callers must test the result before
    // using them.
    if (!collider.isActiveAndEnabled()) {
        return false;
    }
    ShapeDesc desc;
    collider.Describe(desc);
    if (!detail::MeshIsUsable(desc, nullptr)) {
        return false;
    }
    geometry = detail::MeasureShape(desc, collider.transform()->lossyScale());
    frame = detail::ShapeFrame(desc, *collider.transform());
    return true;
}

} // namespace

Collider::~Collider() {
    // OnDisable has normally run; this only covers a collider torn down without it.
    if (proxy_ && proxy_->world) {
        proxy_->world->RemoveCollider(*this, false);
    }
}

void Collider::OnEnable() {
    PhysicsWorld::Get().AddCollider(*this);
}

void Collider::OnDisable() {
    if (proxy_ && proxy_->world) {
        proxy_->world->RemoveCollider(*this);
    }
    // Dropped even when the proxy has no world. From here proxy() is null, which Raycast and the
    // contact code test for.
    proxy_.reset();
}

Bounds Collider::bounds() const {
    detail::ShapeGeometry geometry;
    detail::Pose frame;
    if (!CurrentShape(*this, geometry, frame)) {
        return Bounds();
    }
    return detail::ShapeBounds(geometry, frame);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A character controller reports no body even when a parent has a Rigidbody, so it is never
    // taken for part of that body.
    if (IsExactly<CharacterController>(this)) {
        return nullptr;
    }
    return gameObject()->GetComponentInParent<Rigidbody>(true);
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    detail::ShapeGeometry geometry;
    detail::Pose frame;
    if (!CurrentShape(*this, geometry, frame)) {
        return position;
    }
    // Both kinds are checked because the fields may have changed since the proxy's shape was
    // built, and the cast below is valid only if the built shape is itself convex.
    if (geometry.kind == ShapeKind::ConvexMesh && proxy_ && proxy_->shape &&
        proxy_->geometry.kind == ShapeKind::ConvexMesh) {
        // The hull, not the mesh's own faces: a point inside it is its own closest point.
        const btSphereShape point(0);
        // A sphere of radius 0 stands in for the point, so the distance found is that of position
        // itself.
        const btTransform at(btQuaternion::getIdentity(), detail::ToBt(position));
        btVector3 onHull;
        const float d = detail::ConvexDistance(
            point, at, *static_cast<const btConvexShape*>(proxy_->shape.get()), detail::ToBt(frame),
            nullptr, &onHull);
        return d <= 0 ? position : detail::FromBt(onHull);
    }
    return detail::ClosestPointOnShape(geometry, frame, position);
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& position) const {
    return bounds().ClosestPoint(position);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance) const {
    if (!proxy_ || !proxy_->world || !proxy_->shape || !proxy_->InWorld()) {
        return false;
    }
    PhysicsWorld& world = *proxy_->world;
    world.BeginQuery();
    // Tested again because BeginQuery runs in between, and the pointers below must come from the
    // proxy as it stands afterwards.
    if (!proxy_ || !proxy_->InWorld()) {
        return false;
    }
    detail::Candidate candidate;
    candidate.proxy = proxy_.get();
    candidate.shape = proxy_->shape.get();
    candidate.pose = proxy_->WorldTransform();
    // A proxy without a collision object of its own is reached through its body's, so one of the
    // two must exist here.
    candidate.object = proxy_->object ? proxy_->object.get()
                                      : static_cast<btCollisionObject*>(proxy_->body->body.get());
    // NaN becomes 0 and infinity becomes 1e5. A negative length such as -3 stays negative and is
    // refused below, as is a zero direction, before any cast is made.
    const float length = std::isnan(maxDistance) ? 0.0f : std::min(maxDistance, 1e5f);
    return length >= 0 && ray.direction != Vector3::zero() &&
           world.RayCandidate(candidate, ray.origin, ray.direction, length, hitInfo);
}

void BoxCollider::SetSize(const Vector3& size) {
    // Each axis is checked by itself: (1, -2, 3) becomes (1, 0, 3).
    size_ = Vector3(NonNegative(size.x, "BoxCollider size", this),
                    NonNegative(size.y, "BoxCollider size", this),
                    NonNegative(size.z, "BoxCollider size", this));
}

void BoxCollider::Describe(ShapeDesc& desc) const {
    desc.kind = ShapeKind::Box;
    desc.center = center_;
    desc.size = size_;
}

void SphereCollider::SetRadius(float radius) {
    radius_ = NonNegative(radius, "SphereCollider radius", this);
}

void SphereCollider::Describe(ShapeDesc& desc) const {
    desc.kind = ShapeKind::Sphere;
    desc.center = center_;
    desc.radius = radius_;
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = NonNegative(radius, "CapsuleCollider radius", this);
}

void CapsuleCollider::SetHeight(float height) {
    height_ = NonNegative(height, "CapsuleCollider height", this);
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction < 0 || direction > 2) {
        LogWarning("CapsuleCollider direction must be 0 (x), 1 (y) or 2 (z); " +
                       std::to_string(direction) + " is refused",
                   this);
        // A bad axis leaves the old one in place, unlike a negative length, which becomes 0.
        return;
    }
    direction_ = direction;
}

void CapsuleCollider::Describe(ShapeDesc& desc) const {
    desc.kind = ShapeKind::Capsule;
    desc.center = center_;
    desc.radius = radius_;
    // Passed on as set, even when below twice the radius.
    desc.height = height_;
    desc.direction = direction_;
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // The vectors keep their addresses when their contents are replaced, so the raised number is
    // what shows that the mesh is a new one.
    ++meshVersion_;
}

void MeshCollider::Describe(ShapeDesc& desc) const {
    desc.kind = convex_ ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
    // The description borrows the collider's own vectors rather than copying them, so it must not
    // outlive the collider.
    desc.vertices = &vertices_;
    desc.triangles = &triangles_;
    desc.meshVersion = meshVersion_;
}

} // namespace engine
