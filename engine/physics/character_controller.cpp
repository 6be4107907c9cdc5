// The character controller's move: up by the step offset, across with sliding, then down again
// onto whatever is below, all with sweeps of a capsule grown by the skin width.

#include <cmath>

#include "engine/core/context.h"
#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_local.h"

namespace engine {

using detail::Candidate;
using detail::ColliderProxy;
using detail::FromBt;
using detail::PhysicsWorld;
using detail::ToBt;

// Carries a character capsule through the world by a requested motion and tells the object's
// behaviours what it touched. Move builds a short-lived ControllerMove, which first pushes the
// capsule out of overlaps and then runs the sweeps, gathering flags and hits as it goes. Move then
// stores the position, flags and velocity, and only after that calls the hit handlers. SimpleMove
// adds its own gravity on top of Move, and the setters keep the settings within the ranges the
// sweeps rely on.
TESSERA_REFLECT(CharacterController) {
    t.Field("slopeLimit", &CharacterController::slopeLimit_);
    t.Field("stepOffset", &CharacterController::stepOffset_);
    t.Field("skinWidth", &CharacterController::skinWidth_);
    t.Field("minMoveDistance", &CharacterController::minMoveDistance_);
    t.Field("center", &CharacterController::center_);
    t.Field("radius", &CharacterController::radius_);
    t.Field("height", &CharacterController::height_);
}

namespace {

// How far short of a surface each sweep stops, so that the next one starts clear of it.
constexpr float kBackOff = 0.005f;
// Closer than this at the start of a sweep counts as touching.
constexpr float kTouching = 0.002f;
// Each surface met during the sideways move uses up one iteration; motion still left after the
// last one is dropped.
constexpr int kSlideIterations = 4;

// One contact kept for the handlers. It holds a Ref to the collider, not the proxy, because
// handlers run after the sweeps and may destroy things.
struct MoveHit {
    Ref<Collider> collider;
    Vector3 point;
    Vector3 normal;
    Vector3 direction;
    float length = 0;
};

// The nearest obstacle of a single sweep. The distance is measured from the sweep's start, before
// the back-off is subtracted.
struct Blocker {
    ColliderProxy* proxy = nullptr;
    float distance = 0;
    Vector3 point;
    Vector3 normal;
};

// The state of one Move call. The constructor dereferences the controller's proxy, so the caller
// must have checked that it exists.
class ControllerMove {
public:
    ControllerMove(PhysicsWorld& world, CharacterController& controller)
        : world_(world), controller_(controller), self_(*controller.proxy()) {
        const Transform& transform = *controller.transform();
        const Vector3 scale = transform.lossyScale();
        const float radial = std::max(std::fabs(scale.x), std::fabs(scale.z));
        // Scale widens the capsule by the larger horizontal axis and lengthens it by y. With
        // radius 0.5, height 2 and scale (2, 1, 1) the radius becomes 1 and half the height is 1,
        // so the straight part has length 0 and the shape is a sphere.
        const float radius = std::max(1e-3f, controller.radius() * radial);
        const float halfHeight = controller.height() * std::fabs(scale.y) * 0.5f;
        halfSegment_ = std::max(0.0f, halfHeight - radius);
        radius_ = radius + controller.skinWidth();
        // The pivot-to-centre offset in world space. It can be worked out once because the move
        // only translates.
        offset_ = transform.TransformPoint(controller.center()) - transform.position();
        shape_ = detail::BuildQueryCapsule(radius_, halfSegment_);
        // A surface is walkable when its normal's y is at least this cosine: a limit of 45 degrees
        // gives about 0.7071. The clamp to 90 keeps the cosine from going negative for larger
        // limits.
        walkable_ = std::cos(Mathf::Clamp(controller.slopeLimit(), 0.0f, 90.0f) * Mathf::Deg2Rad);
    }

    // Returns the final pivot position; flags and hits are left in the members. Recovery comes
    // first because the sweeps ignore surfaces that the capsule starts inside.
    Vector3 Run(const Vector3& start, const Vector3& motion) {
        Vector3 position = Recover(start);
        const Vector3 across(motion.x, 0, motion.z);
        const float rise = std::max(0.0f, motion.y);
        const float fall = std::max(0.0f, -motion.y);
        const bool canStep = controller_.isGrounded() && across.sqrMagnitude() > 0;
        const std::size_t firstHit = hits_.size();

        const Vector3 stepped =
            Pass(position, across, rise, fall, canStep ? controller_.stepOffset() : 0.0f);
        // Climbing with the step offset must not carry the controller up onto a slope it could
        // not walk up: then it moves again without stepping.
        if (canStep && landedSteep_ && stepped.y > position.y + 1e-3f) {
            // Undo what the first pass recorded, or handlers would hear of contacts from a path
            // that was not taken. For example, with a 45 degree limit, landing 0.2 higher on a
            // slope whose normal.y is 0.5 leads here. The second pass starts again from the same
            // recovered position.
            hits_.resize(firstHit);
            flags_ = CollisionFlags::None;
            return Pass(position, across, rise, fall, 0.0f);
        }
        return stepped;
    }

    CollisionFlags flags() const { return flags_; }
    // Hits are in sweep order: up, across, down. The reference is valid only while this object
    // lives.
    const std::vector<MoveHit>& hits() const { return hits_; }

private:
    // Makes one attempt at the move with the given step height; zero means no stepping. It adds to
    // flags_ and hits_ without clearing them.
    Vector3 Pass(Vector3 position, const Vector3& across, float rise, float fall, float step) {
        // Up: the motion's own rise plus the step offset.
        float lifted = 0;
        if (rise + step > 0) {
            Blocker above;
            const float wanted = rise + step;
            if (Sweep(position, Vector3::up(), wanted, above)) {
                lifted = Travel(above, wanted);
                // A ceiling met only because of the step lift is recorded as a hit but does not
                // set Above, since the motion itself did not go up.
                if (rise > 0) {
                    flags_ |= CollisionFlags::Above;
                }
                Record(above, Vector3::up(), lifted);
            } else {
                lifted = wanted;
            }
            position.y += lifted;
        }
        // Only the lift beyond the motion's own rise is taken back. With rise 0.1 and step 0.3, a
        // full lift of 0.4 gives 0.3 to undo; a ceiling that stops the lift at 0.05 gives 0.
        const float stepUsed = std::max(0.0f, lifted - rise);

        position = Slide(position, across);

        // Down: back by what the step lifted, plus the motion's own fall.
        landedSteep_ = false;
        const float drop = stepUsed + fall;
        if (drop > 0) {
            Blocker below;
            if (Sweep(position, Vector3::down(), drop, below)) {
                const float travel = Travel(below, drop);
                position.y -= travel;
                if (below.normal.y > 1e-3f) {
                    flags_ |= CollisionFlags::Below;
                    // Run reads this to decide whether the step climbed something too steep.
                    landedSteep_ = below.normal.y < walkable_;
                }
                Record(below, Vector3::down(), travel);
            } else {
                position.y -= drop;
            }
        }
        return position;
    }

    // Moves as far as the first blocker, turns what is left along its surface and repeats. A
    // walkable slope keeps its full normal, so the rest of the motion tilts upward: 1 unit along x
    // against normal (-0.6, 0.8, 0) becomes (0.64, 0.48, 0).
    Vector3 Slide(Vector3 position, const Vector3& move) {
        Vector3 remaining = move;
        for (int i = 0; i < kSlideIterations && remaining.sqrMagnitude() > 1e-12f; ++i) {
            const float length = remaining.magnitude();
            const Vector3 direction = remaining / length;
            Blocker blocker;
            if (!Sweep(position, direction, length, blocker)) {
                position += remaining;
                break;
            }
            const float travel = Travel(blocker, length);
            position += direction * travel;
            Record(blocker, direction, travel);
            Vector3 normal = blocker.normal;
            if (normal.y < walkable_) {
                // A wall (or a slope too steep to walk): slide along it without climbing it.
                flags_ |= CollisionFlags::Sides;
                const Vector3 flat(normal.x, 0, normal.z);
                // A surface facing almost straight down has no usable horizontal normal, so its
                // own normal is kept.
                if (flat.sqrMagnitude() > 1e-8f) {
                    normal = flat.normalized();
                }
            }
            // Example: moving 1 along x and stopping after 0.4 at a wall with normal (-0.707, 0,
            // 0.707) leaves 0.6, which turns into (0.3, 0, 0.3).
            remaining = Vector3::ProjectOnPlane(direction * (length - travel), normal);
            if (Vector3::Dot(remaining, move) <= 0) {
                break; // never slide back against the move
            }
        }
        return position;
    }

    // Pushes the controller out of whatever its skin overlaps (something moved into it).
    Vector3 Recover(Vector3 position) {
        for (int round = 0; round < 4; ++round) {
            const btTransform pose = Pose(position);
            btVector3 min;
            btVector3 max;
            shape_->getAabb(pose, min, max);
            std::vector<Candidate> candidates;
            world_.CandidatesInBox(FromBt(min), FromBt(max), candidates);
            // Overlaps shallower than kTouching are left alone. Each round resolves only the
            // deepest one, since that push may change the others.
            float deepest = -kTouching;
            Vector3 push;
            for (const Candidate& candidate : candidates) {
                if (!Blocks(*candidate.proxy)) {
                    continue;
                }
                Vector3 normal;
                const float d = world_.DistanceToCandidate(candidate, *shape_, pose, &normal);
                if (d < deepest) {
                    deepest = d;
                    // The distance is negative inside a surface, so this moves out by the depth
                    // plus the back-off: at -0.01 the push is 0.015, ending 0.005 clear.
                    push = normal * (kBackOff - d);
                }
            }
            if (push == Vector3::zero()) {
                break;
            }
            position += push;
        }
        return position;
    }

    // How far a move of `wanted` goes when it meets the blocker.
    static float Travel(const Blocker& blocker, float wanted) {
        // With wanted 0.5, a blocker at 0.3 allows 0.295, and one at 0.003 allows 0 rather than a
        // step backwards.
        return Mathf::Clamp(blocker.distance - kBackOff, 0.0f, wanted);
    }

    // The nearest blocker within distance plus the back-off: a surface the controller rests
    // against, kBackOff away, still counts as touched.
    bool Sweep(const Vector3& position, const Vector3& direction, float wanted, Blocker& nearest) {
        if (wanted <= 0) {
            return false;
        }
        const float distance = wanted + kBackOff;
        const btTransform from = Pose(position);
        btVector3 shapeMin;
        btVector3 shapeMax;
        // The box is taken around the origin because the ray through the capsule's centre supplies
        // the position. The slack lets surfaces within touching range become candidates.
        shape_->getAabb(btTransform::getIdentity(), shapeMin, shapeMax);
        const btVector3 slack(kTouching, kTouching, kTouching);
        std::vector<Candidate> candidates;
        const Vector3 center = position + offset_;
        world_.CandidatesAlongRay(center, center + direction * distance, shapeMin - slack,
                                  shapeMax + slack, candidates);
        bool found = false;
        nearest.distance = distance;
        for (const Candidate& candidate : candidates) {
            if (!Blocks(*candidate.proxy)) {
                continue;
            }
            Vector3 outward;
            const float gap = world_.DistanceToCandidate(candidate, *shape_, from, &outward);
            if (gap < kTouching) {
                // Already touching: it blocks only a move into it.
                if (Vector3::Dot(outward, direction) < -1e-4f) {
                    nearest = Blocker{candidate.proxy, 0, center - outward * radius_, outward};
                    found = true;
                }
                continue;
            }
            detail::SweepHit hit;
            // The best distance so far limits each later sweep, so the order of candidates does
            // not decide which swept hit is nearest.
            if (world_.SweepCandidate(candidate, *shape_, from, direction, nearest.distance, hit) &&
                !hit.startedInside && hit.distance < nearest.distance) {
                nearest = Blocker{candidate.proxy, hit.distance, hit.point, hit.normal};
                found = true;
            }
        }
        return found;
    }

    // Filters what can stop the controller. Recover and Sweep both use it, so nothing pushes the
    // capsule out that it could otherwise pass through.
    bool Blocks(const ColliderProxy& other) const {
        if (&other == &self_ || other.trigger || !other.shape) {
            return false;
        }
        if (other.collider->transform()->IsChildOf(*controller_.transform())) {
            return false; // its own parts
        }
        return world_.MayCollide(self_, other);
    }

    // The rotation is always identity: the capsule stays upright however the object is turned.
    btTransform Pose(const Vector3& position) const {
        return btTransform(btQuaternion::getIdentity(), ToBt(position + offset_));
    }

    void Record(const Blocker& blocker, const Vector3& direction, float length) {
        hits_.push_back(
            MoveHit{blocker.proxy->collider, blocker.point, blocker.normal, direction, length});
    }

    PhysicsWorld& world_;
    CharacterController& controller_;
    ColliderProxy& self_;
    // Includes the skin width, unlike halfSegment_, which is derived from the radius without it.
    float radius_ = 0;
    float halfSegment_ = 0;
    Vector3 offset_;
    std::unique_ptr<btConvexShape> shape_;
    float walkable_ = 0.7071f;
    bool landedSteep_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    std::vector<MoveHit> hits_;
};

float Positive(float value, const char* what, const Object* context) {
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(value >= 0)) {
        LogWarning(std::string(what) + " can't be negative; 0 is used", context);
        return 0;
    }
    return value;
}

} // namespace

// Returns which sides were touched. An inactive controller keeps its earlier flags and velocity,
// while a motion that is too small clears both.
CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!isActiveAndEnabled() || !proxy()) {
        LogWarning("CharacterController.Move called on inactive controller", this);
        return CollisionFlags::None;
    }
    PhysicsWorld& world = *proxy()->world;
    world.BeginQuery();
    Transform& transform = *this->transform();
    const Vector3 start = transform.position();
    const float deltaTime = Context::Current().time().deltaTime;
    // The finite check also catches NaN, which the first comparison lets through, and motions so
    // large that their square overflows. With a minimum distance of 0, a zero motion still runs
    // and so still recovers from overlaps.
    if (motion.magnitude() < minMoveDistance_ || !std::isfinite(motion.sqrMagnitude())) {
        collisionFlags_ = CollisionFlags::None;
        velocity_ = Vector3::zero();
        return collisionFlags_;
    }

    ControllerMove move(world, *this);
    const Vector3 end = move.Run(start, motion);
    transform.SetPosition(end);
    world.MoveController(*proxy(), false);
    collisionFlags_ = move.flags();
    // Velocity comes from the distance really covered, including any recovery push, not from the
    // requested motion: 0.1 in 0.02 seconds gives 5.
    velocity_ = deltaTime > 0 ? (end - start) / deltaTime : Vector3::zero();

    const std::vector<MoveHit>& hits = move.hits();
    if (!hits.empty()) {
        const Ref<CharacterController> self(this);
        // The receivers are gathered before any handler runs, so a handler that adds or removes
        // components does not disturb the loop. The Refs are tested again before each call.
        std::vector<Ref<Behaviour>> receivers;
        for (Component* component : gameObject()->components()) {
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (behaviour && !dynamic_cast<Collider*>(behaviour) &&
                !dynamic_cast<Rigidbody*>(behaviour)) {
                receivers.emplace_back(behaviour);
            }
        }
        for (const MoveHit& moveHit : hits) {
            Collider* collider = moveHit.collider.get();
            if (!collider || !self) {
                continue;
            }
            ControllerColliderHit hit;
            hit.controller = self;
            hit.collider = collider;
            Rigidbody* rb = collider->attachedRigidbody();
            hit.rigidbody = rb;
            hit.gameObject = collider->gameObject();
            hit.transform = collider->transform();
            hit.point = moveHit.point;
            hit.normal = moveHit.normal;
            hit.moveDirection = moveHit.direction;
            hit.moveLength = moveHit.length;
            for (const Ref<Behaviour>& receiver : receivers) {
                if (receiver) {
                    receiver->OnControllerColliderHit(hit);
                }
            }
        }
    }
    return collisionFlags_;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    const float deltaTime = Context::Current().time().deltaTime;
    if (isGrounded()) {
        fallSpeed_ = 0;
    }
    // Gravity is added even when grounded, which keeps pressing the controller down so that the
    // downward sweep finds the floor again. At -9.81 and 0.02 seconds, the first frame asks for a
    // drop of about 0.0039. The y of speed is ignored.
    fallSpeed_ += Physics::gravity().y * deltaTime;
    Move(Vector3(speed.x * deltaTime, fallSpeed_ * deltaTime, speed.z * deltaTime));
    return isGrounded();
}

void CharacterController::SetRadius(float radius) {
    radius_ = Positive(radius, "CharacterController radius", this);
}

void CharacterController::SetHeight(float height) {
    height_ = Positive(height, "CharacterController height", this);
}

void CharacterController::SetSlopeLimit(float degrees) {
    // Values above 90 are stored as given, but a move treats them as 90.
    slopeLimit_ = Mathf::Clamp(degrees, 0.0f, 180.0f);
}

void CharacterController::SetStepOffset(float offset) {
    stepOffset_ = Positive(offset, "CharacterController stepOffset", this);
}

void CharacterController::SetSkinWidth(float width) {
    // The skin never reaches zero, even when a negative width has been replaced by 0.
    skinWidth_ = std::max(1e-4f, Positive(width, "CharacterController skinWidth", this));
}

void CharacterController::SetMinMoveDistance(float distance) {
    minMoveDistance_ = Positive(distance, "CharacterController minMoveDistance", this);
}

// Gives the plain settings, unscaled and without the skin, which only the move's own query capsule
// adds.
void CharacterController::Describe(detail::ShapeDesc& desc) const {
    desc.kind = detail::ShapeKind::Capsule;
    desc.center = center_;
    desc.radius = radius_;
    desc.height = height_;
    desc.direction = 1;
}

} // namespace engine
