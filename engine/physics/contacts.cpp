// Contacts: which collider pairs touch after each step, and the enter, stay and exit callbacks.

#include <algorithm>

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_local.h"

namespace engine {

const ContactPoint& Collision::GetContact(int index) const {
    if (index < 0 || index >= contactCount()) {
        static const ContactPoint none;
        LogError("Collision.GetContact: index " + std::to_string(index) + " is out of range (" +
                 std::to_string(contactCount()) + " contacts)");
        return none;
    }
    return contacts[index];
}

namespace detail {

namespace {

// How close two solid surfaces count as touching (a trigger needs an overlap).
constexpr float kTouchDistance = 0.01f;

// A behaviour of the game's: the engine's own physics components have no use for contact
// callbacks, and skipping them keeps bodies without scripts cheap. Type records are compared
// rather than cast, as this runs for every contact of every step.
bool IsReceiver(const Component& component) {
    const TypeInfo& type = component.GetType();
    return type.IsA(Behaviour::StaticType()) && !type.IsA(Collider::StaticType()) &&
           &type != &Rigidbody::StaticType() && &type != &SpringJoint::StaticType() &&
           !component.destroyed();
}

void CollectReceivers(const GameObject& object, std::vector<Ref<Behaviour>>& out) {
    if (GoingAway(object)) {
        return;
    }
    for (Component* component : object.components()) {
        if (IsReceiver(*component)) {
            out.emplace_back(static_cast<Behaviour*>(component));
        }
    }
}

Rigidbody* BoundRigidbody(const Collider& collider) {
    const ColliderProxy* proxy = collider.proxy();
    if (proxy) {
        return proxy->body ? proxy->body->rigidbody : nullptr;
    }
    return collider.attachedRigidbody();
}

// The velocity the collider met the other with: a dynamic body's from before the contacts of
// the step changed it, so that an impact reads as the speed of the impact.
Vector3 LinearVelocity(const Collider& collider) {
    const ColliderProxy* proxy = collider.proxy();
    if (proxy && proxy->body && proxy->body->inWorld) {
        const BodyProxy& body = *proxy->body;
        if (!body.kinematic) {
            return body.body->isActive() ? body.stepVelocity : Vector3::zero();
        }
        return FromBt(body.body->getLinearVelocity());
    }
    if (const Rigidbody* rb = BoundRigidbody(collider)) {
        return rb->velocity();
    }
    if (const auto* controller = dynamic_cast<const CharacterController*>(&collider)) {
        return controller->velocity();
    }
    return Vector3::zero();
}

Collision MakeCollision(const Collider& self, const Collider& other,
                        const std::vector<ContactPoint>& contacts, const Vector3& impulse,
                        bool flip) {
    Collision collision;
    collision.collider = const_cast<Collider*>(&other);
    Rigidbody* rb = BoundRigidbody(other);
    collision.rigidbody = rb;
    collision.transform = rb ? rb->transform() : other.transform();
    collision.gameObject = other.gameObject();
    collision.contacts.reserve(contacts.size());
    for (const ContactPoint& contact : contacts) {
        ContactPoint seen = contact;
        if (flip) {
            seen.normal = -contact.normal;
        }
        seen.thisCollider = const_cast<Collider*>(&self);
        seen.otherCollider = const_cast<Collider*>(&other);
        collision.contacts.push_back(std::move(seen));
    }
    collision.relativeVelocity = LinearVelocity(other) - LinearVelocity(self);
    collision.impulse = flip ? -impulse : impulse;
    return collision;
}

bool Awake(const Collider& collider) {
    const ColliderProxy* proxy = collider.proxy();
    if (!proxy) {
        return false;
    }
    if (proxy->controller) {
        return true;
    }
    return proxy->body && proxy->body->inWorld && proxy->body->body->isActive();
}

bool HasReceiver(const GameObject& object) {
    for (Component* component : object.components()) {
        if (IsReceiver(*component)) {
            return true;
        }
    }
    return false;
}

// Whether any behaviour could hear the collider's contacts: pairs nobody hears are not gathered.
// Worked out again only when components have come or gone somewhere, and then looked at
// closely only when they have on the collider's object or its body's.
bool Heard(ColliderProxy& proxy) {
    const std::uint64_t now = GameObject::anyComponentsVersion();
    const Rigidbody* rb = proxy.body ? proxy.body->rigidbody : nullptr;
    if (proxy.heardAt == now && proxy.heardBody == rb) {
        return proxy.heard;
    }
    const GameObject& own = *proxy.collider->gameObject();
    const GameObject* body = rb && rb->gameObject() != &own ? rb->gameObject() : nullptr;
    const std::uint64_t bodyVersion = body ? body->componentsVersion() : 0;
    if (proxy.heardBody != rb || proxy.heardOwnVersion != own.componentsVersion() ||
        proxy.heardBodyVersion != bodyVersion) {
        proxy.heardOwnVersion = own.componentsVersion();
        proxy.heardBodyVersion = bodyVersion;
        proxy.heard = HasReceiver(own) || (body && HasReceiver(*body));
    }
    proxy.heardAt = now;
    proxy.heardBody = rb;
    return proxy.heard;
}

void CollectReceivers(const Collider& collider, std::vector<Ref<Behaviour>>& out) {
    const GameObject& own = *collider.gameObject();
    CollectReceivers(own, out);
    if (const Rigidbody* rb = BoundRigidbody(collider); rb && rb->gameObject() != &own) {
        CollectReceivers(*rb->gameObject(), out);
    }
}

// contacts and impulse as the pair's first collider sees them.
void Deliver(const ContactEvent& event, Collider& self, Collider& other, bool flip,
             const std::vector<ContactPoint>& contacts, const Vector3& impulse,
             const std::vector<Ref<Behaviour>>& receivers) {
    if (receivers.empty()) {
        return;
    }
    if (event.key.trigger) {
        for (const Ref<Behaviour>& receiver : receivers) {
            if (!receiver || other.destroyed()) {
                continue;
            }
            switch (event.phase) {
            case ContactPhase::Enter:
                receiver->OnTriggerEnter(other);
                break;
            case ContactPhase::Stay:
                receiver->OnTriggerStay(other);
                break;
            case ContactPhase::Exit:
                receiver->OnTriggerExit(other);
                break;
            }
        }
        return;
    }
    const Collision collision = MakeCollision(self, other, contacts, impulse, flip);
    for (const Ref<Behaviour>& receiver : receivers) {
        if (!receiver) {
            continue;
        }
        switch (event.phase) {
        case ContactPhase::Enter:
            receiver->OnCollisionEnter(collision);
            break;
        case ContactPhase::Stay:
            receiver->OnCollisionStay(collision);
            break;
        case ContactPhase::Exit:
            receiver->OnCollisionExit(collision);
            break;
        }
    }
}

bool EventOrder(const ContactEvent& x, const ContactEvent& y) {
    if (x.key.trigger != y.key.trigger) {
        return x.key.trigger; // triggers first
    }
    if (x.key.a != y.key.a) {
        return x.key.a < y.key.a;
    }
    return x.key.b < y.key.b;
}

} // namespace

bool GoingAway(const GameObject& object) {
    if (!object.activeInHierarchy()) {
        return true;
    }
    for (const Transform* t = object.transform(); t; t = t->parent()) {
        if (t->gameObject()->destroyPending()) {
            return true;
        }
    }
    return false;
}

void PhysicsWorld::GatherContacts(std::vector<ContactEvent>& events) {
    const std::uint64_t step = stepCount_;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const int count = manifold->getNumContacts();
        if (count == 0) {
            continue;
        }
        const PhysicsObject* objectA = OwnerOf(manifold->getBody0());
        const PhysicsObject* objectB = OwnerOf(manifold->getBody1());
        if (!objectA || !objectB) {
            continue;
        }
        const bool trigger = objectA->trigger || objectB->trigger;
        ContactPair* pair = nullptr;
        const ColliderProxy* pairA = nullptr;
        const ColliderProxy* pairB = nullptr;
        bool swap = false;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (point.getDistance() > (trigger ? 0.0f : kTouchDistance)) {
                continue;
            }
            ColliderProxy* a = objectA->ColliderAt(point.m_index0);
            ColliderProxy* b = objectB->ColliderAt(point.m_index1);
            if (!a || !b || a == b) {
                continue;
            }
            // The points of a manifold nearly always belong to one collider pair.
            if (a != pairA || b != pairB) {
                pairA = a;
                pairB = b;
                pair = nullptr;
                if (!Heard(*a) && !Heard(*b)) {
                    continue;
                }
                const int idA = a->collider->GetInstanceID();
                const int idB = b->collider->GetInstanceID();
                swap = idA > idB;
                const PairKey key{swap ? idB : idA, swap ? idA : idB, trigger};
                auto [it, inserted] = pairs_.try_emplace(key);
                pair = &it->second;
                if (inserted) {
                    pair->a = swap ? b->collider : a->collider;
                    pair->b = swap ? a->collider : b->collider;
                    pair->trigger = trigger;
                }
                if (pair->seenStep != step) {
                    pair->seenStep = step;
                    pair->contacts.clear();
                    pair->impulse = Vector3::zero();
                }
            }
            if (!pair || trigger) {
                continue;
            }
            // Bullet's normal points from the manifold's second body toward its first.
            const Vector3 towardA = FromBt(point.m_normalWorldOnB);
            const Vector3 normal = swap ? -towardA : towardA;
            ContactPoint contact;
            contact.point =
                FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
            contact.normal = normal;
            contact.separation = point.getDistance();
            pair->contacts.push_back(std::move(contact));
            pair->impulse += normal * point.getAppliedImpulse();
        }
    }

    for (auto it = pairs_.begin(); it != pairs_.end();) {
        ContactPair& pair = it->second;
        if (!pair.a || !pair.b) {
            it = pairs_.erase(it);
            continue;
        }
        ContactEvent event;
        event.key = it->first;
        if (pair.seenStep != step) {
            if (pair.entered) {
                event.phase = ContactPhase::Exit;
                event.a = pair.a;
                event.b = pair.b;
                events.push_back(std::move(event));
            }
            it = pairs_.erase(it);
            continue;
        }
        if (pair.fresh) {
            pair.fresh = false;
            event.phase = ContactPhase::Enter;
        } else if (Awake(*pair.a) || Awake(*pair.b)) {
            event.phase = ContactPhase::Stay;
        } else {
            ++it; // both sides asleep: the pair holds, but says nothing
            continue;
        }
        events.push_back(std::move(event));
        ++it;
    }
    std::sort(events.begin(), events.end(), EventOrder);
}

void PhysicsWorld::DispatchEvents(std::vector<ContactEvent>& events) {
    std::vector<ContactEvent>* outer = dispatchQueue_;
    if (outer) {
        // Already delivering: these go after the event being delivered now.
        outer->insert(outer->end(), events.begin(), events.end());
        return;
    }
    dispatchQueue_ = &events;
    // Callbacks may add exits to the list while it is walked, so it is walked by index and
    // each event is copied out first.
    for (std::size_t i = 0; i < events.size(); ++i) {
        ContactEvent event = events[i];
        const ContactPair* pair = nullptr;
        if (event.phase != ContactPhase::Exit) {
            // A callback may have ended the pair (disabled or destroyed a collider) meanwhile.
            auto found = pairs_.find(event.key);
            if (found == pairs_.end()) {
                continue;
            }
            found->second.entered = true;
            pair = &found->second;
        }
        Collider* a = pair ? pair->a.get() : event.a.get();
        Collider* b = pair ? pair->b.get() : event.b.get();
        if (!a || !b) {
            continue;
        }
        std::vector<Ref<Behaviour>> receiversA;
        std::vector<Ref<Behaviour>> receiversB;
        CollectReceivers(*a, receiversA);
        CollectReceivers(*b, receiversB);
        if (receiversA.empty() && receiversB.empty()) {
            continue;
        }
        if (pair) {
            // Held from here on: the callbacks may end the pair.
            event.a = pair->a;
            event.b = pair->b;
        }
        // Copied: a callback may end the pair while they are in use.
        std::vector<ContactPoint> contacts;
        Vector3 impulse;
        if (pair && !event.key.trigger) {
            contacts = pair->contacts;
            impulse = pair->impulse;
        }
        Deliver(event, *a, *b, false, contacts, impulse, receiversA);
        a = event.a.get();
        b = event.b.get();
        if (!a || !b) {
            continue;
        }
        if (!receiversA.empty()) {
            receiversB.clear(); // the callbacks may have changed who is listening
            CollectReceivers(*b, receiversB);
        }
        Deliver(event, *b, *a, true, contacts, impulse, receiversB);
    }
    dispatchQueue_ = nullptr;
}

void PhysicsWorld::EndContacts(const Collider& collider) {
    const int id = collider.GetInstanceID();
    std::vector<ContactEvent> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.a == id || it->first.b == id) {
            if (it->second.entered) {
                ContactEvent event;
                event.phase = ContactPhase::Exit;
                event.key = it->first;
                event.a = it->second.a;
                event.b = it->second.b;
                exits.push_back(std::move(event));
            }
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    if (exits.empty()) {
        return;
    }
    std::sort(exits.begin(), exits.end(), EventOrder);
    DispatchEvents(exits);
}

} // namespace detail
} // namespace engine
