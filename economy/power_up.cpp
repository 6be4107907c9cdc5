#include "economy/power_up.h"

#include <array>
#include <ctime>

#include "engine/core/core.h"
#include "engine/data/services.h"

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

void PowerUp::Reset() {
    State().owned = {};
    Save();
}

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
    const int today = Today();
    if (engine::PlayerPrefs::GetInt("LastPowerUpDay") == today &&
        engine::PlayerPrefs::GetInt("LastChanceDay") == today)
        return Type::none;

    float total = 0.01f;
    float allWeights = 0;
    for (Type type : kOwnable) {
        allWeights += Weight(type);
        if (!Owns(type))
            total += Weight(type);
    }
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

int PowerUp::Today() {
    if (State().todayOverride > 0)
        return State().todayOverride;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_yday + 1;
}

void PowerUp::SetTodayForTest(int dayOfYear) {
    State().todayOverride = dayOfYear;
}

} // namespace game
