/*
 * Checks that Preferences keeps typed values in a SQLite file, prefs.sqlite, across instances,
 * frames and failures. The basic cases write through one instance and read through another, so
 * what they compare has been through the disk. The harder ones damage the file, raise its version,
 * take away write access or kill the writing process, and then check what can still be read, what
 * is logged and whether the file was moved aside or left alone. Helpers make the broken stores,
 * and child processes stand in where a test needs lost rights or a sudden death.
 */
#include "engine/data/preferences.h"

#include "engine/base/log.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Tests declare this before any Preferences, so it is destroyed after them and the store is closed
// before its folder is removed.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tessera-prefs-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Finds the stores that were moved aside. SQLite can keep -wal and -shm files beside a database;
// they are left out so that one moved store counts once.
std::vector<fs::path> BrokenCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("prefs.sqlite.broken-") &&
            !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Preferences, ValuesSurviveANewInstance) {
    const TempFolder folder;
    // None of these nested folders exists yet, so Preferences has to create the whole path.
    const fs::path dataFolder = folder.path() / "not" / "yet" / "there";
    // The explicit length keeps the bytes after the embedded zero, where construction from a plain
    // C string would stop.
    const std::string awkward("Zoë \"quoted\"\n\0 tail", 19);
    {
        Preferences prefs(dataFolder);
        prefs.SetInt("CubesPickup", 9999);
        prefs.SetInt("Lowest", INT_MIN);
        prefs.SetInt("Highest", INT_MAX);
        prefs.SetFloat("Camera", 0.1f);
        prefs.SetString("Name", awkward);
        prefs.SetString("Empty", "");
        EXPECT_TRUE(prefs.Save());
        EXPECT_FALSE(prefs.HasPendingChanges());
        prefs.SetInt("AfterSave", 5); // written by the destructor
    }
    Preferences prefs(dataFolder);
    EXPECT_TRUE(prefs.IsPersistent());
    EXPECT_EQ(prefs.GetInt("CubesPickup"), 9999);
    EXPECT_EQ(prefs.GetInt("Lowest"), INT_MIN);
    EXPECT_EQ(prefs.GetInt("Highest"), INT_MAX);
    // Exact equality is intended: a float must come back from the store without any rounding.
    EXPECT_EQ(prefs.GetFloat("Camera"), 0.1f);
    EXPECT_EQ(prefs.GetString("Name"), awkward);
    EXPECT_TRUE(prefs.HasKey("Empty"));
    EXPECT_EQ(prefs.GetString("Empty", "default"), "");
    EXPECT_EQ(prefs.GetInt("AfterSave"), 5);
}

TEST(Preferences, EndOfFrameWritesForAnotherReader) {
    const TempFolder folder;
    Preferences writer(folder.path());
    writer.SetInt("Deaths", 3);
    writer.EndOfFrame();
    EXPECT_FALSE(writer.HasPendingChanges());
    // Opened while the writer is still alive, so the value can only have come from EndOfFrame()
    // and not from the writer's destructor.
    const Preferences reader(folder.path());
    EXPECT_EQ(reader.GetInt("Deaths"), 3);
}

TEST(Preferences, EachKeyHoldsOneKindAndOtherKindsReadAsDefault) {
    const TempFolder folder;
    Preferences prefs(folder.path());
    prefs.SetInt("Int", 7);
    prefs.SetFloat("Float", 2.5f);
    prefs.SetString("Text", "seven");
    prefs.SetString("Replaced", "was text");
    // Setting another kind under the same key replaces the text instead of keeping both. The check
    // after reopening confirms that the old text is gone from the file as well.
    prefs.SetFloat("Replaced", 1.5f);

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asText;
    };
    // Each key is read as all three kinds. The fallbacks -1, -1.0f and "none" are never stored, so
    // getting one back shows that the key does not hold that kind.
    const Case cases[] = {
        {"Int", 7, -1.0f, "none"},      {"Float", -1, 2.5f, "none"},
        {"Text", -1, -1.0f, "seven"},   {"Replaced", -1, 1.5f, "none"},
        {"Missing", -1, -1.0f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(prefs.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(prefs.GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(prefs.GetString(c.key, "none"), c.asText);
    }
    EXPECT_EQ(prefs.GetInt("Missing"), 0);
    EXPECT_EQ(prefs.GetFloat("Missing"), 0.0f);
    EXPECT_EQ(prefs.GetString("Missing"), "");
    EXPECT_FALSE(prefs.HasKey("Missing"));

    ASSERT_TRUE(prefs.Save());
    const Preferences reopened(folder.path());
    EXPECT_EQ(reopened.GetString("Replaced", "none"), "none");
    EXPECT_EQ(reopened.GetFloat("Replaced"), 1.5f);
}

TEST(Preferences, DeletesPersist) {
    const TempFolder folder;
    {
        Preferences prefs(folder.path());
        prefs.SetInt("A", 1);
        prefs.SetInt("B", 2);
        prefs.SetString("C", "three");
        ASSERT_TRUE(prefs.Save());
        // No Save() follows, so this deletion reaches the file through the destructor.
        prefs.DeleteKey("A");
        EXPECT_FALSE(prefs.HasKey("A"));
    }
    {
        Preferences prefs(folder.path());
        EXPECT_FALSE(prefs.HasKey("A"));
        EXPECT_EQ(prefs.GetInt("B"), 2);
        // A key set after DeleteAll in the same frame must survive the clear.
        prefs.DeleteAll();
        prefs.SetInt("AfterClear", 4);
        EXPECT_FALSE(prefs.HasKey("B"));
        prefs.EndOfFrame();
    }
    const Preferences prefs(folder.path());
    EXPECT_FALSE(prefs.HasKey("B"));
    EXPECT_FALSE(prefs.HasKey("C"));
    EXPECT_EQ(prefs.GetInt("AfterClear"), 4);
}

// A store that is valid SQLite, but not ours.
void WriteForeignDatabase(const fs::path& path) {
    sqlite3* db = nullptr;
    // An ASSERT macro returns from the function it stands in, so this helper has to be void, and a
    // failure here does not by itself stop the calling test.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// One of our stores with its table page overwritten.
void WriteDamagedStore(const fs::path& path) {
    {
        // The block closes the store before its bytes are overwritten; an open instance could
        // still write over the damage.
        Preferences prefs(path.parent_path());
        for (int i = 0; i < 20; ++i) {
            prefs.SetInt("Key" + std::to_string(i), i);
        }
    }
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(4096); // the second page: the root of the preference table
    const std::string garbage(4096, '\xff');
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

TEST(Preferences, UnreadableStoreIsMovedAsideAndAFreshOneStarts) {
    struct Case {
        const char* name;
        // A plain function pointer takes both the captureless lambda and the two named helpers.
        void (*make)(const fs::path& store);
    };
    const Case cases[] = {
        {"garbage",
         [](const fs::path& store) { std::ofstream(store) << "this is not a database at all"; }},
        {"another program's database", WriteForeignDatabase},
        {"damaged page", WriteDamagedStore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder;
        const fs::path store = folder.path() / "prefs.sqlite";
        c.make(store);
        // Taken before Preferences opens the file, to prove later that the copy moved aside was
        // not altered on the way.
        const std::string unreadable = ReadWhole(store);
        {
            const LogCapture capture;
            Preferences prefs(folder.path());
            EXPECT_TRUE(capture.Contains("prefs.sqlite.broken-"));
            EXPECT_TRUE(prefs.IsPersistent());
            // Key0 was written only in the damaged-page case. With the table's root page gone it
            // cannot be reached, so the new store starts without it.
            EXPECT_FALSE(prefs.HasKey("Key0"));
            prefs.SetInt("Fresh", 1);
        }
        const std::vector<fs::path> copies = BrokenCopies(folder.path());
        ASSERT_EQ(copies.size(), 1u);
        // Compares inside EXPECT_TRUE so that a failure does not print two binary files.
        EXPECT_TRUE(ReadWhole(copies[0]) == unreadable) << "the copy must be the file as found";

        const LogCapture capture;
        // The second opening must find a healthy store: no log line, and still only the one broken
        // copy.
        const Preferences reopened(folder.path());
        EXPECT_EQ(reopened.GetInt("Fresh"), 1);
        EXPECT_TRUE(capture.records().empty());
        EXPECT_EQ(BrokenCopies(folder.path()).size(), 1u);
    }
}

TEST(Preferences, DamagedStoreKeepsEveryKeyThatCanStillBeRead) {
    const TempFolder folder;
    const fs::path store = folder.path() / "prefs.sqlite";
    // Enough keys to spread the table over many pages, so that losing one page costs only some of
    // them.
    constexpr int kKeys = 2000;
    {
        Preferences prefs(folder.path());
        for (int i = 0; i < kKeys; ++i) {
            // Padding to four digits makes the text order of the keys the same as their number
            // order.
            prefs.SetInt(fmt::format("Key{:04}", i), i);
        }
        prefs.SetString("Name", "Zoë");
    }
    {
        // A leaf page in the middle of the table: the keys on the others are intact.
        std::fstream file(store, std::ios::binary | std::ios::in | std::ios::out);
        // SQLite numbers pages from 1 at offset 0, so with pages of 4096 bytes this offset, 32768,
        // is the start of page 9.
        file.seekp(8 * 4096);
        const std::string garbage(4096, '\xff');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const std::string damaged = ReadWhole(store);
    int kept = 0;
    {
        const LogCapture capture;
        const Preferences prefs(folder.path());
        for (int i = 0; i < kKeys; ++i) {
            const std::string key = fmt::format("Key{:04}", i);
            if (prefs.HasKey(key)) {
                // A key may be lost, but one that is kept must have its own value. The fallback of
                // -1 is never stored.
                EXPECT_EQ(prefs.GetInt(key, -1), i) << key;
                ++kept;
            }
        }
        // The lower bound shows that the other pages were recovered, and the upper one that the
        // damage really hit some keys.
        EXPECT_GT(kept, kKeys / 2);
        EXPECT_LT(kept, kKeys);
        EXPECT_EQ(prefs.GetString("Name"), "Zoë");
        EXPECT_TRUE(
            capture.Contains(fmt::format("with the {} keys that could still be read", kept + 1)));
        EXPECT_FALSE(prefs.HasPendingChanges()) << "the kept keys are in the fresh store";
    }
    const std::vector<fs::path> copies = BrokenCopies(folder.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(ReadWhole(copies[0]) == damaged);

    const LogCapture capture;
    const Preferences reopened(folder.path());
    EXPECT_TRUE(capture.records().empty());
    // The first key was stored as 0, so the fallback is -1 to tell it from a missing key.
    EXPECT_EQ(reopened.GetInt("Key0000", -1), 0);
    EXPECT_EQ(reopened.ToJson().size(), static_cast<std::size_t>(kept + 1));
}

void SetUserVersion(const fs::path& store, int version) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    const std::string sql = "PRAGMA user_version = " + std::to_string(version);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(Preferences, StoreOfANewerVersionIsReadAndLeftAlone) {
    const TempFolder folder;
    const fs::path store = folder.path() / "prefs.sqlite";
    {
        Preferences prefs(folder.path());
        prefs.SetInt("CubesPickup", 120);
        prefs.SetString("Name", "later");
    }
    // Has to be higher than the version Preferences itself writes, or the store would not count as
    // newer.
    SetUserVersion(store, 7);
    const std::string asWritten = ReadWhole(store);
    // The second run sees the file as the first one left it, so it must find 120 again and not the
    // 5 set in memory.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const LogCapture capture;
        Preferences prefs(folder.path());
        EXPECT_TRUE(capture.Contains("newer version"));
        EXPECT_EQ(prefs.GetInt("CubesPickup"), 120);
        EXPECT_EQ(prefs.GetString("Name"), "later");
        prefs.SetInt("CubesPickup", 5);
        EXPECT_EQ(prefs.GetInt("CubesPickup"), 5) << "the run goes on with its own values";
        EXPECT_FALSE(prefs.Save());
        prefs.EndOfFrame();
        // Saving fails each time but warns only once per instance, which keeps a game that saves
        // every frame from flooding its log.
        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(capture.Count(LogLevel::Warning), 2) << "one line on opening, one on saving";
    }
    EXPECT_TRUE(BrokenCopies(folder.path()).empty());
    EXPECT_TRUE(ReadWhole(store) == asWritten);
}

// Runs `check` in a child process that cannot write to `folder`: as root, which writes anywhere,
// the child becomes nobody. Gives what the check reported ("" when everything held).
std::string InFolderWeCannotWrite(const fs::path& folder, std::string (*check)(const fs::path&)) {
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // which covers SQLite's side files too.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    // The child sends its findings as text, because a failed expectation there would not be
    // recorded in the parent's test run.
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string report;
        // Permission bits do not hold root back, so root must give up its identity. The group goes
        // first: once the user is changed, the process may no longer change its group.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            report = "cannot become nobody";
        } else {
            report = check(folder);
        }
        // The child leaves with _exit, which runs no destructors or exit handlers, so it does not
        // delete the parent's temporary folder.
        const ssize_t written = ::write(pipeEnds[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[256];
    // read() gives 0 only when no write end is open any more. That is why the parent closes its
    // own end first; otherwise this loop would never finish.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Write access is given back so that the TempFolder can be deleted.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    return report;
}

TEST(Preferences, ReadOnlyDataFolderStillGivesThePlayersKeys) {
    const TempFolder folder;
    {
        Preferences prefs(folder.path());
        prefs.SetInt("CubesPickup", 321);
        prefs.SetFloat("Camera", 10.0f);
    }
    // If the test runs as root, the child reads the file as another user and needs this
    // permission.
    fs::permissions(folder.path() / "prefs.sqlite", fs::perms::others_read, fs::perm_options::add);
    const std::string report = InFolderWeCannotWrite(folder.path(), [](const fs::path& data) {
        std::string problems;
        const LogCapture capture;
        Preferences prefs(data);
        if (prefs.GetInt("CubesPickup") != 321 || prefs.GetFloat("Camera") != 10.0f) {
            problems += "the stored keys did not load; ";
        }
        if (!capture.Contains("read-only")) {
            problems += "no line says the folder is read-only; ";
        }
        prefs.SetInt("CubesPickup", 1);
        // Three frames and a Save() all fail to write, yet only two warnings are expected in
        // total: one for the read-only folder and one for the first refused write.
        for (int frame = 0; frame < 3; ++frame) {
            prefs.EndOfFrame();
        }
        if (prefs.Save() || prefs.GetInt("CubesPickup") != 1) {
            problems += "a write was not refused in memory; ";
        }
        if (capture.Count(LogLevel::Warning) != 2) {
            problems += fmt::format("{} warnings instead of 2; ", capture.Count(LogLevel::Warning));
        }
        return problems;
    });
    EXPECT_EQ(report, "");
    // Back in the parent, the file must still hold 321 and not the 1 that the child set in memory.
    const Preferences prefs(folder.path());
    EXPECT_EQ(prefs.GetInt("CubesPickup"), 321);
    EXPECT_TRUE(BrokenCopies(folder.path()).empty());
}

// The child writes two keys per frame and reports each frame on a pipe once EndOfFrame() has
// returned; the parent kills it mid-run, wherever it happens to be.
TEST(Preferences, KilledProcessLeavesALastFlushedFrame) {
    const TempFolder folder;
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(reports[0]);
        // Opened after the fork, since a SQLite connection must not be carried into a child
        // process.
        Preferences prefs(folder.path());
        for (int frame = 1;; ++frame) {
            // Both keys carry the same frame number, so a frame that was written only in part
            // would show up as a mismatch between them.
            prefs.SetInt("Counter", frame);
            prefs.SetString("CounterText", std::to_string(frame));
            prefs.EndOfFrame();
            if (::write(reports[1], &frame, sizeof frame) != sizeof frame) {
                ::_exit(1);
            }
        }
    }
    ::close(reports[1]);
    int flushed = 0;
    int frame = 0;
    // Waits for 150 reported frames, so the kill lands in the middle of steady writing. If the
    // child ends early, read() stops returning whole numbers and the loop ends.
    while (flushed < 150 && ::read(reports[0], &frame, sizeof frame) == sizeof frame) {
        flushed = frame;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Reports sent before the kill may still be in the pipe. Without draining them flushed could
    // stay at 150 while the store is already at 160, and the upper bound below would fail.
    while (::read(reports[0], &frame, sizeof frame) == sizeof frame) {
        flushed = frame;
    }
    ::close(reports[0]);
    // Makes sure that the signal ended the child and that it did not leave through its own
    // _exit(1).
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(flushed, 150);

    const LogCapture capture;
    const Preferences prefs(folder.path());
    // An interrupted write must be settled without a word: no log line and no store moved aside.
    EXPECT_TRUE(capture.records().empty());
    EXPECT_TRUE(BrokenCopies(folder.path()).empty());
    // The frame after the last report may have committed before the kill.
    const int counter = prefs.GetInt("Counter");
    // If frame 160 was the last one reported, the store may hold 160 or 161, but never less than
    // what EndOfFrame() had already confirmed.
    EXPECT_GE(counter, flushed);
    EXPECT_LE(counter, flushed + 1);
    EXPECT_EQ(prefs.GetString("CounterText"), std::to_string(counter));
}

} // namespace
} // namespace engine
