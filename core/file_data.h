#pragma once
// A JSON file store in the data folder: one "<name>.json" file per value, under a base folder.
// Values are anything the engine's reflection can write: reflected records, numbers, text,
// lists. Names and folders stay inside the data folder (see engine::DataFolder). Main thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "engine/data/services.h"

namespace game {

// Arrays as JSON objects with the single member "Items", the form the game's files use.
class JsonArray {
public:
    template <class T>
    struct Wrapper {
        std::vector<T> Items;
        static void Reflect(engine::TypeBuilder<Wrapper>& t) { t.Field("Items", &Wrapper::Items); }
    };

    template <class T>
    static std::string ToJson(const std::vector<T>& array, bool prettyPrint);
    // The items of such an object; empty, with a log line, when the text is not one.
    template <class T>
    static std::vector<T> FromJson(std::string_view json);
};

class FileData {
public:
    // The game keeps one writable folder: persistent or not, files go to the data folder.
    explicit FileData(bool persistent);
    // A folder inside the data folder ("" for the data folder itself).
    explicit FileData(std::string filePath);
    // Keeps a literal folder name from choosing the bool constructor.
    explicit FileData(const char* filePath) : FileData(std::string(filePath)) {}
    // relativePath inside filePath.
    FileData(std::string_view filePath, std::string_view relativePath);

    const std::string& FilePath() const { return filePath; }
    // "<base folder>/<name>.json", relative to the data folder.
    std::string PathFromName(std::string_view name) const;

    // The stored value, or a default T when the file is missing or unreadable (logged).
    template <class T>
    T Load(std::string_view name) const;
    // Nothing when the file is missing.
    template <class T>
    std::optional<std::vector<T>> LoadArray(std::string_view name) const;
    // Replaces the file with the value's indented JSON; false (logged) when it cannot.
    template <class T>
    bool Save(std::string_view name, const T& value) const;
    template <class T>
    bool Save(std::string_view name, const std::vector<T>& value) const;

private:
    static std::optional<engine::Json> Parse(std::string_view text, std::string_view source);

    std::string filePath;
};

// --- implementation ---------------------------------------------------------------------------

namespace detail {
std::string CombinePath(std::string_view folder, std::string_view name);
} // namespace detail

template <class T>
std::string JsonArray::ToJson(const std::vector<T>& array, bool prettyPrint) {
    engine::NoRefs noRefs;
    const Wrapper<T> wrapper{array};
    const engine::Json json = engine::FieldCodec<Wrapper<T>>::Write(wrapper, noRefs);
    return prettyPrint ? json.dump(4) : json.dump();
}

template <class T>
std::vector<T> JsonArray::FromJson(std::string_view json) {
    std::string error;
    const std::optional<engine::Json> parsed = engine::ParseJson(json, error);
    if (!parsed || !parsed->is_object() || !parsed->contains("Items")) {
        engine::LogError("JsonArray: not an object with \"Items\": " +
                         engine::Abbreviate(json, 80));
        return {};
    }
    engine::NoRefs noRefs;
    Wrapper<T> wrapper;
    if (!engine::FieldCodec<Wrapper<T>>::Read(*parsed, wrapper, noRefs, error)) {
        engine::LogWarning("JsonArray: " + error);
    }
    return wrapper.Items;
}

template <class T>
T FileData::Load(std::string_view name) const {
    const std::string path = PathFromName(name);
    const std::optional<std::string> text = engine::DataFiles().ReadText(path);
    if (!text) {
        return T{};
    }
    const std::optional<engine::Json> json = Parse(*text, path);
    if (!json) {
        return T{};
    }
    engine::NoRefs noRefs;
    T value{};
    std::string error;
    if (!engine::FieldCodec<T>::Read(*json, value, noRefs, error)) {
        // Records keep what did fit: an older file still gives the fields it has.
        engine::LogWarning("FileData: " + path + ": " + error);
    }
    return value;
}

template <class T>
std::optional<std::vector<T>> FileData::LoadArray(std::string_view name) const {
    const std::optional<std::string> text = engine::DataFiles().ReadText(PathFromName(name));
    if (!text) {
        return std::nullopt;
    }
    return JsonArray::FromJson<T>(*text);
}

template <class T>
bool FileData::Save(std::string_view name, const T& value) const {
    engine::NoRefs noRefs;
    return engine::DataFiles().WriteText(PathFromName(name),
                                         engine::FieldCodec<T>::Write(value, noRefs).dump(4));
}

template <class T>
bool FileData::Save(std::string_view name, const std::vector<T>& value) const {
    return engine::DataFiles().WriteText(PathFromName(name), JsonArray::ToJson(value, true));
}

} // namespace game
