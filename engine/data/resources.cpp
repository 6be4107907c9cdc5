/*
 * Finds and reads game content by a path without its extension, and decodes it as text, JSON or an
 * image. Each public lookup first passes the path through Accepts; Find then tries a list of
 * extensions under root_, and the file it picks is read whole. LoadText and LoadJson share Read
 * for this, while LoadImage hands the raw bytes to the image decoder. Failures are returned as
 * empty results, so callers need no exception handling for a missing or malformed file.
 */
#include "engine/data/resources.h"

#include "engine/base/log.h"
#include "engine/core/json.h"
#include "engine/data/data_local.h"

#include <array>
#include <cstdint>
#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr std::string_view kLogContext = "Resources";

// The order decides which file wins. With both table.txt and table.json present, LoadText takes
// the .txt and LoadJson, through the next list, the .json.
constexpr std::array<std::string_view, 6> kTextExtensions = {".txt", ".json", ".bytes",
                                                             ".csv", ".xml",  ""};
constexpr std::array<std::string_view, 6> kJsonExtensions = {".json", ".txt", ".bytes",
                                                             ".csv",  ".xml", ""};
constexpr std::array<std::string_view, 2> kImageExtensions = {".png", ""};

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Returns the reason for a refusal, or an empty view when the path is acceptable. The reasons are
// string literals, so the view stays valid after the call.
std::string_view PathProblem(std::string_view path) {
    if (path.empty()) {
        return "the path is empty";
    }
    const std::filesystem::path relative(path);
    // Joining an absolute path to root_ with operator/ would discard root_ and look elsewhere on
    // the disk.
    if (relative.has_root_path()) {
        return "absolute paths are not allowed";
    }
    for (const std::filesystem::path& part : relative) {
        // Whole path parts are compared, so "a/../b" is refused while a file called "a..b" is
        // allowed.
        if (part == "..") {
            return "\"..\" is not allowed";
        }
    }
    return {};
}

} // namespace

Resources::Resources(std::filesystem::path resourceRoot) : root_(std::move(resourceRoot)) {}

bool Resources::Accepts(std::string_view path) const {
    const std::string_view problem = PathProblem(path);
    if (!problem.empty()) {
        LogError(fmt::format("Refused resource path \"{}\": {}", path, problem), kLogContext);
    }
    return problem.empty();
}

std::optional<std::filesystem::path>
Resources::Find(std::string_view path, std::span<const std::string_view> extensions) const {
    for (const std::string_view extension : extensions) {
        std::filesystem::path candidate = root_ / path;
        // Appends to the name and replaces nothing: "v1.2" becomes "v1.2.json", where
        // replace_extension would give "v1.json".
        candidate += extension;
        std::error_code ignored;
        // A folder of that name does not count, and an error while looking is treated as "not
        // there", so the search goes on to the next extension.
        if (std::filesystem::is_regular_file(candidate, ignored)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::Read(std::string_view path,
                                           std::span<const std::string_view> extensions) const {
    const std::optional<std::filesystem::path> file = Find(path, extensions);
    if (!file) {
        return std::nullopt;
    }
    data_internal::ReadResult read = data_internal::ReadFile(*file);
    if (!read.contents) {
        LogError(fmt::format("Cannot read resource \"{}\": {}", path, read.error), kLogContext);
        return std::nullopt;
    }
    // Text editors on Windows like to start files with a byte order mark; a table keyed by its
    // first line must not see it.
    if (read.contents->starts_with(kUtf8ByteOrderMark)) {
        read.contents->erase(0, kUtf8ByteOrderMark.size());
    }
    // A member of a local variable is not moved implicitly on return; without std::move the whole
    // text would be copied.
    return std::move(read.contents);
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    if (!Accepts(path)) {
        return std::nullopt;
    }
    return Read(path, kTextExtensions);
}

nlohmann::json Resources::LoadJson(std::string_view path) const {
    if (!Accepts(path)) {
        return nlohmann::json::object();
    }
    const std::optional<std::string> text = Read(path, kJsonExtensions);
    if (!text) {
        LogError(fmt::format("Settings resource \"{}\" not found; using empty settings", path),
                 kLogContext);
        return nlohmann::json::object();
    }
    std::string error;
    std::optional<Json> parsed = ParseJson(*text, error);
    if (!parsed) {
        LogError(fmt::format("Settings resource \"{}\" is not valid JSON ({}); using empty "
                             "settings",
                             path, error),
                 kLogContext);
        return nlohmann::json::object();
    }
    nlohmann::json settings = std::move(*parsed);
    // Callers look settings up by name, so valid JSON of another kind is turned away too: [1, 2]
    // logs "array" and gives {}.
    if (!settings.is_object()) {
        LogError(fmt::format("Settings resource \"{}\" holds a JSON {}, not an object; using "
                             "empty settings",
                             path, settings.type_name()),
                 kLogContext);
        return nlohmann::json::object();
    }
    return settings;
}

std::optional<Image> Resources::LoadImage(std::string_view path) const {
    if (!Accepts(path)) {
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> file = Find(path, kImageExtensions);
    if (!file) {
        LogError(fmt::format("Image resource \"{}\" not found", path), kLogContext);
        return std::nullopt;
    }
    const data_internal::ReadResult read = data_internal::ReadFile(*file);
    // Starts out as the read error and is handed to the decoder otherwise, so one log line below
    // serves both failures.
    std::string error = read.error;
    std::optional<Image> image;
    if (read.contents) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(read.contents->data());
        image = data_internal::DecodeImage({data, read.contents->size()}, error);
    }
    if (!image) {
        LogError(fmt::format("Cannot load image resource \"{}\": {}", path, error), kLogContext);
    }
    return image;
}

bool Resources::Exists(std::string_view path) const {
    // A refused path is logged here as well. True only says that a file is there, not that it can
    // be read or decoded.
    return Accepts(path) && (Find(path, kTextExtensions) || Find(path, kImageExtensions));
}

} // namespace engine
