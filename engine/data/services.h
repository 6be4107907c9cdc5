#pragma once
// The data services of the current engine context, as game code calls them: the preference
// store, the files of the data folder and the resources under content/resources.

#include <optional>
#include <string>
#include <string_view>

#include "engine/data/data_folder.h"
#include "engine/data/preferences.h"
#include "engine/data/protected_values.h"
#include "engine/data/resources.h"

namespace engine {

// The preference store of the current context, in the data folder. Changes reach the disk at
// the end of the frame in which they were made, and at Save().
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
    static Preferences& store();
};

// Personal data in the preference store of the current context, sealed with the installation's
// key (protected_values.h): the store holds only the sealed text.
class ProtectedPrefs {
public:
    // False, and nothing stored, when the value could not be sealed.
    static bool SetString(std::string_view key, std::string_view value);
    // Nothing when the key is missing or its text cannot be opened (another installation's key,
    // altered text, a value stored in the clear).
    static std::optional<std::string> GetString(std::string_view key);
    static ProtectedValues& values();
};

// Files in the current context's data folder.
DataFolder& DataFiles();

// Resources of the current context's content (content/resources).
Resources& ContentResources();

} // namespace engine
