// Queries: rays, casts and overlaps against the colliders of the current context's world, and
// the Physics facade's settings.

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_local.h"

namespace engine {

namespace detail {

namespace {

// Rays and casts are cut to this length; "infinitely" far is far enough at this length.
constexpr float kLongest = 1e5f;
// Broadphase boxes are a little larger than their shapes, and casts start a little early.
constexpr float kClipPadding = 0.05f;

// Gathers the collision objects whose broadphase boxes a ray or a box touches. One type serves
// both lookups because Bullet's ray callback derives from its box callback. It only stores
// pointers, so the exact shape tests run after the tree walk has ended.
struct CollectObjects final : btBroadphaseRayCallback {
    std::vector<btCollisionObject*>& objects;

    // For rayTest, whose box tests read the three fields filled here. The two points must differ,
    // since the direction is normalized; CandidatesAlongRay sends very short rays elsewhere. From
    // (0, 0, 0) to (0, 0, 10) the inverse direction is (large, large, 1), every sign is 0 and
    // m_lambda_max is 10, the ray's length.
    CollectObjects(std::vector<btCollisionObject*>& out, const btVector3& from, const btVector3& to)
        : objects(out) {
        btVector3 direction = to - from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            // A ray parallel to an axis has a zero component here. A very large number stands in
            // for the infinite inverse, so the box tests never divide by zero.
            m_rayDirectionInverse[axis] =
                direction[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[axis];
            // The sign tells the box test which side of the box the ray meets first on this axis:
            // 0 for the lower side, 1 for the upper.
            m_signs[axis] = m_rayDirectionInverse[axis] < 0;
        }
        m_lambda_max = direction.dot(to - from);
    }
    // For aabbTest only: the ray fields stay unset, so an object made this way must not be given
    // to rayTest.
    explicit CollectObjects(std::vector<btCollisionObject*>& out) : objects(out) {}

    bool process(const btBroadphaseProxy* proxy) override {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Turns broadphase objects into one candidate per collider. A body has a single box around all its
// solids, so touching that box brings in every one of them, even those far from the query; the
// exact tests of the callers sort them out. Static colliders, attached triggers and controllers
// have objects of their own and give one candidate each. Appends to out without clearing it.
void Expand(const std::vector<btCollisionObject*>& objects, std::vector<Candidate>& out) {
    for (btCollisionObject* object : objects) {
        const PhysicsObject* owner = OwnerOf(object);
        if (!owner) {
            continue;
        }
        if (owner->kind == PhysicsObject::Kind::Body) {
            const BodyProxy& body = *owner->body;
            for (ColliderProxy* proxy : body.solids) {
                // The index starts at -1 and is a position in childPoses. A solid whose index
                // falls outside that list has no pose to test with, so it is left out.
                if (proxy->childIndex < 0 ||
                    proxy->childIndex >= static_cast<int>(body.childPoses.size())) {
                    continue;
                }
                // childPoses are in the body frame, which is also the frame of Bullet's world
                // transform, so the product is the collider's world pose. A body at (10, 0, 0)
                // without rotation and a child at (0, 1, 0) give (10, 1, 0). The shape is the
                // collider's own, never the compound.
                out.push_back(Candidate{
                    proxy, proxy->shape.get(),
                    object->getWorldTransform() * body.childPoses[proxy->childIndex], object});
            }
        } else if (owner->collider) {
            out.push_back(Candidate{owner->collider, owner->collider->shape.get(),
                                    object->getWorldTransform(), object});
        }
    }
}

// The part [enter, leave] of the ray from origin along direction inside the box; false when
// the ray misses it.
bool ClipToBox(const btVector3& min, const btVector3& max, const Vector3& origin,
               const Vector3& direction, float& enter, float& leave) {
    // Starting at 0 cuts off everything behind the origin, and each axis then narrows the range.
    // From (0, 0, 0) along +z, a box with z from 4 to 6 around the axis gives enter 4 and leave 6.
    // The same box at z -6 to -4 gives leave -4, below enter, and so a miss. An origin inside the
    // box keeps enter at 0.
    enter = 0;
    leave = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = direction[axis];
        // The ray runs parallel to these two faces, so it is between them for its whole length or
        // not at all. Dividing would give infinities, or NaN for an origin exactly on a face.
        if (std::fabs(d) < 1e-12f) {
            if (o < min[axis] || o > max[axis]) {
                return false;
            }
            continue;
        }
        float t1 = (min[axis] - o) / d;
        float t2 = (max[axis] - o) / d;
        // With a negative direction the ray meets the upper face first. From z = 10 along -z, the
        // faces at 4 and 6 give t1 = 6 and t2 = 4, swapped to 4 and 6.
        if (t1 > t2) {
            std::swap(t1, t2);
        }
        enter = std::max(enter, t1);
        leave = std::min(leave, t2);
        if (enter > leave) {
            return false;
        }
    }
    return true;
}

// Receives the hits of one ray against one candidate. The caller must set pose before the test,
// because normals reported in the shape's own frame are turned into world space with it.
struct NearestRay final : btCollisionWorld::RayResultCallback {
    btTransform pose;
    btVector3 normal;
    int triangle = -1;

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        // No comparison is needed: Bullet reports a hit only when it is nearer than the closest
        // fraction so far, and the returned value becomes the new bound. The last hit reported is
        // therefore the nearest.
        m_closestHitFraction = result.m_hitFraction;
        // The base class's hasHit() looks at this pointer, so without it each ray would count as a
        // miss.
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : pose.getBasis() * result.m_hitNormalLocal;
        // Shape info comes with triangle hits only; a convex shape passes none and leaves -1.
        triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return result.m_hitFraction;
    }
};

// The sweep counterpart of NearestRay, with the same need for pose to be set first. Its base class
// judges hasHit() by a closest fraction below 1, so no object pointer is stored. The hit point is
// used as a world position just as it arrives; only the normal may need turning.
struct NearestSweep final : btCollisionWorld::ConvexResultCallback {
    btTransform pose;
    btVector3 normal;
    btVector3 point;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        m_closestHitFraction = result.m_hitFraction;
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : pose.getBasis() * result.m_hitNormalLocal;
        point = result.m_hitPointLocal;
        return result.m_hitFraction;
    }
};

// The triangles of a mesh near a query shape, each tested against it.
struct TriangleDistance final : btTriangleCallback {
    // Both are references, so the query shape and its pose must outlive this object. The pose is
    // in the mesh's frame, and so is the normal found. If no triangle is visited, best stays
    // infinite and the normal stays up.
    const btConvexShape& shape;
    const btTransform& shapeInMesh;
    float best = Mathf::Infinity;
    btVector3 normal = btVector3(0, 1, 0);

    TriangleDistance(const btConvexShape& s, const btTransform& t) : shape(s), shapeInMesh(t) {}

    void processTriangle(btVector3* corners, int, int) override {
        btTriangleShape triangle(corners[0], corners[1], corners[2]);
        // Bullet gives a new triangle shape a margin, which would thicken it and make the distance
        // too small.
        triangle.setMargin(0);
        btVector3 n;
        const float d =
            ConvexDistance(shape, shapeInMesh, triangle, btTransform::getIdentity(), &n);
        // The smallest signed distance wins, so among overlapping triangles the deepest one
        // supplies the normal. It points from the triangle toward the query shape.
        if (d < best) {
            best = d;
            normal = n;
        }
    }
};

// Fills the fields that rays and sweeps share; a triangle index is added by RayCandidate alone.
// For a collider bound to a body, the transform reported is the body's, not that of the child
// object holding the collider.
RaycastHit MakeHit(const ColliderProxy& proxy, const Vector3& point, const Vector3& normal,
                   float distance) {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = proxy.collider;
    Rigidbody* rb = proxy.body ? proxy.body->rigidbody : nullptr;
    hit.rigidbody = rb;
    hit.transform = rb ? rb->transform() : proxy.collider->transform();
    return hit;
}

} // namespace

// ---------------------------------------------------------------------------------------------

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    // An explicit choice in the call overrides the world's setting, which is read for UseGlobal
    // alone.
    return triggers == QueryTriggerInteraction::UseGlobal
               ? queriesHitTriggers
               : triggers == QueryTriggerInteraction::Collide;
}

// Each query calls this before it collects candidates. With automatic sync off, or while a step
// runs, only new, rebound or rebuilt colliders are brought in; transforms moved since the last
// sync keep their old pose in the results. The boxes are refreshed last, since the calls before
// may have changed the objects they enclose.
void PhysicsWorld::BeginQuery() {
    if (autoSyncTransforms && !stepping_) {
        Sync();
    } else {
        SyncStructure();
    }
    RefreshAabbs();
}

// Finds candidates for a ray, or for a shape swept from one point to the other; shapeMin and
// shapeMax are the shape's box about its own centre, both zero for a ray. The result is in no
// useful order and may hold colliders that the path misses.
void PhysicsWorld::CandidatesAlongRay(const Vector3& from, const Vector3& to,
                                      const btVector3& shapeMin, const btVector3& shapeMax,
                                      std::vector<Candidate>& out) {
    std::vector<btCollisionObject*> objects;
    // A path shorter than a millionth of a unit has no dependable direction to normalize. It is
    // treated as a box standing at the start point, so a cast of length 0 still finds what lies
    // there.
    if ((to - from).sqrMagnitude() < 1e-12f) {
        CollectObjects collect(objects);
        broadphase_->aabbTest(ToBt(from) + shapeMin, ToBt(from) + shapeMax, collect);
    } else {
        CollectObjects collect(objects, ToBt(from), ToBt(to));
        broadphase_->rayTest(ToBt(from), ToBt(to), collect, shapeMin, shapeMax);
    }
    Expand(objects, out);
}

void PhysicsWorld::CandidatesInBox(const Vector3& min, const Vector3& max,
                                   std::vector<Candidate>& out) {
    std::vector<btCollisionObject*> objects;
    CollectObjects collect(objects);
    broadphase_->aabbTest(ToBt(min), ToBt(max), collect);
    Expand(objects, out);
}

// The direction must have unit length, since distances are measured as multiples of it. Primitives
// are solved exactly; meshes go through Bullet on a shortened ray. hit is written only when true
// is returned.
bool PhysicsWorld::RayCandidate(const Candidate& candidate, const Vector3& origin,
                                const Vector3& direction, float maxDistance,
                                RaycastHit& hit) const {
    const ColliderProxy& proxy = *candidate.proxy;
    const ShapeGeometry& geometry = proxy.geometry;
    if (geometry.kind != ShapeKind::ConvexMesh && geometry.kind != ShapeKind::TriangleMesh) {
        float distance = 0;
        Vector3 normal;
        if (!RayPrimitive(geometry, FromBt(candidate.pose), origin, direction, maxDistance,
                          distance, normal)) {
            return false;
        }
        hit = MakeHit(proxy, origin + direction * distance, normal, distance);
        return true;
    }
    if (geometry.kind == ShapeKind::ConvexMesh) {
        // A sphere of radius 0 is a plain point, and a negative distance puts it inside the hull;
        // a point exactly on the surface goes on to the ray test. Triangle meshes skip this check,
        // as they are surfaces without an inside.
        const btSphereShape point(0);
        const btTransform at(btQuaternion::getIdentity(), ToBt(origin));
        if (ConvexDistance(point, at, *static_cast<const btConvexShape*>(candidate.shape),
                           candidate.pose) < 0) {
            return false; // starts inside
        }
    }
    // Bullet's mesh ray tests lose precision on long rays: cut the ray to the mesh's box.
    btVector3 min;
    btVector3 max;
    candidate.shape->getAabb(candidate.pose, min, max);
    float enter = 0;
    float leave = 0;
    // In a nearest-only query maxDistance is the best hit so far, so a mesh whose box begins
    // beyond it is dropped before the costly test.
    if (!ClipToBox(min, max, origin, direction, enter, leave) || enter > maxDistance) {
        return false;
    }
    // The padding keeps a surface lying exactly on the box's face from falling on the very end of
    // the ray. A box entered at 40 and left at 42, with a maximum of 100, gives a ray from 39.95
    // to 42.05: 2.1 units long instead of 100.
    const float start = std::max(0.0f, enter - kClipPadding);
    const float end = std::min(maxDistance, leave + kClipPadding);
    // A ray of length 0 ends up here, with nothing left to test.
    if (end <= start) {
        return false;
    }
    NearestRay result;
    result.pose = candidate.pose;
    // Triangles facing away from the ray are passed through, so a mesh can be hit from its front
    // side only. The second flag picks the GJK cast for convex meshes instead of Bullet's default
    // method.
    result.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                     btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin + direction * start));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + direction * end));
    // The collider's own shape and pose are passed along with the object, so for a body made of
    // several colliders only this one is tested.
    btCollisionWorld::rayTestSingle(from, to, candidate.object, candidate.shape, candidate.pose,
                                    result);
    if (!result.hasHit()) {
        return false;
    }
    // The fraction is relative to the shortened ray and must be mapped back. With start 39.95 and
    // end 42.05, a fraction of 0.5 is a distance of 41.
    const float distance = start + result.m_closestHitFraction * (end - start);
    hit =
        MakeHit(proxy, origin + direction * distance, FromBt(result.normal).normalized(), distance);
    if (geometry.kind == ShapeKind::TriangleMesh) {
        hit.triangleIndex = result.triangle;
    }
    return true;
}

// Measures how far the shape is from the candidate, negative for an overlap. Against a triangle
// mesh only nearby triangles are looked at, so a shape farther off can get infinity. The callers
// here compare the result with 0 and must not take it as a true distance to a mesh.
float PhysicsWorld::DistanceToCandidate(const Candidate& candidate, const btConvexShape& shape,
                                        const btTransform& pose, Vector3* normal) const {
    if (candidate.proxy->geometry.kind != ShapeKind::TriangleMesh) {
        btVector3 n;
        const float d = ConvexDistance(
            shape, pose, *static_cast<const btConvexShape*>(candidate.shape), candidate.pose, &n);
        if (normal) {
            *normal = FromBt(n);
        }
        return d;
    }
    // The shape is moved into the mesh's frame so that the stored triangles need no transforming.
    // With a mesh at (10, 0, 0) and the shape at (12, 0, 0), both without rotation, the shape is
    // at (2, 0, 0).
    const btTransform inMesh = candidate.pose.inverse() * pose;
    btVector3 min;
    btVector3 max;
    shape.getAabb(inMesh, min, max);
    // Widens the search a little, so triangles that just touch the shape's box are not lost to
    // rounding.
    const btVector3 slack(0.01f, 0.01f, 0.01f);
    TriangleDistance triangles(shape, inMesh);
    static_cast<const btConcaveShape*>(candidate.shape)
        ->processAllTriangles(&triangles, min - slack, max + slack);
    // The normal was found in the mesh's frame and is rotated back. It is a direction, so the
    // position plays no part.
    if (normal) {
        *normal = FromBt(candidate.pose.getBasis() * triangles.normal);
    }
    return triangles.best;
}

bool PhysicsWorld::SweepCandidate(const Candidate& candidate, const btConvexShape& shape,
                                  const btTransform& from, const Vector3& direction,
                                  float maxDistance, SweepHit& hit) const {
    Vector3 outward;
    // Overlap at the start is settled first, because a sweep has no moment of first contact for
    // it. A distance of exactly 0 is only touching and goes on to the sweep.
    if (DistanceToCandidate(candidate, shape, from, &outward) < 0) {
        hit.proxy = candidate.proxy;
        hit.distance = 0;
        hit.point = Vector3::zero();
        hit.normal = outward;
        hit.startedInside = true;
        return true;
    }
    // The centres from which the shape could touch the candidate's box, along the sweep.
    btVector3 min;
    btVector3 max;
    candidate.shape->getAabb(candidate.pose, min, max);
    btVector3 shapeMin;
    btVector3 shapeMax;
    // The rotation is kept but the position is left out, so the box is measured from the shape's
    // own centre.
    shape.getAabb(btTransform(from.getBasis()), shapeMin, shapeMax);
    const Vector3 origin = FromBt(from.getOrigin());
    float enter = 0;
    float leave = 0;
    // Growing the candidate's box by the shape's extents lets the sweep be clipped as a ray of the
    // shape's centre. For a sphere of radius 0.5 and a box with x from 4 to 6, the centre range is
    // 3.5 to 6.5, so a sweep from x = 0 along +x enters at 3.5.
    if (!ClipToBox(min - shapeMax, max - shapeMin, origin, direction, enter, leave) ||
        enter > maxDistance) {
        return false;
    }
    // The sweep is shortened like the ray in RayCandidate. Starting slightly early leaves the
    // shape a small gap before it can touch, and ending late keeps a last contact below fraction
    // 1, which NearestSweep needs to count it.
    const float start = std::max(0.0f, enter - kClipPadding);
    const float end = std::min(maxDistance, leave + kClipPadding);
    if (end <= start) {
        return false;
    }
    const btTransform sweepFrom(from.getBasis(), ToBt(origin + direction * start));
    const btTransform sweepTo(from.getBasis(), ToBt(origin + direction * end));
    NearestSweep result;
    result.pose = candidate.pose;
    // Both poses have the same rotation, so the shape slides without turning. The final 0 allows
    // no penetration before a contact counts.
    btCollisionWorld::objectQuerySingle(&shape, sweepFrom, sweepTo, candidate.object,
                                        candidate.shape, candidate.pose, result, 0);
    if (!result.hasHit()) {
        return false;
    }
    Vector3 normal = FromBt(result.normal).normalized();
    // The reported normal must face back against the sweep, whichever side of a triangle was met.
    if (Vector3::Dot(normal, direction) > 0) {
        normal = -normal;
    }
    hit.proxy = candidate.proxy;
    hit.distance = start + result.m_closestHitFraction * (end - start);
    hit.point = FromBt(result.point);
    hit.normal = normal;
    hit.startedInside = false;
    return true;
}

namespace {

// Drops colliders without a built shape, on layers outside the mask, or triggers the query does
// not want. Layer 8 needs bit 8 of the mask, the value 256.
bool Accepts(const ColliderProxy& proxy, int layerMask, bool hitTriggers) {
    return proxy.shape && (layerMask & (1 << proxy.layer)) != 0 && (hitTriggers || !proxy.trigger);
}

// Infinity becomes the longest allowed length and NaN becomes 0. A negative length passes through
// unchanged, and the callers answer it with no hits.
float QueryLength(float maxDistance) {
    return std::isnan(maxDistance) ? 0.0f : std::min(maxDistance, kLongest);
}

// A cast keeps either only the nearest hit so far (whose distance then bounds the rest of the
// cast) or every hit.
void Keep(RaycastHit hit, bool nearestOnly, float& nearest, std::vector<RaycastHit>& hits) {
    // There is no comparison with the older hit: in this mode the caller already limited the test
    // to nearest, so a hit that arrives here is at least as close. The list never holds more than
    // one entry.
    if (nearestOnly) {
        nearest = hit.distance;
        hits.assign(1, std::move(hit));
    } else {
        hits.push_back(std::move(hit));
    }
}

// Hits at equal distances come out in no fixed order, as std::sort does not keep the original one.
void SortByDistance(std::vector<RaycastHit>& hits) {
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// The common path of all ray queries: clean the input, prepare the world, collect candidates by
// their boxes, filter them, then test each exactly. A zero direction or negative length returns
// before the world is touched.
std::vector<RaycastHit> RayHits(const Vector3& origin, const Vector3& direction, float maxDistance,
                                int layerMask, QueryTriggerInteraction triggers, bool nearestOnly) {
    std::vector<RaycastHit> hits;
    const Vector3 dir = direction.normalized();
    const float length = QueryLength(maxDistance);
    if (dir == Vector3::zero() || length < 0) {
        return hits;
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    world.BeginQuery();
    const bool hitTriggers = world.HitsTriggers(triggers);
    std::vector<Candidate> candidates;
    world.CandidatesAlongRay(origin, origin + dir * length, btVector3(0, 0, 0), btVector3(0, 0, 0),
                             candidates);
    float nearest = length;
    for (const Candidate& candidate : candidates) {
        if (!Accepts(*candidate.proxy, layerMask, hitTriggers)) {
            continue;
        }
        RaycastHit hit;
        // In nearest-only mode the reach shrinks with every hit. After a hit at 5, a collider at 8
        // fails its test and cannot replace it.
        if (!world.RayCandidate(candidate, origin, dir, nearestOnly ? nearest : length, hit)) {
            continue;
        }
        Keep(std::move(hit), nearestOnly, nearest, hits);
    }
    SortByDistance(hits);
    return hits;
}

// Follows the path of RayHits with a shape in place of the point, and treats colliders already
// overlapped at the start apart. The shape is only borrowed for the length of the call.
std::vector<RaycastHit> SweepHits(const btConvexShape& shape, const Vector3& center,
                                  const Quaternion& orientation, const Vector3& direction,
                                  float maxDistance, int layerMask,
                                  QueryTriggerInteraction triggers, bool nearestOnly) {
    std::vector<RaycastHit> hits;
    const Vector3 dir = direction.normalized();
    const float length = QueryLength(maxDistance);
    if (dir == Vector3::zero() || length < 0) {
        return hits;
    }
    PhysicsWorld& world = PhysicsWorld::Get();
    world.BeginQuery();
    const bool hitTriggers = world.HitsTriggers(triggers);
    const btTransform from(ToBt(orientation.normalized()), ToBt(center));
    btVector3 shapeMin;
    btVector3 shapeMax;
    // These extents about the centre let the broadphase find objects the shape brushes even where
    // its centre line passes them by.
    shape.getAabb(btTransform(from.getBasis()), shapeMin, shapeMax);
    std::vector<Candidate> candidates;
    world.CandidatesAlongRay(center, center + dir * length, shapeMin, shapeMax, candidates);
    float nearest = length;
    for (const Candidate& candidate : candidates) {
        if (!Accepts(*candidate.proxy, layerMask, hitTriggers)) {
            continue;
        }
        SweepHit sweep;
        if (!world.SweepCandidate(candidate, shape, from, dir, nearestOnly ? nearest : length,
                                  sweep)) {
            continue;
        }
        // Such a hit must not go through Keep: in nearest-only mode its distance of 0 would shrink
        // the reach to nothing and hide everything ahead.
        if (sweep.startedInside) {
            // The nearest-hit casts pass through what they start in; the all-hits casts
            // report it at distance 0, facing back along the cast.
            if (!nearestOnly) {
                hits.push_back(MakeHit(*sweep.proxy, Vector3::zero(), -dir, 0));
            }
            continue;
        }
        RaycastHit hit = MakeHit(*sweep.proxy, sweep.point, sweep.normal, sweep.distance);
        Keep(std::move(hit), nearestOnly, nearest, hits);
    }
    SortByDistance(hits);
    return hits;
}

// Collects the colliders that a resting shape overlaps. The box lookup gives a rough set, and the
// distance test decides. With firstOnly the search stops at the first match found, which need not
// be the closest one.
std::vector<Collider*> Overlaps(const btConvexShape& shape, const Vector3& center,
                                const Quaternion& orientation, int layerMask,
                                QueryTriggerInteraction triggers, bool firstOnly) {
    std::vector<Collider*> found;
    PhysicsWorld& world = PhysicsWorld::Get();
    world.BeginQuery();
    const bool hitTriggers = world.HitsTriggers(triggers);
    const btTransform pose(ToBt(orientation.normalized()), ToBt(center));
    btVector3 min;
    btVector3 max;
    shape.getAabb(pose, min, max);
    std::vector<Candidate> candidates;
    world.CandidatesInBox(FromBt(min), FromBt(max), candidates);
    for (const Candidate& candidate : candidates) {
        if (!Accepts(*candidate.proxy, layerMask, hitTriggers)) {
            continue;
        }
        // Exact contact counts as an overlap here, whereas SweepCandidate takes only a negative
        // distance as starting inside.
        if (world.DistanceToCandidate(candidate, shape, pose, nullptr) <= 0) {
            found.push_back(candidate.proxy->collider);
            if (firstOnly) {
                break;
            }
        }
    }
    return found;
}

// Zero, negative and NaN radii all become 0.0001, so a query with radius 0 still works as a tiny
// probe.
float SafeRadius(float radius) {
    return std::max(1e-4f, std::isnan(radius) ? 0.0f : radius);
}

// The two points are the centres of the caps, and the call also sets center and orientation, which
// the query needs along with the shape. Points (0, 0, 0) and (0, 0, 4) with radius 0.5 give a
// centre of (0, 0, 2), a half segment of 2 and a total length of 5, with up turned toward +z.
std::unique_ptr<btConvexShape> MakeCapsule(const Vector3& point1, const Vector3& point2,
                                           float radius, Vector3& center, Quaternion& orientation) {
    center = (point1 + point2) * 0.5f;
    const Vector3 axis = point2 - point1;
    // When the points coincide there is no axis to turn toward; the half segment is then about 0
    // and the capsule is in effect a sphere, so its rotation does not matter.
    orientation = axis.sqrMagnitude() > 1e-12f ? Quaternion::FromToRotation(Vector3::up(), axis)
                                               : Quaternion::identity();
    return BuildQueryCapsule(SafeRadius(radius), axis.magnitude() * 0.5f);
}

// Negative half extents count as positive, and a flat side is given a minimal thickness so that
// the box keeps a volume.
std::unique_ptr<btBoxShape> MakeBox(const Vector3& halfExtents) {
    const Vector3 half(std::max(1e-4f, std::fabs(halfExtents.x)),
                       std::max(1e-4f, std::fabs(halfExtents.y)),
                       std::max(1e-4f, std::fabs(halfExtents.z)));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet holds a box's margin inside its half extents, so it must stay well below the thinnest
    // side. A smallest half extent of 0.1 gives 0.02; from 0.2 upward the limit of 0.04 applies.
    box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

// Reports whether there was a hit and copies the front one, the nearest after sorting. On a miss
// hitInfo keeps what the caller had in it.
bool First(const std::vector<RaycastHit>& hits, RaycastHit* hitInfo) {
    if (hits.empty()) {
        return false;
    }
    if (hitInfo) {
        *hitInfo = hits.front();
    }
    return true;
}

} // namespace

} // namespace detail

using detail::PhysicsWorld;

// ---------------------------------------------------------------------------------------------
// Settings

Vector3 Physics::gravity() {
    // Like the other settings here, this belongs to the current context's world, and even reading
    // it creates that world if there is none yet.
    return PhysicsWorld::Get().gravity;
}

void Physics::SetGravity(const Vector3& gravity) {
    PhysicsWorld::Get().gravity = gravity;
}

bool Physics::queriesHitTriggers() {
    return PhysicsWorld::Get().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
    PhysicsWorld::Get().queriesHitTriggers = hit;
}

bool Physics::autoSyncTransforms() {
    return PhysicsWorld::Get().autoSyncTransforms;
}

void Physics::SetAutoSyncTransforms(bool sync) {
    // BeginQuery reads this at each query, so the change holds from the next one on.
    PhysicsWorld::Get().autoSyncTransforms = sync;
}

void Physics::SyncTransforms() {
    // With automatic sync off, call this after moving transforms if a query before the next step
    // must see the new poses.
    PhysicsWorld::Get().Sync();
}

namespace {

// Layers are bits of a 32-bit mask, so numbers outside 0 to 31 have no place in it. The caller's
// name goes into the log line to show which function was misused.
bool ValidLayer(int layer, const char* caller) {
    if (layer < 0 || layer > 31) {
        LogError(std::string(caller) + ": layer numbers must be 0 to 31, not " +
                 std::to_string(layer));
        return false;
    }
    return true;
}

} // namespace

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // A bad layer leaves the settings as they were. The second number is checked only if the first
    // is valid, so one call logs at most one error.
    if (ValidLayer(layer1, "Physics.IgnoreLayerCollision") &&
        ValidLayer(layer2, "Physics.IgnoreLayerCollision")) {
        // The world stores which layers do collide, so the flag is turned around here and again in
        // GetIgnoreLayerCollision.
        PhysicsWorld::Get().SetLayerCollision(layer1, layer2, !ignore);
    }
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (!ValidLayer(layer1, "Physics.GetIgnoreLayerCollision") ||
        !ValidLayer(layer2, "Physics.GetIgnoreLayerCollision")) {
        // An invalid layer is logged and answered with "not ignored".
        return false;
    }
    return !PhysicsWorld::Get().LayersCollide(layer1, layer2);
}

void Physics::IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore) {
    // A destroyed collider can still be reached through a pointer, so it is refused just like null
    // and no pair is recorded.
    if (!collider1 || !collider2 || collider1->destroyed() || collider2->destroyed()) {
        LogError("Physics.IgnoreCollision needs two colliders");
        return;
    }
    PhysicsWorld::Get().SetIgnoreCollision(*collider1, *collider2, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* collider1, const Collider* collider2) {
    // Null is answered with false and no log line, unlike in IgnoreCollision.
    if (!collider1 || !collider2) {
        return false;
    }
    return PhysicsWorld::Get().IgnoresCollision(*collider1, *collider2);
}

// ---------------------------------------------------------------------------------------------
// Rays

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // Asks for the nearest hit even though only yes or no is needed, so later candidates are
    // tested over a shorter reach.
    return detail::First(detail::RayHits(origin, direction, maxDistance, layerMask, triggers, true),
                         nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hitInfo,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return detail::First(detail::RayHits(origin, direction, maxDistance, layerMask, triggers, true),
                         &hitInfo);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return detail::RayHits(origin, direction, maxDistance, layerMask, triggers, false);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, int layerMask,
                       QueryTriggerInteraction triggers) {
    // The length is passed separately because RayHits normalizes the direction. Equal start and
    // end points give a zero direction and so never hit, even inside a collider.
    return Raycast(start, end - start, (end - start).magnitude(), layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hitInfo, int layerMask,
                       QueryTriggerInteraction triggers) {
    return Raycast(start, end - start, hitInfo, (end - start).magnitude(), layerMask, triggers);
}

// ---------------------------------------------------------------------------------------------
// Casts

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hitInfo, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    // The sphere lives on the stack, which is enough because the sweep is finished before the call
    // returns. A collider it overlaps at the start is passed through and not reported.
    const btSphereShape sphere(detail::SafeRadius(radius));
    return detail::First(detail::SweepHits(sphere, origin, Quaternion::identity(), direction,
                                           maxDistance, layerMask, triggers, true),
                         &hitInfo);
}

bool Physics::SphereCast(const Ray& ray, float radius, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    // The sweep computes a full hit in any case; this overload just throws it away.
    RaycastHit ignored;
    return SphereCast(ray.origin, radius, ray.direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hitInfo, float maxDistance,
                         int layerMask, QueryTriggerInteraction triggers) {
    return SphereCast(ray.origin, radius, ray.direction, hitInfo, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius,
                                               const Vector3& direction, float maxDistance,
                                               int layerMask, QueryTriggerInteraction triggers) {
    const btSphereShape sphere(detail::SafeRadius(radius));
    // Unlike SphereCast, this also lists colliders overlapped at the start. They come first, with
    // distance 0, a zero point and a normal against the cast direction.
    return detail::SweepHits(sphere, origin, Quaternion::identity(), direction, maxDistance,
                             layerMask, triggers, false);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               int layerMask, QueryTriggerInteraction triggers) {
    return SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, triggers);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                          const Vector3& direction, float maxDistance, int layerMask,
                          QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return CapsuleCast(point1, point2, radius, direction, ignored, maxDistance, layerMask,
                       triggers);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                          const Vector3& direction, RaycastHit& hitInfo, float maxDistance,
                          int layerMask, QueryTriggerInteraction triggers) {
    Vector3 center;
    Quaternion orientation;
    // This call fills center and orientation, so it has to come before the sweep that uses them.
    const auto capsule = detail::MakeCapsule(point1, point2, radius, center, orientation);
    return detail::First(detail::SweepHits(*capsule, center, orientation, direction, maxDistance,
                                           layerMask, triggers, true),
                         &hitInfo);
}

std::vector<RaycastHit> Physics::CapsuleCastAll(const Vector3& point1, const Vector3& point2,
                                                float radius, const Vector3& direction,
                                                float maxDistance, int layerMask,
                                                QueryTriggerInteraction triggers) {
    Vector3 center;
    Quaternion orientation;
    const auto capsule = detail::MakeCapsule(point1, point2, radius, center, orientation);
    return detail::SweepHits(*capsule, center, orientation, direction, maxDistance, layerMask,
                             triggers, false);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      const Quaternion& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return BoxCast(center, halfExtents, direction, ignored, orientation, maxDistance, layerMask,
                   triggers);
}

bool Physics::BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                      RaycastHit& hitInfo, const Quaternion& orientation, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // The box is built from the half extents alone; its rotation enters through the sweep and
    // stays fixed along the way.
    const auto box = detail::MakeBox(halfExtents);
    return detail::First(detail::SweepHits(*box, center, orientation, direction, maxDistance,
                                           layerMask, triggers, true),
                         &hitInfo);
}

std::vector<RaycastHit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                            const Vector3& direction, const Quaternion& orientation,
                                            float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    const auto box = detail::MakeBox(halfExtents);
    return detail::SweepHits(*box, center, orientation, direction, maxDistance, layerMask, triggers,
                             false);
}

// ---------------------------------------------------------------------------------------------
// Overlaps

bool Physics::CheckSphere(const Vector3& position, float radius, int layerMask,
                          QueryTriggerInteraction triggers) {
    const btSphereShape sphere(detail::SafeRadius(radius));
    // Stops at the first overlap, since only its existence matters. A sphere that just touches a
    // collider counts.
    return !detail::Overlaps(sphere, position, Quaternion::identity(), layerMask, triggers, true)
                .empty();
}

bool Physics::CheckCapsule(const Vector3& start, const Vector3& end, float radius, int layerMask,
                           QueryTriggerInteraction triggers) {
    Vector3 center;
    Quaternion orientation;
    const auto capsule = detail::MakeCapsule(start, end, radius, center, orientation);
    return !detail::Overlaps(*capsule, center, orientation, layerMask, triggers, true).empty();
}

bool Physics::CheckBox(const Vector3& center, const Vector3& halfExtents,
                       const Quaternion& orientation, int layerMask,
                       QueryTriggerInteraction triggers) {
    const auto box = detail::MakeBox(halfExtents);
    return !detail::Overlaps(*box, center, orientation, layerMask, triggers, true).empty();
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    const btSphereShape sphere(detail::SafeRadius(radius));
    // Runs the whole candidate list, so every accepted overlap is returned, in the order the
    // broadphase gave them and not by distance.
    return detail::Overlaps(sphere, position, Quaternion::identity(), layerMask, triggers, false);
}

std::vector<Collider*> Physics::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                           const Quaternion& orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    const auto box = detail::MakeBox(halfExtents);
    return detail::Overlaps(*box, center, orientation, layerMask, triggers, false);
}

std::vector<Collider*> Physics::OverlapCapsule(const Vector3& point0, const Vector3& point1,
                                               float radius, int layerMask,
                                               QueryTriggerInteraction triggers) {
    Vector3 center;
    Quaternion orientation;
    // Shares its capsule setup with CheckCapsule and the capsule casts, so equal points and tiny
    // radii behave the same in all of them.
    const auto capsule = detail::MakeCapsule(point0, point1, radius, center, orientation);
    return detail::Overlaps(*capsule, center, orientation, layerMask, triggers, false);
}

} // namespace engine
