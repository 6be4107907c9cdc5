/*
 * Checks how damageable props, damage senders, a timed bomb and short-lived effects behave over
 * simulated time. A test builds game objects in the shared engine context, then calls a component
 * directly or sends it a message, and advances the clock with steps or Seconds before looking at
 * flags, components and captured log lines. Many checks pair a moment just before a deadline with
 * one just after it. Sounds are stopped between hits so that a second playback would show, and an
 * engine Ref tells whether an object still exists after it may have been destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/damage_senders.h"
#include "core/explosion_effects.h"
#include "core/head_shot.h"
#include "core/timed_bomb_detonate.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "tests/core/explosive_fixture.h"
#include "tests/flow/ui_rig.h"

namespace game::explosive_test {

// Takes the message "Damage" with one number, as the explosives do.
class DamageRecorder : public engine::Behaviour {
    TESSERA_TYPE(DamageRecorder, engine::Behaviour)
public:
    void Damage(float amount) { received.push_back(amount); }
    std::vector<float> received;
};
// Messages are sent by name, so the method has to be registered under the exact text "Damage" for
// the senders' message to reach it.
TESSERA_REFLECT(DamageRecorder) {
    t.Operation("Damage", &DamageRecorder::Damage);
}

namespace {

class PropsTest : public ExplosiveTest {};

TEST_F(PropsTest, BreakableBreaksOnTheSecondHundredAndIgnoresLaterHits) {
    GameObject* obj = Box("crate", Vector3::zero(), kShootableLayer);
    auto* mesh = obj->AddComponent<engine::MeshRenderer>();
    auto* source = AddSource(*obj, 1);
    auto* crate = obj->AddComponent<BreakableObject>();
    context.Step(0.02);

    // The crate starts with 150 points: the first hit leaves 50, the second takes it to -50 and
    // breaks it.
    crate->ApplyDamage(100);
    EXPECT_FLOAT_EQ(crate->hitPoints, 50);
    EXPECT_FALSE(crate->broken);
    EXPECT_TRUE(mesh->enabled());

    crate->ApplyDamage(100);
    EXPECT_TRUE(crate->broken);
    EXPECT_FALSE(mesh->enabled());
    EXPECT_FALSE(obj->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(source->isPlaying());
    // The pitch is checked as a range from 0.95 to 1.0, not as one value, so any pitch between
    // them passes.
    EXPECT_GE(source->pitch(), 0.95f);
    EXPECT_LE(source->pitch(), 1.0f);

    // With the sound stopped, a repeated break would start it again. The points still go down,
    // from -50 to -150, but the break reaction must not run twice.
    source->Stop();
    crate->ApplyDamage(100);
    EXPECT_FLOAT_EQ(crate->hitPoints, -150);
    EXPECT_FALSE(source->isPlaying()) << "broken once";
}

TEST_F(PropsTest, BreakableWithoutSoundMeshOrBoxStillBreaks) {
    auto* bare = GameObject::Create("bare")->AddComponent<BreakableObject>();
    // 150 - 150 = 0, so the limit for breaking includes zero. The object has no renderer, collider
    // or audio source, and breaking must cope without them.
    bare->ApplyDamage(150);
    EXPECT_TRUE(bare->broken) << "exactly 0 breaks it";

    auto* bareNew = GameObject::Create("bare new")->AddComponent<BreakableObjectNew>();
    bareNew->ApplyDamage(200);
    EXPECT_TRUE(bareNew->broken);
}

TEST_F(PropsTest, NewerBreakableShowsParticlesAndGoesAfterItsTime) {
    GameObject* obj = Box("crate", Vector3::zero(), kShootableLayer);
    auto* mesh = obj->AddComponent<engine::MeshRenderer>();
    auto* source = AddSource(*obj, 1);
    auto* crate = obj->AddComponent<BreakableObjectNew>();
    crate->time = 0.5f;
    GameObject* particles = GameObject::Create("debris");
    particles->SetActive(false);
    crate->breakParticles = particles;
    // The Ref turns false once the object is destroyed, so the test can ask about it without
    // touching the raw pointer.
    engine::Ref<GameObject> ref(obj);
    context.Step(0.02);

    crate->ApplyDamage(100);
    EXPECT_FALSE(crate->broken);
    EXPECT_FALSE(particles->activeSelf());
    crate->ApplyDamage(100);
    EXPECT_TRUE(crate->broken);
    EXPECT_TRUE(particles->activeSelf());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(obj->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(mesh->enabled()) << "the newer prop leaves its mesh to the debris";

    // A hit on an already broken crate must not bring its removal forward. With a time of 0.5 the
    // object is still there after 0.4 seconds and gone after 0.6.
    crate->ApplyDamage(100);
    Seconds(0.4);
    EXPECT_TRUE(ref);
    Seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(PropsTest, NewerBreakableMarkedBrokenBySceneCodeGoesToo) {
    auto* crate = GameObject::Create("crate")->AddComponent<BreakableObjectNew>();
    crate->time = 0.1f;
    engine::Ref<GameObject> ref(crate->gameObject());
    context.Step(0.02);
    // The flag is set without ApplyDamage, so the removal has to start from the component noticing
    // the flag while frames run, not only from a hit.
    crate->broken = true;
    Seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(PropsTest, AppleFallsOnceOnAHitOrACollision) {
    struct Case {
        const char* name;
        bool byCollision;
    };
    for (const Case& c : {Case{"hit", false}, Case{"collision", true}}) {
        GameObject* obj = Box("apple", Vector3::zero(), kFallingTargetLayer);
        auto* body = obj->AddComponent<engine::Rigidbody>();
        // Gravity starts switched off, so finding it on after the strike proves that the strike
        // did it.
        body->SetUseGravity(false);
        auto* source = AddSource(*obj, 1);
        auto* apple = obj->AddComponent<AppleFall>();
        context.Step(0.02);
        EXPECT_EQ(apple->myTransform, obj->transform());

        auto strike = [&] {
            if (c.byCollision) {
                // The handler is called directly with an empty Collision, so the apple must start
                // falling without reading any contact from it.
                apple->OnCollisionEnter(engine::Collision{});
            } else {
                // Zero damage is enough: the hit itself makes the apple fall, whatever its amount.
                apple->ApplyDamage(0);
            }
        };
        strike();
        EXPECT_TRUE(body->useGravity()) << c.name;
        EXPECT_TRUE(source->isPlaying()) << c.name;
        EXPECT_GE(source->pitch(), 0.75f) << c.name;

        source->Stop();
        strike();
        EXPECT_FALSE(source->isPlaying()) << c.name << ": already falling";
        // Both rounds put their apple at the origin, so the first one is removed at once and
        // cannot touch the second.
        engine::DestroyImmediate(obj);
    }
}

TEST_F(PropsTest, AppleWithoutABodySaysSoAndIgnoresHits) {
    auto* apple = GameObject::Create("apple")->AddComponent<AppleFall>();
    context.Step(0.02);
    EXPECT_TRUE(capture.Contains("has no rigid body"));
    // Nothing is expected after this call; the test passes if the hit does no harm when there is
    // no body to drop.
    apple->ApplyDamage(10);
}

TEST_F(PropsTest, HeadShotFindsItsHealthAndShowsTheBannerWhenThereIsOne) {
    // The interface has to exist before the head's first frame, because the component looks up its
    // banner then.
    const ui_test::UIRig rig(context);
    GameObject* banner = rig.ui->m_HeadshotCanvas.get();
    ASSERT_FALSE(banner->activeSelf());

    GameObject* enemy = GameObject::Create("enemy");
    Stats* health = Health(*enemy, 100);
    GameObject* head = GameObject::Create("head");
    // The Stats component sits on the enemy while the zone sits on its child, so the lookup has to
    // reach beyond the head's own object.
    head->transform()->SetParent(enemy->transform());
    auto* zone = head->AddComponent<HeadShot>();
    context.Step(0.02);
    EXPECT_EQ(zone->curEnemyDmg, health);
    EXPECT_EQ(zone->headShotCanvas, banner);

    zone->Hit();
    EXPECT_TRUE(zone->isHeadShot);
    EXPECT_TRUE(banner->activeSelf());
}

TEST_F(PropsTest, HeadShotWithoutHealthOrBannerStillCountsTheHit) {
    auto* zone = GameObject::Create("head")->AddComponent<HeadShot>();
    context.Step(0.02);
    // Exactly one warning is allowed: missing health is reported, a missing banner is not.
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("HeadShot found no Stats"));
    EXPECT_FALSE(zone->headShotCanvas) << "no interface root";

    zone->Hit();
    EXPECT_TRUE(zone->isHeadShot);

    const ui_test::UIRig rig(context);
    // Here the interface exists but its banner reference is empty, which is a different case from
    // having no interface at all. Hit must handle both.
    rig.ui->m_HeadshotCanvas = {};
    auto* other = GameObject::Create("head 2")->AddComponent<HeadShot>();
    context.Step(0.02);
    other->Hit();
    EXPECT_TRUE(other->isHeadShot);
}

TEST_F(PropsTest, TimedBombExplodesOnceItsCountdownAfterItsFirstFrame) {
    ExplosiveObjectNew* bomb = MakeBarrel<ExplosiveObjectNew>(Vector3::zero());
    auto* timer = GameObject::Create("timer")->AddComponent<timedBombDetonate>();
    timer->countDownTimer = 1;
    timer->bombToGo = bomb;
    context.Step(0.25); // first frame: the countdown starts

    // Three steps bring the countdown to 0.75 of its 1 second; the fourth reaches exactly 1.
    // Quarters add up without rounding in binary, so the bomb goes off on that frame and not one
    // later.
    context.StepFrames(3, 0.25);
    EXPECT_FALSE(bomb->detonated);
    context.Step(0.25);
    EXPECT_TRUE(bomb->detonated);

    ExplosiveObjectNew* another = MakeBarrel<ExplosiveObjectNew>(Vector3(100, 0, 0));
    timer->bombToGo = another;
    // Eight steps are 2 seconds, twice the countdown, so a timer that started over would have set
    // off the second bomb.
    context.StepFrames(8, 0.25);
    EXPECT_FALSE(another->detonated) << "one countdown only";
}

TEST_F(PropsTest, TimedBombWithoutABombLogsOnceAtTheEnd) {
    auto* timer = GameObject::Create("timer")->AddComponent<timedBombDetonate>();
    timer->countDownTimer = 0.5f;
    // The first frame starts the countdown and the second brings it to 0.25 of 0.5, so no warning
    // is due yet. The ten frames that follow run far past the end and must add just one.
    context.StepFrames(2, 0.25);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
    context.StepFrames(10, 0.25);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(capture.Contains("has no bomb to explode"));
}

TEST_F(PropsTest, TriggerSenderDamagesTheObjectAndItsParentsThenGoes) {
    GameObject* parent = GameObject::Create("target");
    auto* parentRecorder = parent->AddComponent<DamageRecorder>();
    GameObject* child = Box("target part", Vector3::zero(), 0);
    child->transform()->SetParent(parent->transform());
    auto* childRecorder = child->AddComponent<DamageRecorder>();
    GameObject* bystander = GameObject::Create("bystander");
    // The chain is target, target part, bystander. The middle object is the one struck, so the
    // test can tell a message going up to parents from one going down to children.
    bystander->transform()->SetParent(child->transform());
    auto* bystanderRecorder = bystander->AddComponent<DamageRecorder>();

    auto* sender = GameObject::Create("spike")->AddComponent<UFPSDamageSender>();
    sender->damage = 35;
    engine::Ref<GameObject> senderObj(sender->gameObject());
    context.Step(0.02);

    sender->OnTriggerEnter(*child->GetComponent<engine::Collider>());
    EXPECT_EQ(childRecorder->received, std::vector<float>{35});
    EXPECT_EQ(parentRecorder->received, std::vector<float>{35});
    EXPECT_TRUE(bystanderRecorder->received.empty()) << "children are not told";
    // The sender's removal is checked only after another step, so it need not vanish inside the
    // trigger call itself.
    context.Step(0.02);
    EXPECT_FALSE(senderObj);

    // An object without a receiver is no error.
    auto* quiet = GameObject::Create("spike 2")->AddComponent<UFPSDamageSender>();
    quiet->OnTriggerEnter(*Box("rock", Vector3(50, 0, 0), 0)->GetComponent<engine::Collider>());
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
}

TEST_F(PropsTest, RaySenderDamagesWhatIsAheadWithinReachAndPlaysItsSound) {
    GameObject* target = GameObject::Create("target");
    auto* recorder = target->AddComponent<DamageRecorder>();
    // The box is centred 2 m ahead and its near face is at 1.75, so it reaches 0.25 m to each side
    // of its centre. Its layer 8 matches the sender's mask, 1 << 8.
    GameObject* part = Box("target part", Vector3(0, 0, 2), 8);
    part->transform()->SetParent(target->transform());

    GameObject* hand = GameObject::Create("hand");
    auto* source = AddSource(*hand, 0);
    auto* sender = hand->AddComponent<UFPS_DamageSender>();
    sender->mask = 1 << 8;
    sender->hitSound = Clip(0.3f);
    context.Step(0.02);

    sender->SendDamage(12); // the part's face is 1.75 m ahead, within 2.1
    // The recorder is on the parent, not on the part the ray meets, so the message has to travel
    // up from the collider.
    EXPECT_EQ(recorder->received, std::vector<float>{12});
    EXPECT_TRUE(source->isPlaying());

    source->Stop();
    hand->transform()->SetPosition(Vector3(0, 0, -1)); // 2.75 m: beyond reach
    sender->SendDamage(12);
    EXPECT_EQ(recorder->received.size(), 1u);
    EXPECT_FALSE(source->isPlaying());

    sender->mask = 1 << 9; // the part's layer is not looked at
    // The hand returns to the distance that worked before, so only the changed mask can explain
    // the miss.
    hand->transform()->SetPosition(Vector3::zero());
    sender->SendDamage(12);
    EXPECT_EQ(recorder->received.size(), 1u);
}

TEST_F(PropsTest, DamageMessageReachesTheBarrels) {
    ExplosiveObject* barrel = MakeBarrel<ExplosiveObject>(Vector3::zero(), 50);
    ExplosiveObjectNew* variant = MakeBarrel<ExplosiveObjectNew>(Vector3(100, 0, 0), 50);
    context.Step(0.02);
    if (!StatsLoseHealth()) {
        GTEST_SKIP() << "Stats::Damage takes no health in this build yet";
    }
    // 50 - 20 leaves 30. The other barrel gets 60 against its 50 points, which is enough to
    // detonate it; it stands 100 m away so the two cannot affect each other.
    barrel->gameObject()->SendMessage("Damage", 20.0f);
    EXPECT_FLOAT_EQ(barrel->stats->health, 30);
    variant->gameObject()->SendMessage("Damage", 60.0f);
    EXPECT_TRUE(variant->detonated);
}

TEST_F(PropsTest, ExplosionDeactivatesItselfEachTimeItIsUsed) {
    // As a scene load or a pool does it: the field is set before the object comes alive.
    context.BeginConstruction();
    auto* effect = GameObject::Create("explosion")->AddComponent<ExplosionDestroy>();
    effect->secondsToDestroy = 0.5f;
    GameObject* obj = effect->gameObject();
    context.EndConstruction();
    // Activation starts the timer, so the half second must already be in the field by now; 0.4
    // seconds falls short of it and 0.6 passes it.
    context.ActivateTree(*obj);
    Seconds(0.4);
    EXPECT_TRUE(obj->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_FALSE(obj->destroyed()) << "pooled, not destroyed";

    // Switching the object on again must begin a full new wait. Time left over from the first use
    // would hide it before these 0.4 seconds are up.
    obj->SetActive(true);
    Seconds(0.4);
    EXPECT_TRUE(obj->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(PropsTest, ImpactEffectGoesOnceItsParticlesAreDone) {
    GameObject* obj = GameObject::Create("impact");
    auto* particles = obj->AddComponent<engine::ParticleSystem>();
    particles->Play();
    obj->AddComponent<ImpactVFX>();
    engine::Ref<GameObject> ref(obj);
    Seconds(0.2);
    EXPECT_TRUE(ref);

    // Clearing removes the live particles as well as stopping new ones, so the system is finished
    // at once and the test need not wait for them to die out.
    particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    Seconds(0.1);
    EXPECT_FALSE(ref);

    GameObject* bare = GameObject::Create("bare impact");
    bare->AddComponent<ImpactVFX>();
    Seconds(0.1);
    EXPECT_FALSE(bare->destroyed()) << "nothing to wait for: it stays";
    EXPECT_TRUE(capture.Contains("ImpactVFX has no particle system"));
}

TEST_F(PropsTest, FireEffectSwitchesOffOneSecondAfterItIsAsked) {
    auto* fire = GameObject::Create("fire")->AddComponent<fireParticleFX>();
    GameObject* obj = fire->gameObject();
    Seconds(2);
    EXPECT_TRUE(obj->activeSelf()) << "not tied to its activation";

    // The second counts from this call, not from the two already spent active: still on after 0.9,
    // off after 1.1.
    fire->DisableAfterDelay();
    EXPECT_TRUE(fire->disableObject);
    Seconds(0.9);
    EXPECT_TRUE(obj->activeSelf());
    Seconds(0.2);
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(PropsTest, DecalFadesAfterItsDurationAndGoesWithItsSurface) {
    GameObject* holder = GameObject::Create("mark holder");
    GameObject* mark = GameObject::Create("mark");
    // The mark hangs under a holder, and it is the holder that must disappear with it.
    mark->transform()->SetParent(holder->transform());
    auto* renderer = mark->AddComponent<engine::MeshRenderer>();
    auto* decal = mark->AddComponent<FadeOutDecals>();
    decal->markDuration = 1;
    GameObject* wall = GameObject::Create("wall");
    auto* wallMesh = wall->AddComponent<engine::MeshRenderer>();
    decal->hitMesh = wallMesh;
    engine::Ref<GameObject> holderRef(holder);
    context.Step(0.1);
    const float start = decal->startTime;

    // About 0.8 seconds in, the mark is still opaque because its duration is 1. At about 1.3 it
    // has faded for 0.3 seconds, so alpha is near 0.7; the tolerance of 0.05 allows for frame
    // size.
    Seconds(0.8);
    EXPECT_FLOAT_EQ(renderer->material()->color().a, 1);
    Seconds(0.5);
    const float alpha = renderer->material()->color().a;
    EXPECT_LT(alpha, 1);
    EXPECT_NEAR(alpha, 1 - (engine::Time::time() - (start + 1)), 0.05f) << "1 per second";

    // Only the surface's renderer is switched off. That is enough to remove the mark and its
    // holder, while the wall object itself must remain.
    wallMesh->SetEnabled(false);
    context.Step(0.02);
    EXPECT_FALSE(holderRef);
    EXPECT_FALSE(wall->destroyed());
}

} // namespace

} // namespace game::explosive_test
