/*
 * Keeps the local player's leaderboard in SQLite and hands each result back through a queue
 * instead of calling back at once. GameServices holds one backend and one answer queue per
 * context. A backend call does its database work at once, then queues a closure holding the
 * callback and its finished result, which the frame-start hook runs. Because those closures don't
 * refer to the backend, answers already queued survive a change of backend. Each report is
 * inserted first and old rows are pruned afterwards, so the table stays small while the best
 * scores remain.
 */
#include "engine/services/game_services.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/base/log.h"
#include "engine/core/context.h"
#include "engine/data/services.h"

namespace engine {

namespace {

constexpr std::string_view kLogContext = "GameServices";
// Reports older than this are dropped, except each user's best of a board, which all-time
// keeps: no period but all-time reaches back further than a week and a day.
constexpr std::int64_t kKeepSeconds = 8 * 24 * 3600;

// Building the state also registers the hook that empties the queue, so the first use of State()
// in a context is what makes delivery work.
struct ServicesState {
    ServicesState() {
        Context::Current().AddHook(
            Phase::FrameStart, [] { GameServices::DeliverAnswers(); }, 65);
    }
    std::unique_ptr<GameServicesBackend> backend;
    std::deque<std::function<void()>> answers;
};

ServicesState& State() {
    return Context::Current().State<ServicesState>();
}

std::int64_t WallClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Owns one prepared statement for the length of a scope. If preparation fails, the error is logged
// and `raw` stays null, so test the object before binding or stepping. Parameter indexes start at
// 1, while result columns start at 0.
struct Statement {
    Statement(sqlite3* db, const char* sql) {
        if (db && sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) {
            LogError(std::string("Leaderboard store: ") + sqlite3_errmsg(db), kLogContext);
            raw = nullptr;
        }
    }
    // Finalizing a null statement does nothing, so a failed preparation needs no special case
    // here.
    ~Statement() { sqlite3_finalize(raw); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return raw != nullptr; }
    void Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view needs to live only until this
        // call returns. The explicit size matters because a string_view need not end in a zero
        // byte.
        sqlite3_bind_text(raw, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(raw, index, value); }
    sqlite3_stmt* raw = nullptr;
};

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS scores ("
                                " board TEXT NOT NULL, user TEXT NOT NULL,"
                                " score INTEGER NOT NULL, time INTEGER NOT NULL);"
                                "CREATE INDEX IF NOT EXISTS scores_board ON scores(board, user);";

// `broken`: the file is not a store (as opposed to a full disk or a lock another process holds).
sqlite3* OpenAt(const std::string& path, std::string& error, bool& broken) {
    sqlite3* db = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use the
    // store at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (code == SQLITE_OK) {
        // SQLite reads the file lazily, so opening a file with foreign content can succeed.
        // Running the schema forces a read and brings SQLITE_NOTADB out here. IF NOT EXISTS leaves
        // an existing store's rows alone.
        code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before the close below. The
        // handle is null only when SQLite could not allocate it, and then the code alone gives the
        // text.
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        // The low byte is the primary code and higher bits carry detail: an extended code of 267
        // gives 267 & 0xff = 11, which is SQLITE_CORRUPT.
        const int primary = code & 0xff;
        broken = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        // A failed open usually still returns a handle, which has to be closed as well.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::string DefaultUserName() {
    // Headless runs do not depend on who runs them.
    const char* user = Context::Current().headless() ? nullptr : std::getenv("USER");
    return user && *user ? std::string(user) : std::string("Player");
}

} // namespace

// Defined here so that the header needs no SQLite types. Statements are locals of the methods that
// use them, so they are finalized before this closes the connection.
struct LocalGameServices::Store {
    sqlite3* db = nullptr;
    ~Store() { sqlite3_close(db); }
};

// --- GameServices ---

GameServicesBackend& GameServices::Get() {
    ServicesState& state = State();
    if (!state.backend) {
        state.backend = std::make_unique<LocalGameServices>(DefaultUserName());
    }
    return *state.backend;
}

// The previous backend is destroyed here, so references from an earlier Get() end with it. After
// installing null, the next Get() builds the local service again.
void GameServices::Install(std::unique_ptr<GameServicesBackend> backend) {
    State().backend = std::move(backend);
}

void GameServices::AnswerLater(std::function<void()> answer) {
    State().answers.push_back(std::move(answer));
}

void GameServices::DeliverAnswers() {
    std::deque<std::function<void()>> due;
    // Taking the whole queue first keeps the loop off a deque that callbacks may push to, which
    // would invalidate its iterators. It also stops a callback that queues another answer each
    // time from holding up the frame forever.
    due.swap(State().answers);
    for (auto& answer : due) {
        answer(); // may queue answers for the next frame
    }
}

// --- LocalGameServices ---

LocalGameServices::LocalGameServices(std::string userName, Clock clock)
    : store_(std::make_unique<Store>()), userName_(std::move(userName)),
      clock_(clock ? std::move(clock) : Clock(&WallClock)) {
    std::string error;
    bool broken = false;
    const std::optional<std::filesystem::path> path = DataFiles().Path(kFileName);
    if (path) {
        std::error_code ignored;
        std::filesystem::create_directories(path->parent_path(), ignored);
        store_->db = OpenAt(path->string(), error, broken);
        // Only a file that is not a store is moved aside. A locked file or a full disk leaves it
        // in place, since its scores may be readable next time.
        if (!store_->db && broken) {
            std::filesystem::rename(*path, path->string() + ".broken", ignored);
            LogError("The leaderboard store is not readable (" + error +
                         "); it was moved aside as " + kFileName + ".broken and a new one started",
                     kLogContext);
            store_->db = OpenAt(path->string(), error, broken);
        }
    }
    if (!store_->db) {
        LogError("No leaderboard store could be opened (" + error +
                     "); this run's scores are not kept",
                 kLogContext);
        // Reached with no data folder, or when the opens above failed. The in-memory database gets
        // the same schema, so the other methods need no separate path.
        store_->db = OpenAt(":memory:", error, broken);
    }
}

// Defaulted here rather than in the header because unique_ptr needs the complete Store to delete
// it.
LocalGameServices::~LocalGameServices() = default;

LocalUser LocalGameServices::localUser() const {
    return {kLocalUserId, userName_, signedIn_};
}

void LocalGameServices::Authenticate(Done done) {
    // The sign-in counts from this line on, so a score reported right after the call is accepted
    // even though `done` runs only at the next delivery.
    signedIn_ = true;
    if (done) {
        GameServices::AnswerLater([done] { done(true); });
    }
}

void LocalGameServices::SignOut() {
    signedIn_ = false;
}

void LocalGameServices::ReportScore(std::int64_t score, std::string_view board, Done done) {
    bool stored = false;
    if (signedIn_ && !board.empty()) {
        const std::int64_t now = clock_();
        Statement insert(store_->db,
                         "INSERT INTO scores (board, user, score, time) VALUES (?, ?, ?, ?)");
        // Numbered parameters let ?1 and ?2 appear twice but be bound once. The subquery picks the
        // row to spare: highest score, and the earliest of equal ones.
        Statement prune(store_->db,
                        "DELETE FROM scores WHERE board = ?1 AND user = ?2 AND time < ?3 AND "
                        "rowid <> (SELECT rowid FROM scores WHERE board = ?1 AND user = ?2 "
                        "ORDER BY score DESC, time ASC LIMIT 1)");
        if (insert && prune) {
            insert.Bind(1, board);
            insert.Bind(2, std::string_view(kLocalUserId));
            insert.Bind(3, score);
            insert.Bind(4, now);
            stored = sqlite3_step(insert.raw) == SQLITE_DONE;
            prune.Bind(1, board);
            prune.Bind(2, std::string_view(kLocalUserId));
            // With now = 1000000 the limit is 1000000 - 691200 = 308800: rows with an earlier time
            // go, unless they are the user's best. Pruning runs after the insert, so the new score
            // takes part in choosing that best. Its outcome does not change `stored`.
            prune.Bind(3, now - kKeepSeconds);
            sqlite3_step(prune.raw);
        }
        if (!stored) {
            LogError(std::string("A score could not be stored: ") + sqlite3_errmsg(store_->db),
                     kLogContext);
        }
    }
    if (done) {
        GameServices::AnswerLater([done, stored] { done(stored); });
    }
}

void LocalGameServices::LoadScores(std::string_view board, LeaderboardPeriod period, int count,
                                   ScoresLoaded done) {
    std::vector<LeaderboardScore> scores;
    // SQLite takes the bare column `time` from the row that holds the MAX.
    Statement select(store_->db,
                     "SELECT user, MAX(score) AS best, time FROM scores WHERE board = ? AND "
                     "time >= ? GROUP BY user ORDER BY best DESC, time ASC LIMIT ?");
    // A count of zero or less must stop here, because SQLite reads a negative LIMIT as no limit.
    // The callback then still gets an empty list.
    if (select && count > 0) {
        select.Bind(1, board);
        select.Bind(2, PeriodStart(period, clock_()));
        select.Bind(3, static_cast<std::int64_t>(count));
        while (sqlite3_step(select.raw) == SQLITE_ROW) {
            LeaderboardScore s;
            const unsigned char* user = sqlite3_column_text(select.raw, 0);
            s.userId = user ? reinterpret_cast<const char*>(user) : "";
            s.value = sqlite3_column_int64(select.raw, 1);
            s.time = sqlite3_column_int64(select.raw, 2);
            // Ranks follow row order, so equal scores get different ranks: 90, 90, 70 become 1, 2,
            // 3, with the earlier report first.
            s.rank = static_cast<int>(scores.size()) + 1;
            scores.push_back(std::move(s));
        }
    }
    if (done) {
        GameServices::AnswerLater(
            [done, scores = std::move(scores)]() mutable { done(std::move(scores)); });
    }
}

void LocalGameServices::LoadUsers(std::vector<std::string> ids, UsersLoaded done) {
    std::vector<UserProfile> profiles;
    // Unknown identifiers are left out and repeated ones are answered again: "local", "x", "local"
    // gives two profiles, so results can't be matched to `ids` by index.
    for (const std::string& id : ids) {
        if (id == kLocalUserId) {
            profiles.push_back({id, userName_});
        }
    }
    if (done) {
        GameServices::AnswerLater(
            [done, profiles = std::move(profiles)]() mutable { done(std::move(profiles)); });
    }
}

std::int64_t LocalGameServices::PeriodStart(LeaderboardPeriod period, std::int64_t now) {
    if (period == LeaderboardPeriod::AllTime) {
        // The smallest value lets the query's `time >= ?` accept every row without a second form
        // of the SQL.
        return std::numeric_limits<std::int64_t>::min();
    }
    const std::time_t t = static_cast<std::time_t>(now);
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    if (period == LeaderboardPeriod::Week) {
        // tm_wday counts from Sunday = 0, so Monday goes back (1+6)%7 = 0 days, Wednesday 2 and
        // Sunday 6. The day may drop below 1; mktime carries it into the previous month.
        local.tm_mday -= (local.tm_wday + 6) % 7; // back to Monday
    }
    // Midnight may fall on the other side of a clock change from `now`, so mktime has to work out
    // daylight saving afresh.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

} // namespace engine
