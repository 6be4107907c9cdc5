#pragma once
// The login reward of the menu: cubes on consecutive days, day 1 to day 7 of a streak, each day
// with its own amount. A missed day, or the day after day 7, starts the streak again at day 1.
// When a reward is due the popup takes the menu's place, shows the seven days with today's
// highlighted and the amount earned, and closes when the gift box has been opened
// (PlayAnimation). The popup is on the back key's stack while it shows.
//
// The streak lives in three keys: "rewardedDay" (the English weekday name of the last reward),
// "rewardedDayNumber" (its day of the year, 1..366) and "dayCounter" (its streak day, 1..7).
// A reward is written straight to the cube balance, with no upper bound.

#include <string>
#include <vector>

#include "economy/local_calendar.h"
#include "engine/core/core.h"
#include "flow/i_popup.h"

namespace engine {
class Sprite;
namespace ui {
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace game {

class DailyRewardManager : public engine::Behaviour, public IPopup {
    TESSERA_TYPE(DailyRewardManager, engine::Behaviour)
public:
    static constexpr int kDays = 7;
    static constexpr const char* kRewardedDayKey = "rewardedDay";
    static constexpr const char* kRewardedDayNumberKey = "rewardedDayNumber";
    static constexpr const char* kDayCounterKey = "dayCounter";

    // Cubes paid on streak day 1 .. 7.
    int day1Reward = 0, day2Reward = 0, day3Reward = 0, day4Reward = 0, day5Reward = 0,
        day6Reward = 0, day7Reward = 0;
    engine::Ref<engine::GameObject> ui;                 // the menu, hidden while the popup shows
    engine::Ref<engine::GameObject> dailyRewardPopUp;   // the popup
    engine::Ref<engine::ui::Text> rewardText;           // "+ {amount} {cubes}"
    engine::Ref<engine::ui::Text> earnedCubesText;      // "x {balance}" once the popup closed
    std::vector<engine::Ref<engine::ui::Image>> days;   // one tile per streak day
    std::vector<engine::Ref<engine::ui::Text>> dayText; // tile captions
    std::vector<engine::Ref<engine::ui::Text>> dayAmountText; // tile amounts
    // Tile faces: days already paid, today, tomorrow, and the days after.
    engine::Ref<engine::Sprite> dailyPrevious, dailyCurrent, dailyNext, dailyUpcoming;
    // Today's caption, the prefix of the other captions and the word for cubes; the language
    // tables replace them.
    std::vector<std::string> dailyWords{"Today", "Day", "方块"};
    int totalCubes = 0; // working balance of the last payment

    // The cubes of streak day 1 .. 7; 0 for any other day.
    int Reward(int day) const;

    // Creates the three keys when they are absent.
    void InitializePreferences();
    // Today already rewarded: SameDay, else DifferentDay.
    void CheckDay();
    // Today's reward is paid: nothing more today, also after day 7 (the next day restarts).
    void SameDay();
    // Continues the streak when the last reward was yesterday, else starts it again.
    void DifferentDay();
    // Streak day 1 today: stores today, pays day 1.
    void RestartRewards();
    // Tile faces and captions with `rewardedDay` (1..7) as today.
    void ChangeDays(int rewardedDay);
    // Pays streak day `rewardedDay` and shows the popup.
    void GiveReward(int rewardedDay);
    void ClosePopUp();

    // The back key closes the popup; the reward is already paid.
    void RemovePopup() override { ClosePopUp(); }

    // When the menu starts: keys, tile amounts, then the day check.
    void Start() override;

private:
    const std::string& Word(std::size_t index) const;
};

} // namespace game
