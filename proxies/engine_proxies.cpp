/*
 * Records that each hold a copy of the settings of one engine component, with code to fill them
 * from a live component, write them back, compare two of them and register their members by name.
 * Data runs from a component through Copy into the members, and from the members through Paste
 * into the same or another component of that type. Where values are transferred, both directions
 * first cast through As, so a component of the wrong type throws before anything has changed.
 * Animators and audio sources differ: their two transfers do nothing. A member that is to be
 * captured, restored and compared must appear in Reflect, Copy, Paste and Equals alike.
 */
#include "proxies/engine_proxies.h"

#include <bit>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/base/format.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"

namespace game {

namespace {

// Exact, component by component (the engine's own == is approximate).
bool Same(const engine::Vector3& a, const engine::Vector3& b) {
    // Positive and negative zero count as equal here, while a NaN component makes a vector unequal
    // even to itself.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// A float's hash as the records' format defines it: its bit pattern, with both zeros alike.
int FloatHash(float value) {
    // Negative zero compares equal to 0 and so yields 0 rather than its own pattern 0x80000000;
    // without this, two values that == calls equal would hash apart. Any other value, such as
    // 1.0f, gives its raw bits, 0x3F800000.
    return value == 0 ? 0 : std::bit_cast<int>(value);
}

// x ^ (y << 2) ^ (z >> 2), on 32-bit integers.
int VectorHash(const engine::Vector3& v) {
    // The left shift is done on unsigned so that high bits simply drop off, whatever the sign of
    // the hash.
    const auto shiftLeft = [](int h, int n) {
        return static_cast<int>(static_cast<unsigned>(h) << n);
    };
    // The right shift works on a signed int and therefore copies the sign bit: -1.0f, 0xBF800000,
    // becomes 0xEFE00000. For the vector (1, 1, 1) the three terms are 0x3F800000, 0xFE000000 and
    // 0x0FE00000, which combine to 0xCE600000. Changing a shift or its signedness changes the
    // resulting hashes.
    return FloatHash(v.x) ^ shiftLeft(FloatHash(v.y), 2) ^ (FloatHash(v.z) >> 2);
}

// The component as the mirrored type; another type is a caller's error (std::bad_cast).
template <class C>
C& As(engine::Component& component) {
    // Casting a reference rather than a pointer is what makes a mismatch throw instead of giving
    // null, so callers use the result without a check. A class derived from C passes as well.
    return dynamic_cast<C&>(component);
}

} // namespace

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(TransformProxy);

// The text is the name a member is registered under, and the compiler does not check it against
// the member pointer beside it, so the two have to be kept in step by hand. The same holds for the
// other Reflect methods.
void TransformProxy::Reflect(engine::TypeBuilder<TransformProxy>& t) {
    t.Field("position", &TransformProxy::position);
    t.Field("rotation", &TransformProxy::rotation);
    t.Field("scale", &TransformProxy::scale);
}

// In each initializer the name outside the parentheses is the member and the one inside is the
// parameter that shares its name.
TransformProxy::TransformProxy(const engine::Vector3& position, const engine::Quaternion& rotation,
                               const engine::Vector3& scale)
    : position(position), rotation(rotation), scale(scale) {}

// The members first take their defaults and are then overwritten by the copy. A virtual call made
// in a constructor runs this class's own version, so an override in a further derived class would
// not be reached from here.
TransformProxy::TransformProxy(engine::Transform& transform) {
    CopyComponentValuesIntoProxy(transform);
}

// Overwrites the whole record, whatever it held before. The component that was passed in is
// returned, which lets a caller chain on it; the other copy and paste methods do the same.
engine::Component& TransformProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& transform = As<engine::Transform>(component);
    position = transform.position();
    rotation = transform.rotation();
    // Scale is the local value while position and rotation are world values, so pasting under a
    // parent with another scale restores the pose but not necessarily the same final size.
    scale = transform.localScale();
    return component;
}

// The record itself is const and stays unchanged, so one record can be pasted into several
// transforms.
engine::Component&
TransformProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& transform = As<engine::Transform>(component);
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    transform.SetLocalScale(scale);
    return component;
}

bool TransformProxy::SamePosition(const engine::Vector3& a, const engine::Vector3& b) {
    return (a - b).sqrMagnitude() < kSquaredTolerance;
}

// For unit quaternions the dot product is the cosine of half the angle between them, so the limit
// allows a turn of roughly 0.16 degrees. The sign is kept, which is why q and -q, with a dot
// product of -1, come out unequal although they describe the same turn. An all-zero quaternion
// gives 0 and does not even equal itself.
bool TransformProxy::SameRotation(const engine::Quaternion& a, const engine::Quaternion& b) {
    return engine::Quaternion::Dot(a, b) > kRotationTolerance;
}

// A null result from the type check ends the comparison with false before any member is read.
// Scale goes through SamePosition too and so shares its distance limit.
bool TransformProxy::Equals(const ComponentProxy* other) const {
    const TransformProxy* o = ProxyOf::Same(other);
    return o && SamePosition(position, o->position) && SameRotation(rotation, o->rotation) &&
           SamePosition(scale, o->scale);
}

// The numbers in braces pick the arguments by position, so reordering the arguments means
// renumbering the text.
std::string TransformProxy::ToString() const {
    return engine::StringFormat("[TransformProxy] Pos: {0}, Rot: {1}, Scale: {2}", position,
                                rotation, scale);
}

int TransformProxy::HashCode() const {
    // Follows the pattern of VectorHash with w added, shifted right by one. The identity rotation
    // has only w set, to 1, and gives 0x3F800000 >> 1, which is 0x1FC00000.
    const int rotationHash = FloatHash(rotation.x) ^
                             static_cast<int>(static_cast<unsigned>(FloatHash(rotation.y)) << 2) ^
                             (FloatHash(rotation.z) >> 2) ^ (FloatHash(rotation.w) >> 1);
    // Position and scale enter the same way, so exchanging them leaves the hash as it is, and
    // equal ones cancel out: with both at (1, 1, 1) and the identity rotation, just 0x1FC00000
    // remains.
    return VectorHash(position) ^ rotationHash ^ VectorHash(scale);
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(RigidbodyProxy);

void RigidbodyProxy::Reflect(engine::TypeBuilder<RigidbodyProxy>& t) {
    t.Field("mass", &RigidbodyProxy::mass);
    t.Field("drag", &RigidbodyProxy::drag);
    t.Field("angularDrag", &RigidbodyProxy::angularDrag);
    t.Field("gravity", &RigidbodyProxy::gravity);
    t.Field("isKinematic", &RigidbodyProxy::isKinematic);
}

// The first three arguments are all floats and the last two both flags, so swapped arguments still
// compile; the order is mass, drag, angular drag, gravity, kinematic.
RigidbodyProxy::RigidbodyProxy(float mass, float drag, float angularDrag, bool gravity,
                               bool isKinematic)
    : mass(mass), drag(drag), angularDrag(angularDrag), gravity(gravity), isKinematic(isKinematic) {
}

// Fills the record through the copy method, so the list of what is read from a body is kept in one
// place.
RigidbodyProxy::RigidbodyProxy(engine::Rigidbody& rigidbody) {
    CopyComponentValuesIntoProxy(rigidbody);
}

// Only settings are taken. Nothing about the body's motion, such as its velocity, enters the
// record.
engine::Component& RigidbodyProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& body = As<engine::Rigidbody>(component);
    mass = body.mass();
    drag = body.drag();
    angularDrag = body.angularDrag();
    gravity = body.useGravity();
    isKinematic = body.isKinematic();
    return component;
}

// Writes all five settings each time, also those that already match the body.
engine::Component&
RigidbodyProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& body = As<engine::Rigidbody>(component);
    body.SetMass(mass);
    body.SetDrag(drag);
    body.SetAngularDrag(angularDrag);
    body.SetUseGravity(gravity);
    body.SetIsKinematic(isKinematic);
    return component;
}

// The floats are compared exactly, without the tolerance that transforms use, so a value that went
// through arithmetic or rounding may no longer match.
bool RigidbodyProxy::Equals(const ComponentProxy* other) const {
    const RigidbodyProxy* o = ProxyOf::Same(other);
    return o && mass == o->mass && drag == o->drag && angularDrag == o->angularDrag &&
           gravity == o->gravity && isKinematic == o->isKinematic;
}

std::string RigidbodyProxy::ToString() const {
    return engine::StringFormat(
        "[RigidbodyProxy] Mass: {0}, Drag: {1}, angularDrag: {2}, gravity: {3}, isKinematic: {4}",
        mass, drag, angularDrag, gravity, isKinematic);
}

// The two flags are left out, so bodies that differ only in them share a hash and need Equals to
// tell them apart. Equal records still hash alike. The defaults 1, 0 and 0.05 give 0x3F800000 ^ 0
// ^ 0x3D4CCCCD, which is 0x02CCCCCD; exchanging mass and drag would give the same number.
int RigidbodyProxy::HashCode() const {
    return FloatHash(mass) ^ FloatHash(drag) ^ FloatHash(angularDrag);
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(BoxColliderProxy);

void BoxColliderProxy::Reflect(engine::TypeBuilder<BoxColliderProxy>& t) {
    t.Field("isTrigger", &BoxColliderProxy::isTrigger);
    t.Field("center", &BoxColliderProxy::center);
    t.Field("size", &BoxColliderProxy::size);
}

// The cast to the box type means that a collider of another shape is rejected here, although the
// shapes share settings such as the trigger flag.
engine::Component& BoxColliderProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& box = As<engine::BoxCollider>(component);
    isTrigger = box.isTrigger();
    center = box.center();
    size = box.size();
    return component;
}

engine::Component&
BoxColliderProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& box = As<engine::BoxCollider>(component);
    box.SetIsTrigger(isTrigger);
    box.SetCenter(center);
    box.SetSize(size);
    return component;
}

bool BoxColliderProxy::Equals(const ComponentProxy* other) const {
    const BoxColliderProxy* o = ProxyOf::Same(other);
    // The game:: prefix is needed: inside the class, plain Same finds the member inherited from
    // ProxyOf, the one used just above for the type check, and hides the free function that
    // compares vectors. The other Equals methods with a center need it for the same reason.
    return o && isTrigger == o->isTrigger && game::Same(center, o->center) &&
           game::Same(size, o->size);
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(CapsuleColliderProxy);

void CapsuleColliderProxy::Reflect(engine::TypeBuilder<CapsuleColliderProxy>& t) {
    t.Field("isTrigger", &CapsuleColliderProxy::isTrigger);
    t.Field("center", &CapsuleColliderProxy::center);
    t.Field("radius", &CapsuleColliderProxy::radius);
    t.Field("height", &CapsuleColliderProxy::height);
    t.Field("direction", &CapsuleColliderProxy::direction);
}

engine::Component&
CapsuleColliderProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& capsule = As<engine::CapsuleCollider>(component);
    isTrigger = capsule.isTrigger();
    center = capsule.center();
    radius = capsule.radius();
    height = capsule.height();
    direction = capsule.direction();
    return component;
}

// Direction is passed on as the plain axis index, with no range check here, so the record has to
// hold 0, 1 or 2 by then.
engine::Component&
CapsuleColliderProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& capsule = As<engine::CapsuleCollider>(component);
    capsule.SetIsTrigger(isTrigger);
    capsule.SetCenter(center);
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
    capsule.SetDirection(direction);
    return component;
}

bool CapsuleColliderProxy::Equals(const ComponentProxy* other) const {
    const CapsuleColliderProxy* o = ProxyOf::Same(other);
    return o && isTrigger == o->isTrigger && game::Same(center, o->center) && radius == o->radius &&
           height == o->height && direction == o->direction;
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(SphereColliderProxy);

void SphereColliderProxy::Reflect(engine::TypeBuilder<SphereColliderProxy>& t) {
    t.Field("isTrigger", &SphereColliderProxy::isTrigger);
    t.Field("center", &SphereColliderProxy::center);
    t.Field("radius", &SphereColliderProxy::radius);
}

engine::Component& SphereColliderProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& sphere = As<engine::SphereCollider>(component);
    isTrigger = sphere.isTrigger();
    center = sphere.center();
    radius = sphere.radius();
    return component;
}

// A newly made record has radius 0, and pasting it would write that 0 to the collider; fill the
// record before pasting.
engine::Component&
SphereColliderProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& sphere = As<engine::SphereCollider>(component);
    sphere.SetIsTrigger(isTrigger);
    sphere.SetCenter(center);
    sphere.SetRadius(radius);
    return component;
}

bool SphereColliderProxy::Equals(const ComponentProxy* other) const {
    const SphereColliderProxy* o = ProxyOf::Same(other);
    return o && isTrigger == o->isTrigger && game::Same(center, o->center) && radius == o->radius;
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(MeshColliderProxy);

void MeshColliderProxy::Reflect(engine::TypeBuilder<MeshColliderProxy>& t) {
    t.Field("convex", &MeshColliderProxy::convex);
    t.Field("isTrigger", &MeshColliderProxy::isTrigger);
}

// The collider's mesh itself is not captured, only the two flags, so a paste leaves the target
// with the mesh it already has.
engine::Component& MeshColliderProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& mesh = As<engine::MeshCollider>(component);
    convex = mesh.convex();
    isTrigger = mesh.isTrigger();
    return component;
}

engine::Component&
MeshColliderProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& mesh = As<engine::MeshCollider>(component);
    mesh.SetConvex(convex);
    mesh.SetIsTrigger(isTrigger);
    return component;
}

bool MeshColliderProxy::Equals(const ComponentProxy* other) const {
    const MeshColliderProxy* o = ProxyOf::Same(other);
    return o && convex == o->convex && isTrigger == o->isTrigger;
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(MeshRendererProxy);

void MeshRendererProxy::Reflect(engine::TypeBuilder<MeshRendererProxy>& t) {
    t.Field("receiveShadows", &MeshRendererProxy::receiveShadows);
    t.Field("useLightProbes", &MeshRendererProxy::useLightProbes);
}

// Leaves useLightProbes as it was: a fresh record keeps false, and a record filled earlier keeps
// its value across a new capture.
engine::Component& MeshRendererProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    receiveShadows = As<engine::MeshRenderer>(component).receiveShadows;
    return component;
}

engine::Component&
MeshRendererProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    As<engine::MeshRenderer>(component).receiveShadows = receiveShadows;
    return component;
}

// Includes useLightProbes although a capture never sets it, so a fresh capture and a record that
// holds true there differ even when their shadow flags agree.
bool MeshRendererProxy::Equals(const ComponentProxy* other) const {
    const MeshRendererProxy* o = ProxyOf::Same(other);
    return o && receiveShadows == o->receiveShadows && useLightProbes == o->useLightProbes;
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(MeshFilterProxy);

void MeshFilterProxy::Reflect(engine::TypeBuilder<MeshFilterProxy>& t) {
    t.Field("mesh", &MeshFilterProxy::mesh);
}

// Takes the shared mesh and keeps a reference to that object, not a copy of its vertices; later
// changes to the mesh are therefore visible through the record as well.
engine::Component& MeshFilterProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    mesh = As<engine::MeshFilter>(component).sharedMesh();
    return component;
}

engine::Component&
MeshFilterProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    // A record without a mesh passes null on, so a paste does not skip the setter in that case.
    As<engine::MeshFilter>(component).SetSharedMesh(mesh.get());
    return component;
}

// Compares addresses, not contents: two separate meshes with identical vertices are unequal, while
// two records without a mesh are equal.
bool MeshFilterProxy::Equals(const ComponentProxy* other) const {
    const MeshFilterProxy* o = ProxyOf::Same(other);
    return o && mesh.get() == o->mesh.get();
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(CharacterControllerProxy);

void CharacterControllerProxy::Reflect(engine::TypeBuilder<CharacterControllerProxy>& t) {
    t.Field("slopeLimit", &CharacterControllerProxy::slopeLimit);
    t.Field("center", &CharacterControllerProxy::center);
    t.Field("radius", &CharacterControllerProxy::radius);
    t.Field("height", &CharacterControllerProxy::height);
    t.Field("stepOffset", &CharacterControllerProxy::stepOffset);
}

engine::Component&
CharacterControllerProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& controller = As<engine::CharacterController>(component);
    slopeLimit = controller.slopeLimit();
    center = controller.center();
    radius = controller.radius();
    height = controller.height();
    stepOffset = controller.stepOffset();
    return component;
}

// All five values are written as they stand, with no range check here. Every float in a fresh
// record is 0, radius and height included, so the record needs real values before it is pasted.
engine::Component&
CharacterControllerProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& controller = As<engine::CharacterController>(component);
    controller.SetSlopeLimit(slopeLimit);
    controller.SetCenter(center);
    controller.SetRadius(radius);
    controller.SetHeight(height);
    controller.SetStepOffset(stepOffset);
    return component;
}

bool CharacterControllerProxy::Equals(const ComponentProxy* other) const {
    const CharacterControllerProxy* o = ProxyOf::Same(other);
    return o && slopeLimit == o->slopeLimit && game::Same(center, o->center) &&
           radius == o->radius && height == o->height && stepOffset == o->stepOffset;
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(NavMeshAgentProxy);

// Registers all thirteen members, including the four that copy and paste pass over, so those
// remain part of the record.
void NavMeshAgentProxy::Reflect(engine::TypeBuilder<NavMeshAgentProxy>& t) {
    t.Field("radius", &NavMeshAgentProxy::radius);
    t.Field("height", &NavMeshAgentProxy::height);
    t.Field("baseOffset", &NavMeshAgentProxy::baseOffset);
    t.Field("speed", &NavMeshAgentProxy::speed);
    t.Field("angularSpeed", &NavMeshAgentProxy::angularSpeed);
    t.Field("acceleration", &NavMeshAgentProxy::acceleration);
    t.Field("stoppingDistance", &NavMeshAgentProxy::stoppingDistance);
    t.Field("autoBraking", &NavMeshAgentProxy::autoBraking);
    t.Field("obstacleAvoidanceType", &NavMeshAgentProxy::obstacleAvoidanceType);
    t.Field("avoidancePriority", &NavMeshAgentProxy::avoidancePriority);
    t.Field("autoTraverseOffMeshLink", &NavMeshAgentProxy::autoTraverseOffMeshLink);
    t.Field("autoRepath", &NavMeshAgentProxy::autoRepath);
    t.Field("areaMask", &NavMeshAgentProxy::areaMask);
}

// Sets nine of the thirteen members. The avoidance type and priority, the off-mesh link flag and
// autoRepath keep what the record held before, which for a new record means their defaults.
engine::Component& NavMeshAgentProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    const auto& agent = As<engine::NavMeshAgent>(component);
    radius = agent.radius;
    height = agent.height;
    baseOffset = agent.baseOffset;
    speed = agent.speed;
    angularSpeed = agent.angularSpeed;
    acceleration = agent.acceleration;
    stoppingDistance = agent.stoppingDistance;
    autoBraking = agent.autoBraking;
    areaMask = agent.areaMask;
    return component;
}

// Writes back the same nine members that the copy reads; keep the two lists matched, or a capture
// followed by a paste would lose a setting or write a stale one.
engine::Component&
NavMeshAgentProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    auto& agent = As<engine::NavMeshAgent>(component);
    agent.radius = radius;
    agent.height = height;
    agent.baseOffset = baseOffset;
    agent.speed = speed;
    agent.angularSpeed = angularSpeed;
    agent.acceleration = acceleration;
    agent.stoppingDistance = stoppingDistance;
    agent.autoBraking = autoBraking;
    agent.areaMask = areaMask;
    return component;
}

// Compares all thirteen members, also the four a capture leaves alone. A record holding
// avoidancePriority 50 thus differs from a fresh capture, which has 0, even if every setting of
// the agent matches.
bool NavMeshAgentProxy::Equals(const ComponentProxy* other) const {
    const NavMeshAgentProxy* o = ProxyOf::Same(other);
    return o && radius == o->radius && height == o->height && baseOffset == o->baseOffset &&
           speed == o->speed && angularSpeed == o->angularSpeed &&
           acceleration == o->acceleration && stoppingDistance == o->stoppingDistance &&
           autoBraking == o->autoBraking && obstacleAvoidanceType == o->obstacleAvoidanceType &&
           avoidancePriority == o->avoidancePriority &&
           autoTraverseOffMeshLink == o->autoTraverseOffMeshLink && autoRepath == o->autoRepath &&
           areaMask == o->areaMask;
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(AnimatorProxy);

void AnimatorProxy::Reflect(engine::TypeBuilder<AnimatorProxy>& t) {
    t.Field("bodyPosition", &AnimatorProxy::bodyPosition);
}

// There is no cast here, so unlike most of the other copy methods this one accepts a component of
// any type without throwing.
engine::Component& AnimatorProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    return component;
}

engine::Component&
AnimatorProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    return component;
}

// Since copying never sets the position, a difference found here comes from values the records
// were given by other means, not from the animators.
bool AnimatorProxy::Equals(const ComponentProxy* other) const {
    const AnimatorProxy* o = ProxyOf::Same(other);
    return o && game::Same(bodyPosition, o->bodyPosition);
}

// ---------------------------------------------------------------------------------------------

TESSERA_PROXY(AudioSourceProxy);

void AudioSourceProxy::Reflect(engine::TypeBuilder<AudioSourceProxy>& t) {
    t.Field("mute", &AudioSourceProxy::mute);
    t.Field("bypassEffects", &AudioSourceProxy::bypassEffects);
    t.Field("bypassListenerEffects", &AudioSourceProxy::bypassListenerEffects);
    t.Field("bypassReverbZones", &AudioSourceProxy::bypassReverbZones);
    t.Field("playOnAwake", &AudioSourceProxy::playOnAwake);
    t.Field("loop", &AudioSourceProxy::loop);
    t.Field("priority", &AudioSourceProxy::priority);
    t.Field("volume", &AudioSourceProxy::volume);
    t.Field("pitch", &AudioSourceProxy::pitch);
    t.Field("spatialBlend", &AudioSourceProxy::spatialBlend);
    t.Field("reverbZoneMix", &AudioSourceProxy::reverbZoneMix);
    t.Field("dopplerLevel", &AudioSourceProxy::dopplerLevel);
    t.Field("rolloffMode", &AudioSourceProxy::rolloffMode);
    t.Field("minDistance", &AudioSourceProxy::minDistance);
    t.Field("maxDistance", &AudioSourceProxy::maxDistance);
    t.Field("spread", &AudioSourceProxy::spread);
}

// Returns the component without looking at it, so neither its type nor its settings matter here.
engine::Component& AudioSourceProxy::CopyComponentValuesIntoProxy(engine::Component& component) {
    return component;
}

// The target keeps its own settings; volume and pitch, both 0 in a fresh record, are not written
// to it.
engine::Component&
AudioSourceProxy::PasteProxyValuesIntoComponent(engine::Component& component) const {
    return component;
}

// Compares the full set of members, so records given differing values by other means than a
// capture are still told apart.
bool AudioSourceProxy::Equals(const ComponentProxy* other) const {
    const AudioSourceProxy* o = ProxyOf::Same(other);
    return o && mute == o->mute && bypassEffects == o->bypassEffects &&
           bypassListenerEffects == o->bypassListenerEffects &&
           bypassReverbZones == o->bypassReverbZones && playOnAwake == o->playOnAwake &&
           loop == o->loop && priority == o->priority && volume == o->volume && pitch == o->pitch &&
           spatialBlend == o->spatialBlend && reverbZoneMix == o->reverbZoneMix &&
           dopplerLevel == o->dopplerLevel && rolloffMode == o->rolloffMode &&
           minDistance == o->minDistance && maxDistance == o->maxDistance && spread == o->spread;
}

} // namespace game
