/*
 * Checks the local leaderboard service under a clock the tests set by hand and a time zone fixed
 * to UTC. Requests go through the installed GameServices, and their answers arrive by callback in
 * a later context Step, so a test steps a frame before it reads a result. Scores are written to a
 * store in the data folder, which lets a second Install stand for a new run of the game. Reporting
 * requires Authenticate first, and moving the clock decides which period a score falls in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/data/services.h"
#include "engine/services/game_services.h"

namespace engine {
namespace {

// Wednesday 2024-05-08 12:00 UTC.
constexpr std::int64_t kWednesdayNoon = 1715169600;
constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;

class GameServicesTest : public ::testing::Test {
protected:
    // Periods begin at local midnight, so the expected times hold only in a known zone. TZ belongs
    // to the whole process, hence the saving here and the restoring in TearDown.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied into a string because the setenv below may invalidate the pointer getenv
        // returned.
        savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        SetConsoleLogging(false);
    }
    void TearDown() override {
        SetConsoleLogging(true);
        if (savedTz) {
            ::setenv("TZ", savedTz->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    LocalGameServices& Install() {
        // The clock reads the fixture's member at each call, so assigning now shifts time for a
        // service already installed.
        auto services = std::make_unique<LocalGameServices>("Ana", [this] { return now; });
        // Taken before the move, since the unique_ptr is empty afterwards. It holds until another
        // Install replaces the service.
        LocalGameServices& ref = *services;
        GameServices::Install(std::move(services));
        return ref;
    }
    // Leaves the clock at the reported time; a test must set now again before it reads periods
    // relative to noon.
    void ReportAt(std::int64_t time, std::int64_t score, const char* board = "level1") {
        now = time;
        GameServices::Get().ReportScore(score, board, {});
    }
    std::vector<LeaderboardScore> Load(LeaderboardPeriod period, const char* board = "level1") {
        std::vector<LeaderboardScore> got;
        bool answered = false;
        // The callback writes to locals by reference, so it has to run before this helper returns;
        // the Step below sees to that.
        GameServices::Get().LoadScores(board, period, 100,
                                       [&](std::vector<LeaderboardScore> scores) {
                                           got = std::move(scores);
                                           answered = true;
                                       });
        EXPECT_FALSE(answered) << "answers come at the next frame start";
        context.Step(1.0 / 60);
        EXPECT_TRUE(answered);
        return got;
    }

    std::optional<std::string> savedTz;
    Context context;
    std::int64_t now = kWednesdayNoon;
};

TEST_F(GameServicesTest, APeriodStartsAtLocalMidnightOrOnMonday) {
    struct Case {
        std::int64_t now;
        LeaderboardPeriod period;
        std::int64_t start;
    };
    // Today's start: noon less 12 hours. Two days earlier is Monday 00:00, the start of the week.
    const std::int64_t wednesdayMidnight = kWednesdayNoon - 12 * kHour;
    // The third case sits exactly on Monday midnight and must yield itself, not the week before.
    // The last is Sunday 23:00, four days and 23 hours after Wednesday's midnight, and still
    // belongs to the same Monday.
    const Case cases[] = {
        {kWednesdayNoon, LeaderboardPeriod::Today, wednesdayMidnight},
        {kWednesdayNoon, LeaderboardPeriod::Week, wednesdayMidnight - 2 * kDay},
        {wednesdayMidnight - 2 * kDay, LeaderboardPeriod::Week, wednesdayMidnight - 2 * kDay},
        // Sunday evening still counts the week from the Monday before.
        {wednesdayMidnight + 4 * kDay + 23 * kHour, LeaderboardPeriod::Week,
         wednesdayMidnight - 2 * kDay},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalGameServices::PeriodStart(c.period, c.now), c.start) << c.now;
    }
    // A negative start keeps even a score at time 0 within the all-time period.
    EXPECT_LT(LocalGameServices::PeriodStart(LeaderboardPeriod::AllTime, kWednesdayNoon), 0);
}

TEST_F(GameServicesTest, ScoresAreReportedOnlyWhenSignedInAndReadBackAsEachPeriodsBest) {
    Install();
    bool accepted = true;
    // The flag starts as true, so finding it false proves that the refusal was actually delivered.
    GameServices::Get().ReportScore(700, "level1", [&](bool ok) { accepted = ok; });
    context.Step(1.0 / 60);
    EXPECT_FALSE(accepted); // not signed in
    EXPECT_FALSE(GameServices::Get().localUser().authenticated);

    bool signedIn = false;
    GameServices::Get().Authenticate([&](bool ok) { signedIn = ok; });
    context.Step(1.0 / 60);
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(GameServices::Get().localUser().userName, "Ana");

    ReportAt(kWednesdayNoon - 18 * kDay, 2000); // weeks ago: the all-time best
    ReportAt(kWednesdayNoon - 16 * kDay, 1500); // weeks ago, not a best: pruned later
    ReportAt(kWednesdayNoon - 3 * kDay, 1200);  // last Sunday
    ReportAt(kWednesdayNoon - 2 * kDay, 900);   // Monday
    ReportAt(kWednesdayNoon - 3 * kHour, 500);  // today
    ReportAt(kWednesdayNoon - 2 * kHour, 300, "level2");
    // The last report left the clock at 10:00. Back at noon, today holds 500, the week since
    // Monday holds 900 and 500, and Sunday's 1200 falls just outside it.
    now = kWednesdayNoon;

    const std::vector<LeaderboardScore> today = Load(LeaderboardPeriod::Today);
    // The user gets one entry per period, the best, not one for each report.
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0].value, 500);
    EXPECT_EQ(today[0].rank, 1);
    EXPECT_EQ(today[0].userId, LocalGameServices::kLocalUserId);
    EXPECT_EQ(today[0].time, kWednesdayNoon - 3 * kHour);
    EXPECT_EQ(Load(LeaderboardPeriod::Week).at(0).value, 900);
    EXPECT_EQ(Load(LeaderboardPeriod::AllTime).at(0).value, 2000);
    EXPECT_EQ(Load(LeaderboardPeriod::AllTime, "level2").at(0).value, 300);
    EXPECT_TRUE(Load(LeaderboardPeriod::AllTime, "level3").empty());

    std::vector<UserProfile> profiles;
    // The unknown id is left out of the answer instead of failing the request.
    GameServices::Get().LoadUsers({"someone", LocalGameServices::kLocalUserId},
                                  [&](std::vector<UserProfile> p) { profiles = std::move(p); });
    context.Step(1.0 / 60);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].userName, "Ana");

    GameServices::Get().SignOut();
    EXPECT_FALSE(GameServices::Get().localUser().authenticated);
}

TEST_F(GameServicesTest, ScoresLastAcrossRunsAndABrokenStoreIsMovedAside) {
    Install();
    GameServices::Get().Authenticate({});
    ReportAt(kWednesdayNoon, 640);
    // The replacement service has no scores in memory from the first, so finding 640 shows that it
    // was read from the store.
    Install(); // a new run on the same data folder
    EXPECT_EQ(Load(LeaderboardPeriod::AllTime).at(0).value, 640);

    // Lets go of the running service before its store is deleted and replaced underneath it.
    GameServices::Install(nullptr);
    const std::filesystem::path store = *DataFiles().Path(LocalGameServices::kFileName);
    std::filesystem::remove(store);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next Install opens the file.
    std::ofstream(store) << "this is not a database, but it is long enough to look like one";
    // Must exist before Install, which logs the message while opening the store.
    LogCapture log;
    Install();
    EXPECT_TRUE(log.Contains("moved aside"));
    EXPECT_TRUE(std::filesystem::exists(store.string() + ".broken"));
    // Signing in, reporting and reading again show that a fresh, working store took the broken
    // one's place.
    GameServices::Get().Authenticate({});
    ReportAt(kWednesdayNoon, 10);
    EXPECT_EQ(Load(LeaderboardPeriod::AllTime).at(0).value, 10);
}

} // namespace
} // namespace engine
