#pragma once
// The path-following agent. Each frame, after every behaviour's Update, it reads its object's
// position (a move made by game code places it anew), walks its path on the scaled clock and
// writes the object back at mesh height plus baseOffset, turned toward its movement.
//
// Paths are computed at once, so pathPending is always false. The agent follows the path's
// corners exactly (no corner cutting, no avoidance between agents): what the game sees is
// repeatable frame for frame.
//
// Arrival: with stoppingDistance 0 the agent ends exactly on the end of its path with velocity
// and remainingDistance exactly 0, and the path is cleared (hasPath false). With a stopping
// distance it halts as soon as remainingDistance is within it and keeps the path.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

struct NavAgentCore;

class NavMeshAgent : public Behaviour {
    TESSERA_TYPE(NavMeshAgent, Behaviour)
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // --- settings, read every frame ---
    float speed = 3.5f;          // top speed, metres per second
    float angularSpeed = 120.0f; // turn rate toward the movement, degrees per second
    float acceleration = 8.0f;   // metres per second squared, speeding up and braking
    float stoppingDistance = 0;  // metres short of the end at which it halts
    bool autoBraking = true;     // slows down to stop on the end instead of halting at speed
    float radius = 0.5f;         // metres; the mesh is built for the scene's agent radius
    float height = 2.0f;         // metres
    float baseOffset = 0;        // height of the object above the mesh surface, metres
    int areaMask = NavMesh::AllAreas;
    bool updatePosition = true; // writes the object's position (and reads moves made to it)
    bool updateRotation = true; // turns the object toward its movement

    // --- the path ---
    // Computes the path at once from where the agent stands. A destination off the mesh goes to
    // the nearest point of the mesh within 8 m across and 20 m up or down of it: for a player on
    // a roof or a ledge, the foot of the building. False, keeping the old path, when the agent is
    // not on the mesh or no mesh is that near the destination. A partial path (unreachable
    // destination) counts as success: the agent goes as close as it can.
    bool SetDestination(const Vector3& target);
    // Follows toward the end of a path computed with NavMesh::CalculatePath.
    bool SetPath(const NavMeshPath& path);
    // The destination on the mesh; the agent's position when none was set.
    Vector3 destination() const;
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const { return pathStatus_; }
    // Along the path's corners; exactly 0 on arrival and without a path.
    float remainingDistance() const { return remainingDistance_; }
    // The path left to walk, from the agent's position.
    NavMeshPath path() const;
    // The next corner the agent walks toward; its position without a path.
    Vector3 steeringTarget() const;
    void ResetPath();
    bool CalculatePath(const Vector3& target, NavMeshPath& path);

    // --- motion ---
    // Exactly zero when stopped, arrived, warped or without a path.
    Vector3 velocity() const { return velocity_; }
    // Sets the current speed along the path (zero halts the agent until it speeds up again).
    void SetVelocity(const Vector3& velocity);
    // Where the agent would go at full speed and with braking.
    Vector3 desiredVelocity() const { return desiredVelocity_; }
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped);
    void Stop() { SetIsStopped(true); }
    void Resume() { SetIsStopped(false); }
    // Places the agent on the mesh near position, at once, and clears its path. False when
    // there is no mesh there.
    bool Warp(const Vector3& position);
    // Moves by offset along the mesh surface, sliding on its edges.
    void Move(const Vector3& offset);
    bool isOnNavMesh() const { return onMesh_; }
    // The simulated position on the mesh surface (without baseOffset).
    Vector3 nextPosition() const { return nextPosition_; }
    void SetNextPosition(const Vector3& position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct NavState;

    // Once per frame, from the navigation module's hook.
    void Step(float deltaTime);
    // The mesh was replaced: find the agent's place on the new one and its path again.
    void OnNavMeshChanged();
    bool Place(const Vector3& surfacePosition, bool logFailure);
    void FollowTransform();
    bool Repath();
    void Advance(float deltaTime);
    // The corridor's corners, found again only when the corridor or the mesh has changed.
    const std::vector<Vector3>& Corners() const;
    void UpdateRemaining();
    void Arrive();
    void Halt();
    void ClearPath();
    void WalkAlongCorners(const std::vector<Vector3>& corners, float distance);
    void WriteTransform();
    void TurnTowardMovement(float deltaTime);

    std::unique_ptr<NavAgentCore> core_;
    Vector3 nextPosition_;
    Vector3 destination_;
    bool hasDestination_ = false;
    Vector3 velocity_;
    Vector3 desiredVelocity_;
    float currentSpeed_ = 0;
    float remainingDistance_ = 0;
    NavMeshPathStatus pathStatus_ = NavMeshPathStatus::PathInvalid;
    bool hasPath_ = false;
    bool isStopped_ = false;
    bool onMesh_ = false;
    Vector3 lastWritten_; // the object's position as the agent last saw or set it
};

} // namespace engine
