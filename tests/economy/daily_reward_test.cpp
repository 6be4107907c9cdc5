/*
 * Plays the daily reward menu through pinned calendar days and checks what is paid, stored, shown
 * and logged. Visit does the shared work: it replaces the menu of the previous visit, wires a new
 * one by hand and runs one frame, in which the reward is expected. The streak lives in
 * PlayerPrefs, not in the menu object, so successive Visit calls in a test act like restarts of
 * the game on later days. The last test checks the calendar arithmetic by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/daily_reward_manager.h"
#include "economy/play_animation.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"
#include "engine/render/texture.h"
#include "engine/services/test_doubles.h"
#include "engine/ui/ui.h"
#include "flow/back_button.h"

namespace game::daily_reward_test {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;

constexpr double kFrame = 1.0 / 60;

GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
    GameObject* obj = GameObject::Create(name);
    obj->transform()->SetParent(parent->transform(), false);
    obj->SetActive(active);
    return obj;
}

// The date must exist: FromDate gives a result that tests false for an impossible one such as 29
// February 2023, and the dereference here does not check for that.
CalendarDay Day(int year, int month, int day) {
    return *CalendarDay::FromDate(year, month, day);
}

class DailyRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleLogging(false);
        // Visit hands these out by index, so the order must stay previous, current, next,
        // upcoming.
        for (const char* face : {"previous", "current", "next", "upcoming"}) {
            faces.push_back(context.CreateAsset<engine::Sprite>());
            faces.back()->SetName(face);
        }
    }
    void TearDown() override { engine::SetConsoleLogging(true); }

    // The menu starts on `day`; the reward of each streak day is 10 times the day.
    DailyRewardManager& Visit(const CalendarDay& day) {
        // The old menu goes first, and the frame lets its destruction finish while the old day is
        // still pinned. Otherwise two managers could act on the new day and the same stored
        // streak.
        if (manager) {
            engine::Destroy(manager->gameObject());
            context.Step(kFrame);
        }
        LocalCalendar::Pin(day);
        context.BeginConstruction();
        GameObject* root = GameObject::Create("DailyReward");
        manager = root->AddComponent<DailyRewardManager>();
        // The rewards are seven separate fields, so pointers to them let the loop fill in 10, 20,
        // up to 70.
        int* amounts[] = {&manager->day1Reward, &manager->day2Reward, &manager->day3Reward,
                          &manager->day4Reward, &manager->day5Reward, &manager->day6Reward,
                          &manager->day7Reward};
        for (int i = 0; i < 7; ++i) {
            *amounts[i] = 10 * (i + 1);
        }
        manager->ui = Child(root, "Menu");
        // The popup starts hidden, so PopupShown turns true only if the manager opens it.
        GameObject* popup = Child(root, "Popup", false);
        manager->dailyRewardPopUp = popup;
        manager->rewardText = Child(popup, "Reward")->AddComponent<engine::ui::Text>();
        manager->earnedCubesText = Child(root, "Earned")->AddComponent<engine::ui::Text>();
        for (int i = 0; i < 7; ++i) {
            GameObject* tile = Child(popup, "Day" + std::to_string(i + 1));
            manager->days.emplace_back(tile->AddComponent<engine::ui::Image>());
            manager->dayText.emplace_back(Child(tile, "Caption")->AddComponent<engine::ui::Text>());
            manager->dayAmountText.emplace_back(
                Child(tile, "Amount")->AddComponent<engine::ui::Text>());
        }
        manager->dailyPrevious = faces[0];
        manager->dailyCurrent = faces[1];
        manager->dailyNext = faces[2];
        manager->dailyUpcoming = faces[3];
        animation = root->AddComponent<PlayAnimation>();
        animation->timeToClose = 1.5f;
        // Activation comes after every field is set, so that code run by it finds the texts, tiles
        // and sprites in place.
        context.EndConstruction();
        context.ActivateTree(*root);
        // Drops whatever activation logged. The events a test reads afterwards come from the frame
        // below or later.
        analytics.events.clear();
        context.Step(kFrame);
        return *manager;
    }
    bool PopupShown() const { return manager->dailyRewardPopUp->activeSelf(); }
    // The default of -1 tells a total that was not stored apart from a stored 0.
    static int Cubes() { return PlayerPrefs::GetInt("CubesPickup", -1); }

    engine::Context context;
    engine::LogCapture capture;
    std::vector<engine::Sprite*> faces;
    DailyRewardManager* manager = nullptr;
    PlayAnimation* animation = nullptr;
    engine::RecordingAnalytics& analytics = engine::RecordingAnalytics::Install();
};

TEST_F(DailyRewardTest, VisitsPayTheStreakDayTheirDayIsOn) {
    struct Stop {
        CalendarDay day;
        int paidDay; // 0: nothing paid
    };
    // The visits of one case share the stored streak and are played in order.
    struct Case {
        const char* name;
        std::vector<Stop> visits;
    };
    // Both the weekday and the day number matter: 4 and 11 March 2024 are both Mondays, but days
    // 64 and 71, so the streak restarts. The year's end must still count as consecutive, from day
    // 365 to 1 in 2023 and from 366 to 1 in 2024. After day 7 the next day pays day 1 again.
    const Case cases[] = {
        {"first start ever", {{Day(2024, 3, 4), 1}}},
        {"two days in a row", {{Day(2024, 3, 4), 1}, {Day(2024, 3, 5), 2}}},
        {"twice the same day", {{Day(2024, 3, 4), 1}, {Day(2024, 3, 4), 0}}},
        {"a day missed", {{Day(2024, 3, 4), 1}, {Day(2024, 3, 5), 2}, {Day(2024, 3, 7), 1}}},
        {"a week later, same weekday", {{Day(2024, 3, 4), 1}, {Day(2024, 3, 11), 1}}},
        {"over the new year", {{Day(2023, 12, 31), 1}, {Day(2024, 1, 1), 2}}},
        {"a leap year's last day",
         {{Day(2024, 12, 30), 1}, {Day(2024, 12, 31), 2}, {Day(2025, 1, 1), 3}}},
        {"a whole week, then again",
         {{Day(2024, 3, 4), 1},
          {Day(2024, 3, 5), 2},
          {Day(2024, 3, 6), 3},
          {Day(2024, 3, 7), 4},
          {Day(2024, 3, 8), 5},
          {Day(2024, 3, 9), 6},
          {Day(2024, 3, 10), 7},
          {Day(2024, 3, 10), 0},
          {Day(2024, 3, 11), 1}}},
    };
    for (const Case& c : cases) {
        // Clears the streak and the cubes of the case before; without it the first visit would
        // continue that streak.
        PlayerPrefs::DeleteAll();
        int cubes = 0;
        for (const Stop& v : c.visits) {
            Visit(v.day);
            const std::string where = std::string(c.name) + ", " + v.day.WeekdayName() + " " +
                                      std::to_string(v.day.DayOfYear());
            EXPECT_EQ(PopupShown(), v.paidDay != 0) << where;
            // An unpaid visit adds 0, so the total must stay as it was. The whole week reaches 10
            // + 20 + ... + 70 = 280, keeps it on the repeated day, then goes to 290.
            cubes += 10 * v.paidDay;
            EXPECT_EQ(Cubes(), cubes) << where;
            if (v.paidDay != 0) {
                EXPECT_EQ(PlayerPrefs::GetInt("dayCounter"), v.paidDay) << where;
                // Comparing the whole list also catches a second reward event in the same visit.
                EXPECT_EQ(analytics.Names(),
                          std::vector<std::string>{"Reward Day " + std::to_string(v.paidDay)})
                    << where;
            }
            // Checked for unpaid visits too: coming back on the same day must leave that day
            // stored.
            EXPECT_EQ(PlayerPrefs::GetString("rewardedDay"), v.day.WeekdayName()) << where;
            EXPECT_EQ(PlayerPrefs::GetInt("rewardedDayNumber"), v.day.DayOfYear()) << where;
        }
    }
}

TEST_F(DailyRewardTest, ThePopupShowsTheWeekAndTheGiftBoxClosesIt) {
    Visit(Day(2024, 3, 4));
    Visit(Day(2024, 3, 5));
    Visit(Day(2024, 3, 6)); // streak day 3
    ASSERT_TRUE(PopupShown());
    EXPECT_FALSE(manager->ui->activeSelf());
    EXPECT_EQ(manager->rewardText->text(), "+ 30 方块");
    const char* captions[] = {"Day 1", "Day 2", "Today", "Day 4", "Day 5", "Day 6", "Day 7"};
    const char* shown[] = {"previous", "previous", "current", "next",
                           "upcoming", "upcoming", "upcoming"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(manager->dayText[i]->text(), captions[i]) << i;
        EXPECT_EQ(manager->days[i]->sprite()->name(), shown[i]) << i;
        EXPECT_EQ(manager->dayAmountText[i]->text(), std::to_string(10 * (i + 1))) << i;
    }

    auto* box = Child(manager->dailyRewardPopUp.get(), "Box")->AddComponent<engine::Animator>();
    animation->EnableAnimation(box);
    animation->EnableBox(box);
    // timeToClose is 1.5 seconds: at 1.4 the popup must still be open, at 1.6 it must be closed
    // and the menu back. The total then reads 10 + 20 + 30 = 60 for the three visits.
    context.StepSeconds(1.4, kFrame);
    EXPECT_TRUE(PopupShown());
    context.StepSeconds(0.2, kFrame);
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(manager->ui->activeSelf());
    EXPECT_EQ(manager->earnedCubesText->text(), "x 60");
}

TEST_F(DailyRewardTest, TheBackKeyClosesThePopupInsteadOfLeavingTheMenu) {
    Visit(Day(2024, 3, 4));
    ASSERT_TRUE(PopupShown());
    BackButton::Press();
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(BackButton::TopPopup(), nullptr);
    // The reward was stored when the popup opened, so closing it with the back key neither loses
    // nor repeats the 10 cubes.
    EXPECT_EQ(Cubes(), 10);
}

TEST_F(DailyRewardTest, TheRewardIsAddedWithoutTheCapAndADamagedStreakStartsAgain) {
    // Stores a streak as if day 4 had been paid on Monday 4 March. Tuesday is then day 5 and adds
    // 50 to 9990.
    PlayerPrefs::SetInt("CubesPickup", 9990);
    PlayerPrefs::SetString("rewardedDay", "Monday");
    PlayerPrefs::SetInt("rewardedDayNumber", Day(2024, 3, 4).DayOfYear());
    PlayerPrefs::SetInt("dayCounter", 4);
    Visit(Day(2024, 3, 5));
    EXPECT_EQ(Cubes(), 10040); // day 5

    // The visit above stored 5 March, so the dates still follow each other and only the counter,
    // outside 1 to 7, is wrong. It falls back to day 1, whose 10 cubes would pass the largest int
    // by 3, so the total stops there.
    PlayerPrefs::SetInt("CubesPickup", 2147483640);
    PlayerPrefs::SetInt("dayCounter", 42);
    Visit(Day(2024, 3, 6));
    EXPECT_EQ(PlayerPrefs::GetInt("dayCounter"), 1);
    EXPECT_EQ(Cubes(), 2147483647); // no wrap into the negative
}

TEST(CalendarDayTest, WeekdaysDaysOfTheYearAndTheDaysAround) {
    const CalendarDay leap = Day(2024, 12, 31);
    EXPECT_EQ(leap.DayOfYear(), 366);
    EXPECT_EQ(leap.WeekdayName(), "Tuesday");
    EXPECT_EQ(leap.Next(), Day(2025, 1, 1));
    // 2025 is not a leap year, so the day before 1 March is the 28th.
    EXPECT_EQ(Day(2025, 3, 1).Previous(), Day(2025, 2, 28));
    EXPECT_EQ(Day(2023, 1, 1).WeekdayName(), "Sunday");
    EXPECT_FALSE(CalendarDay::FromDate(2023, 2, 29));
    EXPECT_FALSE(CalendarDay::FromDate(2023, 13, 1));
}

} // namespace
} // namespace game::daily_reward_test
