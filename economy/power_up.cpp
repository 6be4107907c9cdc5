/*
 * Keeps the four owned flags in per-context state and mirrors them to the preference store, so
 * Load must run before the flags reflect what was saved. ChoosePowerUp draws by weight among what
 * is not owned, and two day marks in the store limit the draws per day. OfferStartPowerUp is a
 * small state machine advanced by repeated GUI calls: draw once, wait for a button, wait ten
 * seconds, then grant and save.
 */
#include "economy/power_up.h"

#include <array>
#include <ctime>

#include "economy/analytics_manager.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/ui/gui.h"
#include "engine/window/screen.h"

namespace game {

namespace {

constexpr std::array<PowerUp::Type, 4> kOwnable = {PowerUp::Type::bullet, PowerUp::Type::bulletRIP,
                                                   PowerUp::Type::armor, PowerUp::Type::speed};

struct PowerUpState {
    std::array<int, 4> owned{}; // by Type value
    bool m_PlayerDied = false;
    bool m_NoPowerUp = false;
    bool m_WaitedForPlay = false;
    int todayOverride = 0;
    // The older offer.
    bool buttonPressed = false;
    // Holds the draw from one GUI call to the next; without it each call would draw again and the
    // offer could change on screen.
    bool powerUpChosen = false;
    float congratsStartTime = 0; // s since the level loaded, at the press
    bool congratsStarted = false;
    PowerUp::Type powerUpOffered = PowerUp::Type::bullet;
};

PowerUpState& State() {
    return engine::Context::Current().State<PowerUpState>();
}

float Weight(PowerUp::Type type) {
    switch (type) {
    case PowerUp::Type::bullet:
        return PowerUp::Probability::bullet;
    case PowerUp::Type::bulletRIP:
        return PowerUp::Probability::bulletRIP;
    case PowerUp::Type::armor:
        return PowerUp::Probability::armor;
    case PowerUp::Type::speed:
        return PowerUp::Probability::speed;
    case PowerUp::Type::none:
        break;
    }
    return PowerUp::Probability::none;
}

} // namespace

int PowerUp::bullet() {
    return State().owned[0];
}
int PowerUp::bulletRIP() {
    return State().owned[1];
}
int PowerUp::armor() {
    return State().owned[2];
}
int PowerUp::speed() {
    return State().owned[3];
}

// The test for none comes first because its value, 4, lies one past the end of the four-entry
// array.
bool PowerUp::Owns(Type type) {
    return type != Type::none && State().owned[static_cast<int>(type)] > 0;
}

void PowerUp::Grant(Type type) {
    if (type == Type::none)
        return;
    State().owned[static_cast<int>(type)] = 1;
    Save();
}

std::string PowerUp::KeyOf(Type type) {
    switch (type) {
    case Type::bullet:
        return "bulletBonus";
    case Type::bulletRIP:
        return "bulletRIPBonus";
    case Type::armor:
        return "armorBonus";
    case Type::speed:
        return "speedBonus";
    case Type::none:
        break;
    }
    return {};
}

void PowerUp::Load() {
    for (Type type : kOwnable)
        State().owned[static_cast<int>(type)] = engine::PlayerPrefs::GetInt(KeyOf(type));
    engine::PlayerPrefs::Save();
}

void PowerUp::Save() {
    for (Type type : kOwnable)
        engine::PlayerPrefs::SetInt(KeyOf(type), State().owned[static_cast<int>(type)]);
    engine::PlayerPrefs::Save();
}

// Clears the owned flags only; the day marks stay, so losing the power-ups does not renew the
// offers already spent today.
void PowerUp::Reset() {
    State().owned = {};
    Save();
}

// Stores a snapshot that GetNoPowerUp returns. Grant, Load and Reset do not refresh it, so call
// this again after they change the flags.
void PowerUp::NoPowerUp() {
    const std::array<int, 4>& owned = State().owned;
    State().m_NoPowerUp = owned[0] + owned[1] + owned[2] + owned[3] <= 0;
}

bool PowerUp::GetNoPowerUp() {
    return State().m_NoPowerUp;
}
void PowerUp::WaitedForPlay() {
    State().m_WaitedForPlay = true;
}
void PowerUp::PlayerDied() {
    State().m_PlayerDied = true;
}
bool PowerUp::PlayerHasDied() {
    return State().m_PlayerDied;
}

PowerUp::Type PowerUp::ChoosePowerUp(bool noneIsOption) {
    bool allOwned = true;
    for (Type type : kOwnable)
        allOwned = allOwned && Owns(type);
    if (allOwned)
        return Type::none;
    // One mark alone still allows a draw, the last chance; it takes both marks on the same day to
    // end the offers.
    const int today = Today();
    if (engine::PlayerPrefs::GetInt("LastPowerUpDay") == today &&
        engine::PlayerPrefs::GetInt("LastChanceDay") == today)
        return Type::none;

    // The extra 0.01 keeps the range above the sum of the weights. With nothing owned the total is
    // 70.01, so r below 20 gives bullet, below 30 bulletRIP, below 50 armor and below 70 speed;
    // the remaining sliver gives none even when noneIsOption is false.
    float total = 0.01f;
    float allWeights = 0;
    for (Type type : kOwnable) {
        allWeights += Weight(type);
        if (!Owns(type))
            total += Weight(type);
    }
    // Scales the weight of none by the share still on offer, so its chance stays near 30 %
    // whatever is owned. With bullet owned, total is 50.01 and gains about 21.4, and 21.4 of 71.4
    // is 30 %.
    if (noneIsOption)
        total += Weight(Type::none) * total / (allWeights + 0.001f);

    const float r = engine::Random::Range(0.0f, total);
    float sum = 0;
    for (Type type : kOwnable) {
        if (Owns(type))
            continue;
        sum += Weight(type);
        if (sum > r)
            return type;
    }
    return Type::none;
}

PowerUp::Type PowerUp::PowerUpOffered() {
    return State().powerUpOffered;
}

bool PowerUp::OfferStartPowerUp() {
    Load();
    bool allOwned = true;
    for (Type type : kOwnable)
        allOwned = allOwned && Owns(type);
    PowerUpState& state = State();
    if (allOwned || engine::PlayerPrefs::GetInt("NoStartPowerUp") == 1 ||
        engine::PlayerPrefs::GetInt("LastPowerUpDay") == Today() || !state.m_WaitedForPlay)
        return true;
    if (!state.powerUpChosen) {
        state.powerUpOffered = ChoosePowerUp(false);
        state.powerUpChosen = true;
    }
    // With nothing drawn there is no button to press, so the code goes straight to the ten-second
    // wait.
    if (state.powerUpOffered == Type::none)
        state.buttonPressed = true;

    const float W = static_cast<float>(engine::Screen::width());
    const float H = static_cast<float>(engine::Screen::height());
    if (!state.buttonPressed) {
        // The right edge falls at 0.86 W. At 1920 by 1080 the button starts at x 754.8 and is
        // 896.4 wide; both buttons are centred on x 1203.
        const float width = 0.72f * W - 0.45f * H;
        if (engine::GUI::Button(
                engine::Rect(0.14f * W + 0.45f * H, 0.55f * H, width, 0.25f * width),
                "JUST TO COMPILE")) {
            if (AnalyticsManager* analytics = AnalyticsManager::Instance()) {
                analytics->IncrementPowerUpWatches();
                analytics->SendOffPowerUpVideos();
            }
            state.buttonPressed = true;
            return false;
        }
        if (engine::GUI::Button(engine::Rect(0.4f * W + 0.225f * H, 0.775f * H, 0.2f * W, 0.1f * H),
                                "No Thanks")) {
            engine::PlayerPrefs::SetInt("LastPowerUpDay", Today());
            return true;
        }
        return false;
    }
    if (!state.congratsStarted) {
        state.congratsStarted = true;
        state.congratsStartTime = engine::Time::timeSinceLevelLoad();
    }
    if (engine::Time::timeSinceLevelLoad() - state.congratsStartTime <= 10)
        return false;
    // A later offer (another day, another level) waits its own 10 s.
    state.buttonPressed = false;
    state.powerUpChosen = false;
    state.congratsStarted = false;
    if (state.powerUpOffered != Type::none)
        state.owned[static_cast<int>(state.powerUpOffered)] = 1;
    // Set before Save, which also saves the store, so the day mark and the flags go out together.
    engine::PlayerPrefs::SetInt("LastPowerUpDay", Today());
    Save();
    return true;
}

int PowerUp::Today() {
    if (State().todayOverride > 0)
        return State().todayOverride;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_yday counts from 0, so 1 January gives 1 and 31 December of a leap year gives 366.
    return local.tm_yday + 1;
}

void PowerUp::SetTodayForTest(int dayOfYear) {
    State().todayOverride = dayOfYear;
}

} // namespace game
