#include "engine/data/preferences.h"

#include "engine/base/log.h"

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::string_view kLogContext = "Preferences";
constexpr int kSchemaVersion = 1; // PRAGMA user_version of a store this code wrote

enum class Kind : int { Int = 0, Float = 1, Text = 2 };

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Errors that condemn the file itself, as opposed to a full disk or a lock held by another
// process, after which the store is worth trying again next run.
bool MeansBrokenFile(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

struct Problem {
    std::string what;
    bool brokenFile = false;   // moving the file aside and starting afresh is the cure
    bool newerVersion = false; // a later game's store: read what we can, write nothing
};

Problem SqliteProblem(sqlite3* db, int code) {
    return {db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code), MeansBrokenFile(code)};
}

Problem WrongSchema(std::string what) {
    return {std::move(what), true};
}

Statement Prepare(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Statement(raw);
}

// Runs a statement that yields one row and hands back its first column.
std::optional<Problem> QueryOne(sqlite3* db, const char* sql, std::string& text) {
    int code = SQLITE_OK;
    const Statement statement = Prepare(db, sql, code);
    if (code != SQLITE_OK) {
        return SqliteProblem(db, code);
    }
    code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW) {
        return SqliteProblem(db, code);
    }
    const unsigned char* value = sqlite3_column_text(statement.get(), 0);
    text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
    return std::nullopt;
}

std::optional<Problem> Exec(sqlite3* db, const char* sql) {
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
        return SqliteProblem(db, code);
    }
    return std::nullopt;
}

// The moment a file went bad names the copy kept for inspection: prefs.sqlite.broken-<UTC>.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& store,
                                               std::string& error) {
    const std::string stamp = UtcStamp();
    std::filesystem::path aside;
    for (int attempt = 1;; ++attempt) {
        const std::string counter = attempt > 1 ? "-" + std::to_string(attempt) : "";
        aside = WithSuffix(store, ".broken-" + stamp + counter);
        std::error_code ignored;
        if (!std::filesystem::exists(aside, ignored)) {
            break;
        }
    }
    std::error_code failure;
    std::filesystem::rename(store, aside, failure);
    if (failure) {
        error = failure.message();
        return std::nullopt;
    }
    // The write-ahead log belongs to the moved file: left here, SQLite would replay its pages
    // into the fresh store. The shared-memory index is rebuilt from the log on demand.
    for (const std::string_view companion : {"-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(store, companion);
        std::error_code ignored;
        std::filesystem::rename(from, WithSuffix(aside, companion), ignored);
        if (ignored) {
            std::filesystem::remove(from, ignored);
        }
    }
    return aside;
}

// SQLite in WAL mode makes side files next to the store even to read it, so a folder we cannot
// write to (or a store file we cannot write) needs the read-only path.
bool CanWrite(const std::filesystem::path& store) {
    std::error_code ignored;
    if (::access(store.parent_path().c_str(), W_OK | X_OK) != 0) {
        return false;
    }
    return !std::filesystem::exists(store, ignored) || ::access(store.c_str(), W_OK) == 0;
}

using Value = std::variant<int, float, std::string>;
using ValueMap = std::map<std::string, Value, std::less<>>;

// One row of the prefs table (key, kind, value) as a value; nothing when the stored value does
// not match its kind, which is logged.
std::optional<Value> DecodeRow(sqlite3_stmt* row, std::string& key) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    key.assign(keyText != nullptr ? keyText : "",
               static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const int kind = sqlite3_column_int(row, 1);
    const int type = sqlite3_column_type(row, 2);
    std::optional<Value> value;
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
        const sqlite3_int64 number = sqlite3_column_int64(row, 2);
        if (number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            value = static_cast<int>(number);
        }
    } else if (kind == static_cast<int>(Kind::Float) && type == SQLITE_NULL) {
        value = std::numeric_limits<float>::quiet_NaN(); // SQLite stores a NaN as NULL
    } else if (kind == static_cast<int>(Kind::Float) && type != SQLITE_TEXT &&
               type != SQLITE_BLOB) {
        value = static_cast<float>(sqlite3_column_double(row, 2));
    } else if (kind == static_cast<int>(Kind::Text) && type == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        value = std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
    }
    if (!value) {
        LogWarning(fmt::format("Skipping preference \"{}\": its stored value does not match "
                               "its kind",
                               key),
                   kLogContext);
    }
    return value;
}

// Rows in key order until one cannot be read; the code the scan ended with.
int ScanRows(sqlite3* db, const char* sql, ValueMap& values) {
    int code = SQLITE_OK;
    const Statement select = Prepare(db, sql, code);
    if (code != SQLITE_OK) {
        return code;
    }
    std::string key;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        if (std::optional<Value> value = DecodeRow(select.get(), key)) {
            values.insert_or_assign(key, std::move(*value));
        }
    }
    return code;
}

// A connection that reads the file and changes nothing, also in a folder we cannot write to:
// through the write-ahead log's index when there is one, else as an immutable file. Immutable
// reading does not see a log left behind without its index (a crash, then the index deleted).
Connection OpenForReading(const std::filesystem::path& path, std::string& error) {
    for (const char* access : {"mode=ro", "immutable=1"}) {
        const std::string uri = "file:" + path.string() + "?" + access;
        sqlite3* raw = nullptr;
        const int code =
            sqlite3_open_v2(uri.c_str(), &raw,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
        Connection db(raw);
        if (code == SQLITE_OK && sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master",
                                              nullptr, nullptr, nullptr) == SQLITE_OK) {
            return db;
        }
        error = SqliteProblem(raw, code != SQLITE_OK ? code : sqlite3_errcode(raw)).what;
    }
    return nullptr;
}

// Every row that can still be read from a store file, without changing it: forward in key
// order until a damaged page stops the scan, then backward from the last key to the same place.
// False, with the reason, when the scan had to stop early or could not start.
bool ReadWhatRemains(const std::filesystem::path& path, ValueMap& values, std::string& why) {
    const Connection db = OpenForReading(path, why);
    if (!db) {
        return false;
    }
    sqlite3_busy_timeout(db.get(), 1000);
    const int forward = ScanRows(db.get(), "SELECT key, kind, value FROM prefs", values);
    if (forward == SQLITE_DONE) {
        return true;
    }
    why = sqlite3_errmsg(db.get());
    ScanRows(db.get(), "SELECT key, kind, value FROM prefs ORDER BY key DESC", values);
    return false;
}

bool SameValue(const auto& a, const auto& b) {
    if (a.index() != b.index()) {
        return false;
    }
    // Bitwise for floats, so -0 replaces 0 and NaN does not rewrite itself every frame.
    if (const float* x = std::get_if<float>(&a)) {
        return std::bit_cast<std::uint32_t>(*x) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

} // namespace

// The SQLite side of Preferences: one open connection in WAL mode with its prepared statements.
class PreferenceStore {
public:
    using Value = Preferences::Value;
    using ValueMap = Preferences::ValueMap;

    struct OpenResult {
        std::unique_ptr<PreferenceStore> store; // null when the store could not be opened
        Problem problem;
    };

    static OpenResult Open(const std::filesystem::path& path, ValueMap& values);

    // Applies every change in one transaction; on failure nothing is applied.
    std::optional<Problem> Write(bool clearAll, const std::set<std::string, std::less<>>& changed,
                                 const ValueMap& values);

private:
    explicit PreferenceStore(Connection db) : db_(std::move(db)) {}

    // Sets `fresh` for an empty file that still needs its table.
    std::optional<Problem> Inspect(bool& fresh);
    std::optional<Problem> Configure();
    std::optional<Problem> CreateSchema();
    std::optional<Problem> Load(ValueMap& values);
    std::optional<Problem> PrepareWrites();
    std::optional<Problem> Upsert(const std::string& key, const Value& value);
    std::optional<Problem> Erase(const std::string& key);

    // Declared first so that it closes after the statements are finalized.
    Connection db_;
    Statement upsert_;
    Statement erase_;
};

PreferenceStore::OpenResult PreferenceStore::Open(const std::filesystem::path& path,
                                                  ValueMap& values) {
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(path.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection db(raw); // closes even a connection that failed to open
    if (code != SQLITE_OK) {
        return {nullptr, SqliteProblem(raw, code)};
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 1000);
    std::unique_ptr<PreferenceStore> store(new PreferenceStore(std::move(db)));
    bool fresh = false;
    std::optional<Problem> problem = store->Inspect(fresh);
    if (!problem) {
        problem = store->Configure();
    }
    if (!problem && fresh) {
        problem = store->CreateSchema();
    }
    if (!problem) {
        problem = store->PrepareWrites();
    }
    ValueMap loaded;
    if (!problem) {
        problem = store->Load(loaded);
    }
    if (problem) {
        return {nullptr, std::move(*problem)};
    }
    values = std::move(loaded);
    return {std::move(store), {}};
}

std::optional<Problem> PreferenceStore::Configure() {
    sqlite3* const db = db_.get();
    // In WAL mode a commit only appends to the log, so a process killed mid-write leaves the
    // previous commit intact; FULL syncs the log at each commit, so a committed frame also
    // survives a power cut. Frames that change nothing never commit, which keeps this cheap.
    std::string mode;
    if (std::optional<Problem> problem = QueryOne(db, "PRAGMA journal_mode=WAL", mode)) {
        return problem;
    }
    if (mode != "wal") {
        // The rollback journal is just as safe, only slower; not a reason to give up.
        LogWarning(fmt::format("Preference store runs in journal mode {} instead of wal", mode),
                   kLogContext);
    }
    return Exec(db, "PRAGMA synchronous=FULL");
}

// Looks before touching anything: switching to WAL rewrites the file header, and a file that
// turns out not to be ours should be moved aside exactly as it was found.
std::optional<Problem> PreferenceStore::Inspect(bool& fresh) {
    sqlite3* const db = db_.get();
    std::string result;
    if (std::optional<Problem> problem = QueryOne(db, "PRAGMA quick_check", result)) {
        return problem;
    }
    if (result != "ok") {
        return WrongSchema("integrity check failed: " + result);
    }
    if (std::optional<Problem> problem = QueryOne(db, "PRAGMA user_version", result)) {
        return problem;
    }
    const int version = std::atoi(result.c_str());
    if (version > kSchemaVersion) {
        Problem newer{fmt::format("schema version {}; this version of the game reads {}", version,
                                  kSchemaVersion)};
        newer.newerVersion = true;
        return newer;
    }
    if (version != 0 && version != kSchemaVersion) {
        return WrongSchema(fmt::format("schema version {}, expected {}", version, kSchemaVersion));
    }
    if (version == 0) {
        if (std::optional<Problem> problem =
                QueryOne(db, "SELECT count(*) FROM sqlite_master", result)) {
            return problem;
        }
        if (result != "0") {
            return WrongSchema("a database of another program");
        }
    }
    fresh = version == 0;
    return std::nullopt;
}

std::optional<Problem> PreferenceStore::CreateSchema() {
    return Exec(db_.get(), "BEGIN IMMEDIATE;"
                           "CREATE TABLE prefs ("
                           "  key TEXT PRIMARY KEY NOT NULL,"
                           "  kind INTEGER NOT NULL CHECK (kind IN (0, 1, 2)),"
                           "  value"
                           ") WITHOUT ROWID;"
                           "PRAGMA user_version = 1;"
                           "COMMIT;");
}

std::optional<Problem> PreferenceStore::PrepareWrites() {
    int code = SQLITE_OK;
    upsert_ = Prepare(db_.get(), "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?)",
                      code);
    if (code == SQLITE_OK) {
        erase_ = Prepare(db_.get(), "DELETE FROM prefs WHERE key = ?", code);
    }
    if (code != SQLITE_OK) {
        return WrongSchema(sqlite3_errmsg(db_.get()));
    }
    return std::nullopt;
}

std::optional<Problem> PreferenceStore::Load(ValueMap& values) {
    int code = SQLITE_OK;
    const Statement select = Prepare(db_.get(), "SELECT key, kind, value FROM prefs", code);
    if (code != SQLITE_OK) {
        return WrongSchema(sqlite3_errmsg(db_.get()));
    }
    std::string key;
    while ((code = sqlite3_step(select.get())) == SQLITE_ROW) {
        if (std::optional<Value> value = DecodeRow(select.get(), key)) {
            values.insert_or_assign(key, std::move(*value));
        }
    }
    if (code != SQLITE_DONE) {
        return SqliteProblem(db_.get(), code);
    }
    return std::nullopt;
}

std::optional<Problem> PreferenceStore::Upsert(const std::string& key, const Value& value) {
    sqlite3_stmt* const statement = upsert_.get();
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Int));
        sqlite3_bind_int(statement, 3, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Float));
        sqlite3_bind_double(statement, 3, *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_int(statement, 2, static_cast<int>(Kind::Text));
        sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (code != SQLITE_DONE) {
        return SqliteProblem(db_.get(), code);
    }
    return std::nullopt;
}

std::optional<Problem> PreferenceStore::Erase(const std::string& key) {
    sqlite3_stmt* const statement = erase_.get();
    sqlite3_reset(statement);
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (code != SQLITE_DONE) {
        return SqliteProblem(db_.get(), code);
    }
    return std::nullopt;
}

std::optional<Problem> PreferenceStore::Write(bool clearAll,
                                              const std::set<std::string, std::less<>>& changed,
                                              const ValueMap& values) {
    sqlite3* const db = db_.get();
    std::optional<Problem> problem = Exec(db, "BEGIN IMMEDIATE");
    if (!problem && clearAll) {
        problem = Exec(db, "DELETE FROM prefs");
    }
    for (auto key = changed.begin(); !problem && key != changed.end(); ++key) {
        const auto found = values.find(*key);
        problem = found != values.end() ? Upsert(*key, found->second) : Erase(*key);
    }
    if (!problem) {
        problem = Exec(db, "COMMIT");
    }
    if (problem && sqlite3_get_autocommit(db) == 0) {
        Exec(db, "ROLLBACK");
    }
    return problem;
}

Preferences::Preferences(std::filesystem::path dataFolder)
    : storePath_(dataFolder / "prefs.sqlite") {
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    if (error) {
        LogError(fmt::format("Cannot create the data folder {} ({}); preferences are kept in "
                             "memory for this run",
                             dataFolder.string(), error.message()),
                 kLogContext);
        return;
    }
    OpenStore();
}

Preferences::~Preferences() {
    if (HasPendingChanges()) {
        Save();
    }
}

void Preferences::OpenStore() {
    if (!CanWrite(storePath_)) {
        OpenReadOnly();
        return;
    }
    PreferenceStore::OpenResult opened = PreferenceStore::Open(storePath_, values_);
    if (!opened.store && opened.problem.newerVersion) {
        std::string why;
        const bool whole = ReadWhatRemains(storePath_, values_, why);
        notSaved_ = fmt::format("Preference store {} belongs to a newer version of the game; "
                                "changes are not saved",
                                storePath_.string());
        LogWarning(fmt::format("Preference store {} was written by a newer version of the game "
                               "({}): left as it is; this run uses a copy in memory of its {} "
                               "keys{} and saves nothing",
                               storePath_.string(), opened.problem.what, values_.size(),
                               whole ? "" : " that could be read (" + why + ")"),
                   kLogContext);
        return;
    }
    if (!opened.store && opened.problem.brokenFile) {
        const std::string broken = opened.problem.what;
        // Read what is left before the file goes: the keys on undamaged pages are the player's.
        ValueMap kept;
        std::string why;
        ReadWhatRemains(storePath_, kept, why);
        std::string error;
        const std::optional<std::filesystem::path> aside = MoveAside(storePath_, error);
        if (!aside) {
            values_ = std::move(kept);
            LogError(fmt::format("Preference store {} is unreadable ({}) and cannot be moved "
                                 "aside ({}); the {} keys that could be read are kept in memory "
                                 "for this run",
                                 storePath_.string(), broken, error, values_.size()),
                     kLogContext);
            return;
        }
        opened = PreferenceStore::Open(storePath_, values_);
        for (auto& [key, value] : kept) {
            Set(key, std::move(value));
        }
        LogWarning(fmt::format("Preference store {} could not be read ({}); moved it to {} and "
                               "started a fresh store with the {} keys that could still be read",
                               storePath_.string(), broken, aside->string(), values_.size()),
                   kLogContext);
    }
    if (!opened.store) {
        LogError(fmt::format("Cannot open the preference store {} ({}); preferences are kept in "
                             "memory for this run",
                             storePath_.string(), opened.problem.what),
                 kLogContext);
        return;
    }
    store_ = std::move(opened.store);
    if (HasPendingChanges()) {
        Save(); // what was saved from a broken store goes into the fresh one at once
    }
}

void Preferences::OpenReadOnly() {
    notSaved_ = fmt::format("Preference changes are not saved: {} is read-only",
                            storePath_.parent_path().string());
    std::error_code ignored;
    if (!std::filesystem::exists(storePath_, ignored)) {
        LogWarning(fmt::format("The data folder {} is read-only and holds no preference store; "
                               "preferences are kept in memory for this run",
                               storePath_.parent_path().string()),
                   kLogContext);
        return;
    }
    std::string why;
    const bool whole = ReadWhatRemains(storePath_, values_, why);
    LogWarning(fmt::format("The data folder {} is read-only: read {} preference keys{}; changes "
                           "are not saved",
                           storePath_.parent_path().string(), values_.size(),
                           whole ? "" : " (the rest could not be read: " + why + ")"),
               kLogContext);
}

template <typename T>
T Preferences::Get(std::string_view key, T defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    return Get<int>(key, defaultValue);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    return Get<float>(key, defaultValue);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = values_.find(key);
    if (found != values_.end()) {
        if (const std::string* value = std::get_if<std::string>(&found->second)) {
            return *value;
        }
    }
    return std::string(defaultValue);
}

void Preferences::Set(std::string_view key, Value value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (SameValue(found->second, value)) {
        return; // a game that stores the same value every frame should not write every frame
    } else {
        found->second = std::move(value);
    }
    changedKeys_.emplace(key);
}

void Preferences::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) const {
    return values_.contains(key);
}

void Preferences::DeleteKey(std::string_view key) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        return;
    }
    values_.erase(found);
    changedKeys_.emplace(key);
}

void Preferences::DeleteAll() {
    values_.clear();
    changedKeys_.clear();
    clearStore_ = true;
}

bool Preferences::Save() {
    if (!store_) {
        if (!notSaved_.empty() && HasPendingChanges() && !lastWriteFailed_) {
            LogWarning(notSaved_, kLogContext);
            lastWriteFailed_ = true;
        }
        return false;
    }
    if (!HasPendingChanges()) {
        return true;
    }
    if (std::optional<Problem> problem = store_->Write(clearStore_, changedKeys_, values_)) {
        if (!lastWriteFailed_) {
            LogError(fmt::format("Cannot write preferences to {} ({}); will try again",
                                 storePath_.string(), problem->what),
                     kLogContext);
        }
        lastWriteFailed_ = true;
        return false;
    }
    if (lastWriteFailed_) {
        Log("Preferences are being written again", kLogContext);
    }
    lastWriteFailed_ = false;
    clearStore_ = false;
    changedKeys_.clear();
    return true;
}

void Preferences::EndOfFrame() {
    if ((store_ || !notSaved_.empty()) && HasPendingChanges()) {
        Save();
    }
}

} // namespace engine

namespace engine {

nlohmann::json Preferences::ToJson() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& entry : values_) {
        std::visit([&](const auto& v) { out[entry.first] = v; }, entry.second);
    }
    return out;
}

} // namespace engine
