/*
 * Drops cubes for a defeated enemy and brings them to the player. SpawnBlocks takes idle cubes
 * from the pool or instantiates new ones, and ActivateCube places, times and launches each; from
 * then on the cube's own Update steers it, expires it or calls OnCollect, which pays the balance
 * and reaches the score through the manager. The active flag of a cube's object is the whole pool
 * bookkeeping: inactive means free for the next drop, so nothing is handed back explicitly.
 */
#include "economy/cube_pickup_manager.h"

#include "core/locator.h"
#include "economy/block_currency.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "flow/point_system_manager.h"

namespace game {

TESSERA_REFLECT(CubePickupManager) {
    t.Field("player", &CubePickupManager::player);
    t.Field("pointSystem", &CubePickupManager::pointSystem);
    t.Field("poolTransform", &CubePickupManager::poolTransform);
    t.Field("CubeTemplate", &CubePickupManager::CubeTemplate);
    t.Field("pickupSound", &CubePickupManager::pickupSound);
    t.Field("explosionSound", &CubePickupManager::explosionSound);
    t.Field("pool", &CubePickupManager::pool);
    t.Field("audioSource", &CubePickupManager::audioSource);
    t.Field("pause", &CubePickupManager::pause);
    t.Field("activeCubes", &CubePickupManager::activeCubes);
    t.Operation("PlaySound", &CubePickupManager::PlaySound);
}

TESSERA_REFLECT(CubePickup) {
    t.Field("manager", &CubePickup::manager);
    t.Field("lifetime", &CubePickup::lifetime);
    t.Field("curTimer", &CubePickup::curTimer);
    t.Field("grabDistance", &CubePickup::grabDistance);
    t.Field("pickUpDistance", &CubePickup::pickUpDistance);
    t.Field("flySpeed", &CubePickup::flySpeed);
    t.Field("forwardSpeed", &CubePickup::forwardSpeed);
    t.Field("m_UpForce", &CubePickup::m_UpForce);
    t.Field("m_OutwardForce", &CubePickup::m_OutwardForce);
    t.Field("box", &CubePickup::box);
    t.Field("material", &CubePickup::material);
    t.Field("PlayerTransform", &CubePickup::PlayerTransform);
    t.Field("rigidbody", &CubePickup::rigidbody);
    t.Field("player", &CubePickup::player);
    t.Operation("OnCollect", &CubePickup::OnCollect);
}

// --- the pool ---

void CubePickupManager::Awake() {
    Locator::Add(this, true);
    audioSource = GetComponent<engine::AudioSource>();
    if (engine::Transform* parent = poolTransform.get()) {
        for (int i = 0; i < parent->childCount(); ++i) {
            if (auto* cube = parent->GetChild(i)->GetComponent<CubePickup>())
                pool.emplace_back(cube);
        }
    }
    // Runs over the whole list, not just the children added above, so entries the pool already
    // held are linked too. Without the link OnCollect still pays the cube but has no way to the
    // score.
    for (const engine::Ref<CubePickup>& cube : pool) {
        if (cube)
            cube->manager = this;
    }
}

void CubePickupManager::Start() {
    player = Locator::Get<FPSPlayer>();
    pointSystem = Locator::Get<PointSystemManager>();
}

PointSystemManager* CubePickupManager::PointSystem() {
    if (!pointSystem)
        pointSystem = Locator::Get<PointSystemManager>();
    return pointSystem.get();
}

// The flag is cleared first and the scan stops at the first active cube, so it stays false when
// every entry is idle or null.
void CubePickupManager::Update() {
    activeCubes = false;
    for (const engine::Ref<CubePickup>& cube : pool) {
        if (cube && cube->gameObject()->activeSelf()) {
            activeCubes = true;
            return;
        }
    }
}

engine::Color CubePickupManager::GetColorFromTexture(const engine::Texture* /*texture*/,
                                                     int /*width*/, int /*height*/) {
    return {0, 1, 0, 1};
}

// Both steps belong together: the list lets a later SpawnBlocks reuse the cube, and the link lets
// OnCollect reach the score.
void CubePickupManager::Adopt(CubePickup* cube) {
    pool.emplace_back(cube);
    cube->manager = this;
}

// Two passes share one count: the first wakes idle cubes, the second makes what is still lacking.
// With 4 idle cubes in the pool, 4 are woken and 6 are instantiated and adopted.
void CubePickupManager::SpawnBlocks(const engine::Vector3& position,
                                    engine::Material* /*material*/) {
    if (!player)
        player = Locator::Get<FPSPlayer>();
    const engine::Color color = GetColorFromTexture(nullptr, 0, 0);

    int spawned = 0;
    // Index-based: activating a cube never changes the pool, but growing it below would.
    for (std::size_t i = 0; i < pool.size() && spawned < CubesPerEnemy; ++i) {
        CubePickup* cube = pool[i].get();
        // A pooled cube destroyed from outside stays in the list; it is passed over.
        if (!cube || cube->gameObject()->activeSelf())
            continue;
        cube->ActivateCube(position, color);
        ++spawned;
    }
    // The count also advances on a failed attempt, so a missing or unsuitable template ends the
    // loop after one warning per lacking cube instead of repeating forever.
    for (; spawned < CubesPerEnemy; ++spawned) {
        if (!CubeTemplate) {
            engine::LogWarning("CubePickupManager: no cube template; the pool cannot grow", this);
            continue;
        }
        engine::GameObject* made = engine::Instantiate(*CubeTemplate, poolTransform.get(), false);
        CubePickup* cube = made ? made->GetComponent<CubePickup>() : nullptr;
        if (!cube) {
            engine::LogWarning("CubePickupManager: the cube template has no CubePickup", this);
            continue;
        }
        Adopt(cube);
        cube->ActivateCube(position, color);
    }
}

// --- one cube ---

engine::Vector3 CubePickup::playerPositionOffset() const {
    return player->transform()->position() + engine::Vector3::up() * 0.5f;
}

engine::Vector3 CubePickup::position() const {
    return transform()->position();
}

// Fills in just the references still unset, so a reused cube keeps its parts and one activated
// before the player was registered looks for him again. A part may remain null; ActivateCube and
// Update test the ones they use.
void CubePickup::FetchParts() {
    if (!material) {
        if (auto* renderer = GetComponent<engine::MeshRenderer>())
            material = renderer->material();
    }
    if (!rigidbody)
        rigidbody = GetComponent<engine::Rigidbody>();
    if (!box)
        box = GetComponent<engine::BoxCollider>();
    if (!player)
        player = Locator::Get<FPSPlayer>();
}

void CubePickup::ActivateCube(const engine::Vector3& at, const engine::Color& color) {
    FetchParts();
    if (material)
        material->SetColor(color);

    // Offsets are drawn from {-1, 0}: a cube lands level with the point or behind it on x and
    // z, never ahead; kept so that a drop looks as it always has.
    const int a = engine::Random::Range(-1, 1);
    const int b = engine::Random::Range(-1, 1);
    const float r = engine::Random::Range(0.1f, 1.0f);
    const float h = engine::Random::Range(0.25f, 2.5f);
    transform()->SetPosition(
        at + engine::Vector3(r * static_cast<float>(a), h, r * static_cast<float>(b)));
    lifetime = static_cast<float>(engine::Random::Range(5, 10));
    // An absolute moment, renewed on each activation: a reused cube still holds the expired moment
    // of its last use, and Update would put it idle at once. Woken at 100 with a lifetime of 7, it
    // expires at 107.
    curTimer = engine::Time::time() + lifetime;
    gameObject()->SetActive(true);

    if (!rigidbody)
        return;
    // A reused cube may still carry the speed of its last flight to the player; it is cleared so
    // that the launch starts from rest.
    rigidbody->SetVelocity(engine::Vector3::zero());
    // The integer range leaves out its upper end: with the default forces, x and z lie in -1000 to
    // 999 and y in 100 to 199, so the push is always upward.
    const int fx = engine::Random::Range(-m_OutwardForce, m_OutwardForce);
    const int fy = engine::Random::Range(m_UpForce, m_UpForce + 100);
    const int fz = engine::Random::Range(-m_OutwardForce, m_OutwardForce);
    rigidbody->AddForce(static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(fz),
                        engine::ForceMode::Force);
    const engine::Vector3 forward =
        player ? player->transform()->forward() * forwardSpeed : engine::Vector3::zero();
    rigidbody->SetVelocity(rigidbody->velocity() + forward);
}

void CubePickup::Update() {
    // Expired: idle from now on, but the steps below still run, so a cube that reaches the
    // player in the frame it expires is collected all the same.
    if (engine::Time::time() >= curTimer)
        gameObject()->SetActive(false);
    if (!player)
        return;

    const engine::Vector3 here = position();
    const engine::Vector3 toPlayer = player->transform()->position() - here;
    const engine::Vector3 target = playerPositionOffset();
    // Two distances with two reference points: the grab is measured to the player's position, the
    // collection below to the raised target. Squares are compared to spare a root; at the default
    // 2.5 a cube 2 away gives 4 < 6.25 and starts to fly.
    if (toPlayer.sqrMagnitude() < grabDistance * grabDistance && rigidbody) {
        const engine::Vector3 toTarget = target - here;
        const float distance = toTarget.magnitude();
        // Dividing by the length leaves a pure direction, so the speed is flySpeed at any
        // distance; the threshold keeps a cube sitting on the target from dividing by zero.
        rigidbody->SetVelocity(distance > 0.00001f ? toTarget / distance * flySpeed
                                                   : engine::Vector3::zero());
    }
    if ((target - here).sqrMagnitude() < pickUpDistance * pickUpDistance)
        OnCollect();
}

// Going idle first ends the cube's flight and frees it for the next drop. The payment does not
// depend on the manager: a cube without one, or with no score found, still adds 1 to the balance
// and just skips the points.
void CubePickup::OnCollect() {
    gameObject()->SetActive(false);
    BlockCurrency::Add(1);
    if (PointSystemManager* points = manager ? manager->PointSystem() : nullptr)
        points->SetEnemyBlockPoints();
}

} // namespace game
