/*
 * Pays a reward for the first visit of each day and shows it in a popup, with larger day numbers
 * for an unbroken run of days. Start fills the amount texts and calls CheckDay, which compares the
 * stored weekday and day number with today. On a new day DifferentDay either continues the streak
 * or hands over to RestartRewards; both store the new state, repaint the day tiles through
 * ChangeDays and end in GiveReward. The three preference keys carry the streak between visits and
 * must change together.
 */
#include "economy/daily_reward_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "economy/block_currency.h"
#include "engine/base/log.h"
#include "engine/data/services.h"
#include "engine/render/texture.h"
#include "engine/services/analytics.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/back_button.h"

namespace game {

namespace {

using engine::PlayerPrefs;

// The day a stored reward names is the given day.
bool IsRewardDay(const std::string& weekday, int dayNumber, const CalendarDay& day) {
    return weekday == day.WeekdayName() && dayNumber == day.DayOfYear();
}

// Gives null for an index outside the list as well as for an unset entry, so a scene with fewer
// tiles or texts than days is filled as far as it goes.
template <class T>
T* At(const std::vector<engine::Ref<T>>& items, int index) {
    return index >= 0 && index < static_cast<int>(items.size())
               ? items[static_cast<std::size_t>(index)].get()
               : nullptr;
}

void SetText(engine::ui::Text* text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}

} // namespace

TESSERA_REFLECT(DailyRewardManager) {
    t.Field("day1Reward", &DailyRewardManager::day1Reward);
    t.Field("day2Reward", &DailyRewardManager::day2Reward);
    t.Field("day3Reward", &DailyRewardManager::day3Reward);
    t.Field("day4Reward", &DailyRewardManager::day4Reward);
    t.Field("day5Reward", &DailyRewardManager::day5Reward);
    t.Field("day6Reward", &DailyRewardManager::day6Reward);
    t.Field("day7Reward", &DailyRewardManager::day7Reward);
    t.Field("ui", &DailyRewardManager::ui);
    t.Field("dailyRewardPopUp", &DailyRewardManager::dailyRewardPopUp);
    t.Field("rewardText", &DailyRewardManager::rewardText);
    t.Field("earnedCubesText", &DailyRewardManager::earnedCubesText);
    t.Field("days", &DailyRewardManager::days);
    t.Field("dayText", &DailyRewardManager::dayText);
    t.Field("dayAmountText", &DailyRewardManager::dayAmountText);
    t.Field("dailyPrevious", &DailyRewardManager::dailyPrevious);
    t.Field("dailyCurrent", &DailyRewardManager::dailyCurrent);
    t.Field("dailyNext", &DailyRewardManager::dailyNext);
    t.Field("dailyUpcoming", &DailyRewardManager::dailyUpcoming);
    t.Field("dailyWords", &DailyRewardManager::dailyWords);
    t.Field("totalCubes", &DailyRewardManager::totalCubes);
    t.Operation("CheckDay", &DailyRewardManager::CheckDay);
    t.Operation("ClosePopUp", &DailyRewardManager::ClosePopUp);
    t.Operation("RemovePopup", &DailyRewardManager::RemovePopup);
}

// Days count from 1, so day 3 reads amounts[2]; a day outside the streak is worth 0.
int DailyRewardManager::Reward(int day) const {
    const int amounts[kDays] = {day1Reward, day2Reward, day3Reward, day4Reward,
                                day5Reward, day6Reward, day7Reward};
    return day >= 1 && day <= kDays ? amounts[day - 1] : 0;
}

// Each word falls back on its own when the scene's list is too short. The defaults cover indexes 0
// to 2, so a caller must not ask beyond them; being static, they outlive the returned reference.
const std::string& DailyRewardManager::Word(std::size_t index) const {
    static const std::vector<std::string> kDefaults{"Today", "Day", "方块"};
    return index < dailyWords.size() ? dailyWords[index] : kDefaults[index];
}

void DailyRewardManager::Start() {
    InitializePreferences();
    for (int i = 0; i < kDays; ++i) {
        SetText(At(dayAmountText, i), std::to_string(Reward(i + 1)));
    }
    CheckDay();
}

// Writes absent keys alone, so a running streak survives. A day number of 0 stands for no reward
// yet, and DifferentDay does not count it as a broken streak.
void DailyRewardManager::InitializePreferences() {
    if (!PlayerPrefs::HasKey(kRewardedDayKey)) {
        PlayerPrefs::SetString(kRewardedDayKey, "");
    }
    if (!PlayerPrefs::HasKey(kRewardedDayNumberKey)) {
        PlayerPrefs::SetInt(kRewardedDayNumberKey, 0);
    }
    if (!PlayerPrefs::HasKey(kDayCounterKey)) {
        PlayerPrefs::SetInt(kDayCounterKey, 0);
    }
}

void DailyRewardManager::CheckDay() {
    // The weekday name alone would take a visit a week later for today.
    if (IsRewardDay(PlayerPrefs::GetString(kRewardedDayKey),
                    PlayerPrefs::GetInt(kRewardedDayNumberKey), LocalCalendar::Today())) {
        // Today is already paid: SameDay does nothing, so another visit opens no popup and adds no
        // cubes.
        SameDay();
    } else {
        DifferentDay();
    }
}

void DailyRewardManager::SameDay() {}

void DailyRewardManager::DifferentDay() {
    const CalendarDay today = LocalCalendar::Today();
    // The old weekday must be read before today's is stored below; otherwise today's name would be
    // compared with yesterday's and the streak would break.
    const std::string lastWeekday = PlayerPrefs::GetString(kRewardedDayKey);
    const int lastDayNumber = PlayerPrefs::GetInt(kRewardedDayNumberKey);
    const int counter = PlayerPrefs::GetInt(kDayCounterKey);
    PlayerPrefs::SetString(kRewardedDayKey, today.WeekdayName());
    // Yesterday by weekday and day number, so that 31 December runs on into 1 January. A
    // counter outside the streak (a damaged store) starts it again too.
    const bool brokenStreak =
        lastDayNumber != 0 && !IsRewardDay(lastWeekday, lastDayNumber, today.Previous());
    // A counter equal to kDays is also a completed streak, so the next day begins again at day 1.
    // Past this test counter + 1 lies within 1 to kDays: a stored 3 from yesterday becomes 4 and
    // pays day 4.
    if (brokenStreak || counter < 0 || counter >= kDays) {
        RestartRewards();
        return;
    }
    PlayerPrefs::SetInt(kRewardedDayNumberKey, today.DayOfYear());
    PlayerPrefs::SetInt(kDayCounterKey, counter + 1);
    ChangeDays(counter + 1);
    GiveReward(counter + 1);
}

// Stores all three keys itself, because DifferentDay returns before it writes the day number and
// the counter.
void DailyRewardManager::RestartRewards() {
    const CalendarDay today = LocalCalendar::Today();
    PlayerPrefs::SetString(kRewardedDayKey, today.WeekdayName());
    PlayerPrefs::SetInt(kRewardedDayNumberKey, today.DayOfYear());
    PlayerPrefs::SetInt(kDayCounterKey, 1);
    ChangeDays(1);
    GiveReward(1);
}

// For rewarded day 3, tiles 1 and 2 get the previous face, 3 the current, 4 the next and the rest
// the upcoming one; tile 3 reads the word for today, the others the day word and their number. On
// the last day no tile has the next face.
void DailyRewardManager::ChangeDays(int rewardedDay) {
    for (int i = 1; i <= kDays; ++i) {
        engine::Sprite* face = i < rewardedDay        ? dailyPrevious.get()
                               : i == rewardedDay     ? dailyCurrent.get()
                               : i == rewardedDay + 1 ? dailyNext.get()
                                                      : dailyUpcoming.get();
        if (engine::ui::Image* tile = At(days, i - 1)) {
            tile->SetSprite(face);
        }
        SetText(At(dayText, i - 1), i == rewardedDay ? Word(0) : Word(1) + " " + std::to_string(i));
    }
}

// The sum is built in totalCubes and stored with SetBalance, which applies no cap: a balance of
// 9990 and a reward of 50 store 10040, where BlockCurrency::Add would stop at 9999. The payment
// does not depend on the scene: without a popup a warning is logged and the cubes are still
// stored.
void DailyRewardManager::GiveReward(int rewardedDay) {
    totalCubes = BlockCurrency::Balance();
    const int amount = Reward(rewardedDay);
    if (rewardedDay >= 1 && rewardedDay <= kDays) {
        SetText(rewardText.get(), "+ " + std::to_string(amount) + " " + Word(2));
        totalCubes = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{totalCubes} + amount,
                                                               std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
    }
    if (ui) {
        ui->SetActive(false);
    }
    if (dailyRewardPopUp) {
        dailyRewardPopUp->SetActive(true);
        BackButton::RemovePopup(this);
        BackButton::AddPopup(this);
    } else {
        engine::LogWarning("DailyRewardManager: no popup to show the reward in", this);
    }
    engine::Analytics::CustomEvent("Reward Day " + std::to_string(rewardedDay), {});
    BlockCurrency::SetBalance(totalCubes);
}

// Undoes the display steps of GiveReward. The reward is already in the store by then, so the text
// read from it shows the new total.
void DailyRewardManager::ClosePopUp() {
    BackButton::RemovePopup(this);
    if (ui) {
        ui->SetActive(true);
    }
    if (dailyRewardPopUp) {
        dailyRewardPopUp->SetActive(false);
    }
    SetText(earnedCubesText.get(), "x " + std::to_string(BlockCurrency::Balance()));
}

} // namespace game
