#pragma once
// Game services as the game's leaderboards use them: the local user and its sign-in, score
// reports to a board, the scores of a board for a period, and the names of users. Every answer
// comes back through its callback on the main thread, at the start of the next frame, as a
// platform's game service answers.
//
// The desktop's service is local: the player of this installation is the one user, signed in
// as soon as it asks, and the scores live in leaderboards.sqlite in the data folder. A board's
// scores for a period are each user's best report made in it: "Today" since local midnight,
// "Week" since Monday 00:00 local time, "AllTime" ever. A test double (test_doubles.h) records
// the calls and answers as the test scripts.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LeaderboardPeriod { Today, Week, AllTime };

struct LeaderboardScore {
    std::string userId;
    std::int64_t value = 0;
    int rank = 0;          // 1 for the best score of the board in the period
    std::int64_t time = 0; // when it was reported, seconds since 1970 (UTC)
};

struct UserProfile {
    std::string id;
    std::string userName;
};

struct LocalUser {
    std::string id;
    std::string userName;
    bool authenticated = false;
};

class GameServicesBackend {
public:
    using Done = std::function<void(bool success)>;
    using ScoresLoaded = std::function<void(std::vector<LeaderboardScore> scores)>;
    using UsersLoaded = std::function<void(std::vector<UserProfile> profiles)>;

    virtual ~GameServicesBackend() = default;
    virtual LocalUser localUser() const = 0;
    virtual void Authenticate(Done done) = 0;
    virtual void SignOut() = 0;
    // Refused (false) while the local user is not signed in.
    virtual void ReportScore(std::int64_t score, std::string_view board, Done done) = 0;
    // The best `count` scores at most, best first; empty for a board nobody reported to.
    virtual void LoadScores(std::string_view board, LeaderboardPeriod period, int count,
                            ScoresLoaded done) = 0;
    // The profiles of the identifiers the service knows, in the order asked.
    virtual void LoadUsers(std::vector<std::string> ids, UsersLoaded done) = 0;
};

class GameServices {
public:
    // The service of the current context: the local one unless a test installed another.
    static GameServicesBackend& Get();
    static void Install(std::unique_ptr<GameServicesBackend> backend);
    // Runs `answer` at the next frame start (backends answer through it).
    static void AnswerLater(std::function<void()> answer);
    // Runs the answers queued so far (the frame start does it).
    static void DeliverAnswers();
};

class LocalGameServices final : public GameServicesBackend {
public:
    static constexpr const char* kFileName = "leaderboards.sqlite";
    static constexpr const char* kLocalUserId = "local";
    using Clock = std::function<std::int64_t()>; // seconds since 1970 (UTC)

    // Opens (or makes) the store in the data folder. A file that is not a readable store is
    // moved aside (leaderboards.sqlite.broken) with a log line; when no store can be opened the
    // scores of this run live in memory only.
    LocalGameServices(std::string userName, Clock clock = {});
    ~LocalGameServices() override;

    LocalUser localUser() const override;
    void Authenticate(Done done) override;
    void SignOut() override;
    void ReportScore(std::int64_t score, std::string_view board, Done done) override;
    void LoadScores(std::string_view board, LeaderboardPeriod period, int count,
                    ScoresLoaded done) override;
    void LoadUsers(std::vector<std::string> ids, UsersLoaded done) override;

    // Where a period starts, in seconds since 1970, for the local time zone.
    static std::int64_t PeriodStart(LeaderboardPeriod period, std::int64_t now);

private:
    struct Store;
    std::unique_ptr<Store> store_;
    std::string userName_;
    Clock clock_;
    bool signedIn_ = false;
};

} // namespace engine
