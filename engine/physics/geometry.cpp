// Shapes: measuring colliders, building their Bullet shapes, and the exact geometry of the
// primitives that rays, closest points and bounds use.

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_local.h"

namespace engine::detail {

namespace {

constexpr float kMinimumSize = 1e-4f;
// Bullet's default rounding of box corners; smaller boxes round less so that they keep a core.
constexpr float kBoxMargin = 0.04f;
// Bullet adds a convex hull's margin outside its points, so it is kept small.
constexpr float kHullMargin = 0.005f;

Vector3 Abs(const Vector3& v) {
    return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

float MaxComponent(const Vector3& v) {
    return std::max({v.x, v.y, v.z});
}

Vector3 Axis(int axis) {
    return axis == 0 ? Vector3::right() : (axis == 2 ? Vector3::forward() : Vector3::up());
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

Vector3 ClosestOnSegment(const Vector3& a, const Vector3& b, const Vector3& point) {
    const Vector3 ab = b - a;
    const float lengthSquared = ab.sqrMagnitude();
    if (lengthSquared < 1e-12f) {
        return a;
    }
    const float t = Mathf::Clamp01(Vector3::Dot(point - a, ab) / lengthSquared);
    return a + ab * t;
}

// Real-Time Collision Detection (Ericson), 5.1.5.
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 ap = p - a;
    const float d1 = Vector3::Dot(ab, ap);
    const float d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) {
        return a;
    }
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp);
    const float d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return b;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return a + ab * (d1 / (d1 - d3));
    }
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp);
    const float d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return c;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return a + ac * (d2 / (d2 - d6));
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The first time t >= 0 at which the ray enters the sphere; the ray starts outside it.
bool RaySphere(const Vector3& origin, const Vector3& direction, const Vector3& center, float radius,
               float& t) {
    const Vector3 m = origin - center;
    const float b = Vector3::Dot(m, direction);
    const float c = m.sqrMagnitude() - radius * radius;
    if (c > 0 && b > 0) {
        return false;
    }
    const float discriminant = b * b - c;
    if (discriminant < 0) {
        return false;
    }
    t = std::max(0.0f, -b - std::sqrt(discriminant));
    return true;
}

bool RayBox(const ShapeGeometry& g, const Pose& frame, const Vector3& origin,
            const Vector3& direction, float maxDistance, float& distance, Vector3& normal) {
    const Quaternion inverse = Quaternion::Inverse(frame.rotation);
    const Vector3 o = inverse * (origin - frame.position);
    const Vector3 d = inverse * direction;
    const Vector3& h = g.halfExtents;
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) {
        return false; // starts inside
    }
    float tNear = -Mathf::Infinity;
    float tFar = Mathf::Infinity;
    int hitAxis = -1;
    float hitSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (std::fabs(o[axis]) > h[axis]) {
                return false;
            }
            continue;
        }
        float t1 = (-h[axis] - o[axis]) / d[axis];
        float t2 = (h[axis] - o[axis]) / d[axis];
        float sign = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            hitAxis = axis;
            hitSign = sign;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) {
            return false;
        }
    }
    if (hitAxis < 0 || tNear < 0 || tNear > maxDistance) {
        return false;
    }
    Vector3 localNormal;
    localNormal[hitAxis] = hitSign;
    distance = tNear;
    normal = frame.rotation * localNormal;
    return true;
}

bool RayCapsule(const ShapeGeometry& g, const Pose& frame, const Vector3& origin,
                const Vector3& direction, float maxDistance, float& distance, Vector3& normal) {
    const Vector3 axis = frame.rotation * g.CapsuleAxis();
    const Vector3 a = frame.position - axis * g.halfSegment;
    const Vector3 b = frame.position + axis * g.halfSegment;
    const float r = g.radius;
    if ((origin - ClosestOnSegment(a, b, origin)).sqrMagnitude() < r * r) {
        return false; // starts inside
    }
    // A capsule is the union of a cylinder and two spheres: the ray enters it where it first
    // enters any of them.
    float best = Mathf::Infinity;
    Vector3 bestNormal;
    const Vector3 ba = b - a;
    const float baba = ba.sqrMagnitude();
    if (baba > 1e-12f) {
        const Vector3 oa = origin - a;
        const float bard = Vector3::Dot(ba, direction);
        const float baoa = Vector3::Dot(ba, oa);
        const float rdoa = Vector3::Dot(direction, oa);
        const float oaoa = oa.sqrMagnitude();
        const float qa = baba - bard * bard;
        const float qb = baba * rdoa - baoa * bard;
        const float qc = baba * oaoa - baoa * baoa - r * r * baba;
        const float h = qb * qb - qa * qc;
        if (qa > 1e-12f && h >= 0) {
            const float t = (-qb - std::sqrt(h)) / qa;
            const float y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba) {
                best = t;
                const Vector3 point = origin + direction * t;
                bestNormal = (point - (a + ba * (y / baba))).normalized();
            }
        }
    }
    for (const Vector3& cap : {a, b}) {
        float t = 0;
        if (RaySphere(origin, direction, cap, r, t) && t < best) {
            best = t;
            bestNormal = (origin + direction * t - cap).normalized();
        }
    }
    if (best > maxDistance) {
        return false;
    }
    distance = best;
    normal = bestNormal;
    return true;
}

template <class Fn>
void ForEachWorldTriangle(const ShapeGeometry& g, const Pose& frame, Fn&& visit) {
    if (!g.vertices || !g.triangles) {
        return;
    }
    const std::vector<Vector3>& vertices = *g.vertices;
    const std::vector<int>& triangles = *g.triangles;
    auto world = [&](int index) {
        return frame.position + frame.rotation * Vector3::Scale(vertices[index], g.meshScale);
    };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        visit(world(triangles[i]), world(triangles[i + 1]), world(triangles[i + 2]));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Poses and stamps

Pose WorldPose(const Transform& transform) {
    return Pose{transform.position(), transform.rotation()};
}

Pose Relative(const Pose& parent, const Pose& child) {
    const Quaternion inverse = Quaternion::Inverse(parent.rotation);
    return Pose{inverse * (child.position - parent.position),
                (inverse * child.rotation).normalized()};
}

std::uint64_t ChainStamp(const Transform* transform) {
    return ChainStampBelow(transform, nullptr);
}

std::uint64_t ChainStampBelow(const Transform* transform, const Transform* stop) {
    std::uint64_t hash = 1469598103934665603ull;
    const Transform* t = transform;
    for (; t && t != stop; t = t->parent()) {
        hash = Mix(hash, t->poseVersion());
        hash = Mix(hash, reinterpret_cast<std::uintptr_t>(t));
    }
    return Mix(hash, t == stop ? 1 : 2);
}

// ---------------------------------------------------------------------------------------------
// Measuring

bool ShapeDesc::SameAs(const ShapeDesc& other) const {
    return kind == other.kind && center == other.center && size == other.size &&
           radius == other.radius && height == other.height && direction == other.direction &&
           vertices == other.vertices && triangles == other.triangles &&
           meshVersion == other.meshVersion &&
           (!vertices || vertices->size() == other.vertices->size()) &&
           (!triangles || triangles->size() == other.triangles->size());
}

float ShapeGeometry::Volume() const {
    switch (kind) {
    case ShapeKind::Box:
        return 8.0f * halfExtents.x * halfExtents.y * halfExtents.z;
    case ShapeKind::Sphere:
        return 4.0f / 3.0f * Mathf::PI * radius * radius * radius;
    case ShapeKind::Capsule:
        return 4.0f / 3.0f * Mathf::PI * radius * radius * radius +
               Mathf::PI * radius * radius * 2.0f * halfSegment;
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh: {
        const Bounds box = ShapeBounds(*this, Pose{});
        const Vector3 size = box.size();
        return size.x * size.y * size.z;
    }
    }
    return 0;
}

Vector3 ShapeGeometry::CapsuleAxis() const {
    return Axis(axis);
}

ShapeGeometry MeasureShape(const ShapeDesc& desc, const Vector3& lossyScale) {
    const Vector3 scale = Abs(lossyScale);
    ShapeGeometry g;
    g.kind = desc.kind;
    switch (desc.kind) {
    case ShapeKind::Box: {
        const Vector3 half = Abs(Vector3::Scale(desc.size, scale)) * 0.5f;
        g.halfExtents = Vector3::Max(half, Vector3(kMinimumSize, kMinimumSize, kMinimumSize));
        break;
    }
    case ShapeKind::Sphere:
        g.radius = std::max(kMinimumSize, std::fabs(desc.radius) * MaxComponent(scale));
        break;
    case ShapeKind::Capsule: {
        g.axis = std::clamp(desc.direction, 0, 2);
        const float axial = scale[g.axis];
        const float radial = std::max(scale[(g.axis + 1) % 3], scale[(g.axis + 2) % 3]);
        g.radius = std::max(kMinimumSize, std::fabs(desc.radius) * radial);
        g.halfSegment = std::max(0.0f, std::fabs(desc.height) * axial * 0.5f - g.radius);
        break;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh:
        g.meshScale = scale;
        g.vertices = desc.vertices;
        g.triangles = desc.triangles;
        break;
    }
    return g;
}

Pose ShapeFrame(const ShapeDesc& desc, const Transform& transform) {
    if (desc.kind == ShapeKind::ConvexMesh || desc.kind == ShapeKind::TriangleMesh) {
        return WorldPose(transform);
    }
    return Pose{transform.TransformPoint(desc.center), transform.rotation()};
}

bool MeshIsUsable(const ShapeDesc& desc, const Object* context) {
    if (desc.kind != ShapeKind::ConvexMesh && desc.kind != ShapeKind::TriangleMesh) {
        return true;
    }
    if (!desc.vertices || !desc.triangles || desc.vertices->empty()) {
        return false;
    }
    if (desc.kind == ShapeKind::ConvexMesh) {
        return true; // the hull only needs points
    }
    const std::size_t count = desc.vertices->size();
    if (desc.triangles->empty() || desc.triangles->size() % 3 != 0) {
        LogError("MeshCollider needs three indices per triangle; it has " +
                     std::to_string(desc.triangles->size()),
                 context);
        return false;
    }
    for (int index : *desc.triangles) {
        if (index < 0 || static_cast<std::size_t>(index) >= count) {
            LogError("MeshCollider triangle index " + std::to_string(index) + " is outside its " +
                         std::to_string(count) + " vertices",
                     context);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bullet shapes

std::unique_ptr<btCollisionShape> BuildShape(const ShapeGeometry& g, MeshBuild& mesh) {
    switch (g.kind) {
    case ShapeKind::Box: {
        auto box = std::make_unique<btBoxShape>(ToBt(g.halfExtents));
        const float smallest = std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
        box->setMargin(std::min(kBoxMargin, smallest * 0.2f));
        return box;
    }
    case ShapeKind::Sphere:
        return std::make_unique<btSphereShape>(g.radius);
    case ShapeKind::Capsule:
        if (g.halfSegment < 1e-6f) {
            return std::make_unique<btSphereShape>(g.radius);
        }
        if (g.axis == 0) {
            return std::make_unique<btCapsuleShapeX>(g.radius, 2.0f * g.halfSegment);
        }
        if (g.axis == 2) {
            return std::make_unique<btCapsuleShapeZ>(g.radius, 2.0f * g.halfSegment);
        }
        return std::make_unique<btCapsuleShape>(g.radius, 2.0f * g.halfSegment);
    case ShapeKind::ConvexMesh: {
        if (!g.vertices || g.vertices->empty()) {
            return nullptr;
        }
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vector3& v : *g.vertices) {
            hull->addPoint(ToBt(Vector3::Scale(v, g.meshScale)), false);
        }
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(kHullMargin);
        return hull;
    }
    case ShapeKind::TriangleMesh: {
        if (!g.vertices || !g.triangles || g.triangles->size() < 3) {
            return nullptr;
        }
        mesh.vertices.clear();
        mesh.vertices.reserve(g.vertices->size() * 3);
        for (const Vector3& v : *g.vertices) {
            const Vector3 scaled = Vector3::Scale(v, g.meshScale);
            mesh.vertices.insert(mesh.vertices.end(), {scaled.x, scaled.y, scaled.z});
        }
        mesh.indices = *g.triangles;
        mesh.array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(g.vertices->size()),
            mesh.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        return std::make_unique<btBvhTriangleMeshShape>(mesh.array.get(), true, true);
    }
    }
    return nullptr;
}

std::unique_ptr<btConvexShape> BuildQueryCapsule(float radius, float halfSegment) {
    if (halfSegment < 1e-6f) {
        return std::make_unique<btSphereShape>(radius);
    }
    return std::make_unique<btCapsuleShape>(radius, 2.0f * halfSegment);
}

// ---------------------------------------------------------------------------------------------
// Exact geometry

bool RayPrimitive(const ShapeGeometry& g, const Pose& frame, const Vector3& origin,
                  const Vector3& direction, float maxDistance, float& distance, Vector3& normal) {
    switch (g.kind) {
    case ShapeKind::Box:
        return RayBox(g, frame, origin, direction, maxDistance, distance, normal);
    case ShapeKind::Sphere: {
        if ((origin - frame.position).sqrMagnitude() < g.radius * g.radius) {
            return false;
        }
        float t = 0;
        if (!RaySphere(origin, direction, frame.position, g.radius, t) || t > maxDistance) {
            return false;
        }
        distance = t;
        normal = (origin + direction * t - frame.position).normalized();
        return true;
    }
    case ShapeKind::Capsule:
        return RayCapsule(g, frame, origin, direction, maxDistance, distance, normal);
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh:
        return false; // Bullet's ray tests handle meshes
    }
    return false;
}

Vector3 ClosestPointOnShape(const ShapeGeometry& g, const Pose& frame, const Vector3& point) {
    switch (g.kind) {
    case ShapeKind::Box: {
        const Quaternion inverse = Quaternion::Inverse(frame.rotation);
        const Vector3 local = inverse * (point - frame.position);
        const Vector3 clamped = Vector3::Min(Vector3::Max(local, -g.halfExtents), g.halfExtents);
        return frame.position + frame.rotation * clamped;
    }
    case ShapeKind::Sphere: {
        const Vector3 offset = point - frame.position;
        if (offset.sqrMagnitude() <= g.radius * g.radius) {
            return point;
        }
        return frame.position + offset.normalized() * g.radius;
    }
    case ShapeKind::Capsule: {
        const Vector3 axis = frame.rotation * g.CapsuleAxis();
        const Vector3 onSegment = ClosestOnSegment(frame.position - axis * g.halfSegment,
                                                   frame.position + axis * g.halfSegment, point);
        const Vector3 offset = point - onSegment;
        if (offset.sqrMagnitude() <= g.radius * g.radius) {
            return point;
        }
        return onSegment + offset.normalized() * g.radius;
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh: {
        Vector3 best = point;
        float bestDistance = Mathf::Infinity;
        ForEachWorldTriangle(g, frame, [&](const Vector3& a, const Vector3& b, const Vector3& c) {
            const Vector3 candidate = ClosestOnTriangle(point, a, b, c);
            const float d = (candidate - point).sqrMagnitude();
            if (d < bestDistance) {
                bestDistance = d;
                best = candidate;
            }
        });
        return best;
    }
    }
    return point;
}

Bounds ShapeBounds(const ShapeGeometry& g, const Pose& frame) {
    switch (g.kind) {
    case ShapeKind::Box: {
        const Vector3 x = frame.rotation * Vector3(g.halfExtents.x, 0, 0);
        const Vector3 y = frame.rotation * Vector3(0, g.halfExtents.y, 0);
        const Vector3 z = frame.rotation * Vector3(0, 0, g.halfExtents.z);
        const Vector3 extents = Abs(x) + Abs(y) + Abs(z);
        return Bounds(frame.position, extents * 2.0f);
    }
    case ShapeKind::Sphere:
        return Bounds(frame.position, Vector3::one() * (2.0f * g.radius));
    case ShapeKind::Capsule: {
        const Vector3 half = Abs(frame.rotation * g.CapsuleAxis()) * g.halfSegment;
        return Bounds(frame.position, (half + Vector3::one() * g.radius) * 2.0f);
    }
    case ShapeKind::ConvexMesh:
    case ShapeKind::TriangleMesh: {
        if (!g.vertices || g.vertices->empty()) {
            return Bounds(frame.position, Vector3::zero());
        }
        Vector3 min = Vector3::positiveInfinity();
        Vector3 max = Vector3::negativeInfinity();
        for (const Vector3& v : *g.vertices) {
            const Vector3 world = frame.position + frame.rotation * Vector3::Scale(v, g.meshScale);
            min = Vector3::Min(min, world);
            max = Vector3::Max(max, world);
        }
        Bounds box;
        box.SetMinMax(min, max);
        return box;
    }
    }
    return Bounds();
}

float ConvexDistance(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                     const btTransform& poseB, btVector3* normal, btVector3* pointOnB) {
    btVector3 guess = poseA.getOrigin() - poseB.getOrigin();
    if (guess.length2() < 1e-12f) {
        guess.setValue(1, 0, 0);
    }
    btGjkEpaSolver2::sResults result;
    // Distance works on the shapes without their margins (a sphere is then its centre), so the
    // margins come off afterwards.
    if (btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, guess, result)) {
        const btScalar marginB = b.getMargin();
        const btScalar d = result.distance - a.getMargin() - marginB;
        btVector3 n = result.normal;
        if (n.length2() < 1e-12f) {
            n = guess.normalized();
        }
        if (normal) {
            *normal = n;
        }
        if (pointOnB) {
            *pointOnB = result.witnesses[1] + n * marginB;
        }
        return d;
    }
    if (btGjkEpaSolver2::Penetration(&a, poseA, &b, poseB, guess, result, true)) {
        btVector3 n = result.normal;
        if (n.length2() < 1e-12f) {
            n = guess.normalized();
        }
        if (normal) {
            *normal = n;
        }
        if (pointOnB) {
            *pointOnB = result.witnesses[1];
        }
        return std::min(result.distance, btScalar(-1e-6f));
    }
    if (normal) {
        *normal = guess.normalized();
    }
    if (pointOnB) {
        *pointOnB = poseB.getOrigin();
    }
    return -1e-6f; // the solvers gave up: the shapes are touching
}

} // namespace engine::detail
