#pragma once
// Colliders: the shapes that bodies collide with and that queries hit. A collider on an object
// with a Rigidbody on itself or a parent moves with that body, and all the colliders under one
// body make one compound body; a collider without one is static (level geometry), and may
// still be moved through its transform. A trigger collider never blocks anything: it reports
// what enters, stays in and leaves it.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/math/ray.h"
#include "engine/math/vector3.h"

namespace engine {

class Rigidbody;
struct RaycastHit;

namespace detail {
class PhysicsWorld;
struct ColliderProxy;
struct ShapeDesc;
} // namespace detail

class Collider : public Behaviour {
    TESSERA_TYPE(Collider, Behaviour)
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
    // The box around the collider in world space; zero size at the origin while the collider
    // is disabled or inactive.
    Bounds bounds() const;
    // The rigid body on this object or the nearest parent that has one; nullptr for a static
    // collider.
    Rigidbody* attachedRigidbody() const;
    // The point of the collider nearest to position; position itself when it is inside.
    Vector3 ClosestPoint(const Vector3& position) const;
    Vector3 ClosestPointOnBounds(const Vector3& position) const;
    // Casts the ray against this collider alone, trigger or not.
    bool Raycast(const Ray& ray, RaycastHit& hitInfo, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

    // --- engine use ---
    // The shape as the collider's fields describe it, before the object's scale.
    virtual void Describe(detail::ShapeDesc& desc) const = 0;
    detail::ColliderProxy* proxy() const { return proxy_.get(); }

protected:
    Collider() = default;

private:
    friend class detail::PhysicsWorld;
    bool isTrigger_ = false;
    std::unique_ptr<detail::ColliderProxy> proxy_; // while enabled and active
};

class BoxCollider final : public Collider {
    TESSERA_TYPE(BoxCollider, Collider)
public:
    BoxCollider() = default;

    const Vector3& center() const { return center_; } // in the object's local space
    void SetCenter(const Vector3& center) { center_ = center; }
    const Vector3& size() const { return size_; } // full size in local space, before scale
    void SetSize(const Vector3& size);

    void Describe(detail::ShapeDesc& desc) const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

class SphereCollider final : public Collider {
    TESSERA_TYPE(SphereCollider, Collider)
public:
    SphereCollider() = default;

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center) { center_ = center; }
    // Before scale; the largest axis of the object's scale applies.
    float radius() const { return radius_; }
    void SetRadius(float radius);

    void Describe(detail::ShapeDesc& desc) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
    TESSERA_TYPE(CapsuleCollider, Collider)
public:
    CapsuleCollider() = default;

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center) { center_ = center; }
    float radius() const { return radius_; } // = 0.5
    void SetRadius(float radius);
    // Full height, caps included (= 2); below twice the radius the capsule is a sphere.
    float height() const { return height_; }
    void SetHeight(float height);
    // The axis the capsule stands along: 0 x, 1 y (default), 2 z.
    int direction() const { return direction_; }
    void SetDirection(int direction);

    void Describe(detail::ShapeDesc& desc) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A triangle mesh in the object's local space: vertices, and three vertex indices per
// triangle, wound clockwise seen from the side that rays hit. A convex collider uses the hull
// of the vertices; a rigid body that is not kinematic always does.
class MeshCollider final : public Collider {
    TESSERA_TYPE(MeshCollider, Collider)
public:
    MeshCollider() = default;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Bad indices or a count that is not a multiple of three leave the collider without a
    // shape, with a log line.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    bool convex() const { return convex_; }
    void SetConvex(bool convex) { convex_ = convex; }

    void Describe(detail::ShapeDesc& desc) const override;

private:
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
    unsigned meshVersion_ = 0;
};

} // namespace engine
