#pragma once
// The start power-ups: once a day the player may take one free power-up that lasts until the
// player dies for good. The owned flags live in the preference store; the player, the walker
// and Stats read them while a level runs.
//
// The state is one per engine context.

#include <string>

namespace game {

class PowerUp {
public:
    enum class Type { bullet = 0, bulletRIP = 1, armor = 2, speed = 3, none = 4 };

    // Draw weights.
    struct Probability {
        static constexpr float bullet = 20, bulletRIP = 10, armor = 20, speed = 20, none = 30;
    };

    static constexpr float speedIncreasePercentage = 0.25f; // speed bonus factor

    // Owned flags, 1 = owned.
    static int bullet();
    static int bulletRIP();
    static int armor();
    static int speed();
    static void Grant(Type type); // sets the flag of type and saves; none grants nothing
    static bool Owns(Type type);

    // Reads the four flags from the store / writes them and saves the store.
    static void Load();
    static void Save();
    // The power-ups are lost: every flag cleared and saved.
    static void Reset();
    // m_NoPowerUp = no flag is owned.
    static void NoPowerUp();
    static bool GetNoPowerUp();
    static void WaitedForPlay();
    static void PlayerDied();
    static bool PlayerHasDied();

    // Weighted draw among the power-ups not owned; none when all are owned or today's offers
    // (first and last chance) are spent.
    static Type ChoosePowerUp(bool noneIsOption);

    // The older offer, drawn from OnGUI: a take button and a "No Thanks" button over the
    // screen; a taken power-up is granted 10 s (since the level loaded) after the press. True
    // once the offer is over (nothing to offer, declined, or granted); false while it shows.
    static bool OfferStartPowerUp();
    static Type PowerUpOffered(); // the power-up the older offer drew

    // Day of the year, 1..366, on the local calendar; tests may fix it.
    static int Today();
    static void SetTodayForTest(int dayOfYear); // 0 goes back to the calendar

    static std::string KeyOf(Type type); // "bulletBonus" .. "speedBonus"; empty for none
};

} // namespace game
