#pragma once

#include "engine/data/image_io.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Read-only game content under content/resources/, addressed like "Localization/English (US)":
// no extension, "/" between folders, spaces and parentheses allowed. Paths that are empty,
// absolute or hold ".." are refused with a log line. Nothing is cached; every call reads the
// file. Main thread only.
class Resources {
public:
    explicit Resources(std::filesystem::path resourceRoot);

    // The first of <path>.txt, .json, .bytes, .csv, .xml and the bare <path> that exists.
    // A UTF-8 byte order mark is dropped. Nothing when no such file exists.
    std::optional<std::string> LoadText(std::string_view path) const;
    // Settings: looks for <path>.json first, then as LoadText does. Always an object: a missing
    // file, malformed JSON or a value that is not an object gives {} and a log line naming path.
    nlohmann::json LoadJson(std::string_view path) const;
    // <path>.png (or the bare <path>) decoded to RGBA, row 0 at the top; nothing, with a log
    // line, when it is missing or not a picture.
    std::optional<Image> LoadImage(std::string_view path) const;
    // True when any file LoadText or LoadImage would look at exists.
    bool Exists(std::string_view path) const;

    const std::filesystem::path& Root() const { return root_; }

private:
    // Logs and returns false for a path that is empty, absolute or holds "..".
    bool Accepts(std::string_view path) const;
    // The first existing regular file of path + each extension ("" for the bare name).
    std::optional<std::filesystem::path> Find(std::string_view path,
                                              std::span<const std::string_view> extensions) const;
    // Reads the file Find picks; callers have checked the path with Accepts.
    std::optional<std::string> Read(std::string_view path,
                                    std::span<const std::string_view> extensions) const;

    std::filesystem::path root_;
};

} // namespace engine
