/*
 * Path building and parsing behind the load and save templates in the header. PathFromName turns a
 * value's name into a file path, and Parse turns the text read from it into JSON or logs why it
 * could not.
 */
#include "core/file_data.h"

namespace game {

namespace detail {

std::string CombinePath(std::string_view folder, std::string_view name) {
    if (folder.empty()) {
        return std::string(name);
    }
    if (name.empty()) {
        return std::string(folder);
    }
    std::string path(folder);
    // Adds a slash only where needed: "saves" and "saves/" with "a.json" both give "saves/a.json".
    if (path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

} // namespace detail

FileData::FileData(bool /*persistent*/) {}

FileData::FileData(std::string filePath) : filePath(std::move(filePath)) {}

FileData::FileData(std::string_view filePath, std::string_view relativePath)
    : filePath(detail::CombinePath(filePath, relativePath)) {}

std::string FileData::PathFromName(std::string_view name) const {
    return detail::CombinePath(filePath, std::string(name) + ".json");
}

std::optional<engine::Json> FileData::Parse(std::string_view text, std::string_view source) {
    std::string error;
    std::optional<engine::Json> json = engine::ParseJson(text, error);
    // The empty result is passed on, and Load answers it with a default value.
    if (!json) {
        engine::LogError("FileData: " + std::string(source) + " is not valid JSON: " + error);
    }
    return json;
}

} // namespace game
