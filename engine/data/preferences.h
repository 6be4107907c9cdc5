#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PreferenceStore;

// The player's key-value store: 32-bit ints, floats and text under text keys, one kind per key.
// One per engine instance, kept in <dataFolder>/prefs.sqlite. Every value is read into memory
// when the store opens, so reads never touch the disk. Writes change memory at once and reach the
// disk together, in one transaction, at the next EndOfFrame() or Save(): a crash loses at most
// the changes of the frame in progress and never leaves a half-written frame behind.
// Main thread only.
class Preferences {
public:
    // Creates the folder when missing. A store file that is not a readable preference store is
    // moved aside (prefs.sqlite.broken-<UTC time>) with a log line, and a fresh store starts
    // with every key that could still be read from it. A store in a folder that cannot be
    // written, or one written by a newer version of the game, is read and left as it is: this
    // run works on a copy in memory and refuses to save, with one log line.
    // When no store can be opened at all, values live in memory only for this run.
    explicit Preferences(std::filesystem::path dataFolder);
    // Writes pending changes.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // A missing key, or a key holding another kind, reads as the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    // Each replaces whatever the key held before, of any kind.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    // Every key with its value, for state dumps: {"key": 1, "other": 0.5, "name": "text"}.
    nlohmann::json ToJson() const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last write. Returns false when they could not be written;
    // they then stay pending and the next EndOfFrame() or Save() tries again. Always false for
    // a store that is only read (above).
    bool Save();
    // Called by the engine at the end of every frame; touches the disk only after a change.
    void EndOfFrame();

    bool HasPendingChanges() const { return clearStore_ || !changedKeys_.empty(); }
    // False when no store could be opened and this run's values will not be kept.
    bool IsPersistent() const { return store_ != nullptr; }
    const std::filesystem::path& StorePath() const { return storePath_; }

private:
    friend class PreferenceStore;
    using Value = std::variant<int, float, std::string>;
    using ValueMap = std::map<std::string, Value, std::less<>>;

    template <typename T>
    T Get(std::string_view key, T defaultValue) const;
    void Set(std::string_view key, Value value);
    void OpenStore();
    void OpenReadOnly();

    std::filesystem::path storePath_;
    std::unique_ptr<PreferenceStore> store_;
    ValueMap values_;
    std::set<std::string, std::less<>> changedKeys_; // written or deleted since the last write
    bool clearStore_ = false;                        // DeleteAll() since the last write
    bool lastWriteFailed_ = false;                   // logs a failing disk once, not every frame
    std::string notSaved_; // why changes are never written, for a store read but not kept open
};

} // namespace engine
