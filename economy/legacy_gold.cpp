/*
 * Keeps a gold balance in the player preferences and runs its two users, a pickup that pays in and
 * a gun that is paid for. Touching the pickup as the player goes through LegacyGold::Add, while
 * the gun reads the balance once in Start and compares its price with that reading on a click.
 * Start must run before Buy, because it also takes the object's name as the key of the bought
 * flag. Both components play their sounds through PlayOn.
 */
#include "economy/legacy_gold.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/data/services.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/window/screen.h"

namespace game {

TESSERA_REFLECT(_GoldPickup) {
    t.Field("GoldSound", &_GoldPickup::GoldSound);
    t.Field("GoldValue", &_GoldPickup::GoldValue);
}

TESSERA_REFLECT(BuyGun) {
    t.Field("gunCost", &BuyGun::gunCost);
    t.Field("gunName", &BuyGun::gunName);
    t.Field("GunNameStyle", &BuyGun::GunNameStyle);
    t.Field("GunBGStyle", &BuyGun::GunBGStyle);
    t.Field("currentObject", &BuyGun::currentObject);
    t.Field("offsetx", &BuyGun::offsetx);
    t.Field("offsety", &BuyGun::offsety);
    t.Field("GunClicked", &BuyGun::GunClicked);
    t.Field("CashRegister", &BuyGun::CashRegister);
    t.Field("FailSound", &BuyGun::FailSound);
    t.Field("offset", &BuyGun::offset);
    t.Field("isPurchased", &BuyGun::isPurchased);
    t.Field("gunInfo", &BuyGun::gunInfo);
    t.Field("goldAmount", &BuyGun::goldAmount);
    t.Operation("Buy", &BuyGun::Buy);
}

namespace {
constexpr int kGuiDepth = 2;
constexpr int kShadow = 2; // pixels the shadow copies sit aside

// Without a clip nothing plays. The owner's own source is preferred; an owner without one gets a
// sound at its position in the world.
void PlayOn(engine::Component& owner, engine::AudioClip* clip) {
    if (!clip)
        return;
    if (auto* source = owner.GetComponent<engine::AudioSource>())
        source->PlayOneShot(clip);
    else
        engine::AudioSource::PlayClipAtPoint(clip, owner.transform()->position());
}
} // namespace

// --- the balance ---

int LegacyGold::Balance() {
    return engine::PlayerPrefs::GetInt(Key, 0);
}

void LegacyGold::Add(int amount) {
    // The sum is made in 64 bits so it can't overflow before the clamp: 2147483647 plus 1 gives
    // 2147483648, stored as 2147483647.
    const std::int64_t sum = std::int64_t{Balance()} + amount;
    engine::PlayerPrefs::SetInt(
        Key, static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max())));
}

// --- the pickup ---

void _GoldPickup::OnTriggerEnter(engine::Collider& other) {
    if (collected || !other.gameObject()->CompareTag("Player"))
        return;
    // Set before paying, since the object stays in the scene while its sound plays and a second
    // entry would pay again.
    collected = true;
    PlayOn(*this, GoldSound.get());
    LegacyGold::Add(GoldValue);
    if (auto* renderer = GetComponent<engine::Renderer>())
        renderer->SetEnabled(false);
    // The hidden object lives as long as the clip, so a sound on its own source isn't cut off;
    // without a clip the delay is 0.
    engine::Destroy(gameObject(), GoldSound ? GoldSound->length() : 0.0f);
}

// --- the gun for sale ---

void BuyGun::Start() {
    gunName = gameObject()->name();
    isPurchased = engine::PlayerPrefs::GetInt(gunName) > 0;
    goldAmount = LegacyGold::Balance();
    // Integer division scales the text with the screen: a width of 1920 gives size 42.
    GunNameStyle.fontSize = engine::Screen::width() / 45;
    GunBGStyle.fontSize = engine::Screen::width() / 45;
}

void BuyGun::Play(engine::AudioClip* clip) {
    PlayOn(*this, clip);
}

void BuyGun::OnGUI() {
    engine::GUI::SetDepth(kGuiDepth);
    gunInfo = isPurchased ? "Owned" : std::to_string(gunCost);
    offset.x = offsetx;
    offset.y = offsety;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera)
        return;
    const engine::Vector3 screen = camera->WorldToScreenPoint(transform()->position() + offset);
    if (screen.z <= 0)
        return; // behind the camera
    const engine::GUIContent content(gunInfo);
    const engine::Vector2 size = GunNameStyle.CalcSize(content);
    // Screen points count up from the bottom; the GUI counts down from the top.
    const float x = screen.x;
    // With a height of 1080, a point at 300 from the bottom lands at 780 from the top.
    const float y = static_cast<float>(engine::Screen::height()) - screen.y;
    // Both shadows are drawn before the text, so the text covers them where they overlap.
    engine::GUI::Label(engine::Rect(x + kShadow, y + kShadow, size.x, size.y), content, GunBGStyle);
    engine::GUI::Label(engine::Rect(x - kShadow, y + kShadow, size.x, size.y), content, GunBGStyle);
    engine::GUI::Label(engine::Rect(x, y, size.x, size.y), content, GunNameStyle);
}

void BuyGun::OnPointerClick(engine::PointerEventData& /*eventData*/) {
    Buy();
}

void BuyGun::Buy() {
    Play(GunClicked.get());
    if (isPurchased)
        return;
    // Gold equal to the price is enough: 50 buys a gun that costs 50.
    if (goldAmount < gunCost) {
        Play(FailSound.get());
        return;
    }
    // Start reads any value above 0 as bought, so the gun stays owned in later sessions.
    engine::PlayerPrefs::SetInt(gunName, 1);
    engine::PlayerPrefs::SetInt(LegacyGold::Key, goldAmount - gunCost);
    engine::PlayerPrefs::Save();
    isPurchased = true;
    Play(CashRegister.get());
}

} // namespace game
