/*
 * Turns names relative to a root folder into checked paths, then reads, writes, tests or deletes
 * the files behind them. A call that takes a name goes through Resolve first, which logs and
 * refuses a bad one, so the disk helpers receive only paths that passed. Bytes and text share one
 * route: ReadBytes copies what ReadText returns, and the public write methods end in Write. The
 * root path is the only state.
 */
#include "engine/data/data_folder.h"

#include "engine/base/log.h"
#include "engine/data/data_local.h"

#include <system_error>
#include <utility>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr std::string_view kLogContext = "DataFolder";

// Why a name may not be used, or an empty string when it stays inside the folder on paper.
// Symbolic links are checked separately, against the disk.
std::string_view LexicalProblem(const std::filesystem::path& name) {
    if (name.empty()) {
        return "the name is empty";
    }
    // Joining with "/" drops the left side when the right one is absolute: root_ / "/tmp/a" would
    // be just "/tmp/a".
    if (name.has_root_path()) {
        return "absolute paths are not allowed";
    }
    // Whole components are compared, so "a..b" passes, while "a/../b" is refused although it would
    // normalise to "b".
    for (const std::filesystem::path& part : name) {
        if (part == "..") {
            return "\"..\" is not allowed";
        }
    }
    return {};
}

// Both paths resolved through their symbolic links as far as they exist.
bool StrictlyInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // With folder "/d", "/d/a" gives "a" and passes; "/d" gives "." and "/e" gives "../e", so both
    // fail. The empty test comes first because begin() of an empty path must not be dereferenced.
    const std::filesystem::path relative = path.lexically_relative(folder);
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

// The view shares the caller's memory and is valid only as long as those bytes are.
std::string_view AsChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::filesystem::path> DataFolder::Resolve(std::string_view name) const {
    const std::filesystem::path relative(name);
    std::string_view problem = LexicalProblem(relative);
    const std::filesystem::path target = (root_ / relative).lexically_normal();
    if (problem.empty()) {
        std::error_code ignored;
        // weakly_canonical accepts a path whose tail does not exist yet, so new files can be
        // checked too. The root is resolved as well, or a root reached through a link would never
        // match its own files.
        const std::filesystem::path realRoot = std::filesystem::weakly_canonical(root_, ignored);
        const std::filesystem::path realTarget = std::filesystem::weakly_canonical(target, ignored);
        if (!StrictlyInside(realTarget, realRoot)) {
            problem = "it does not name a file inside the data folder";
        }
    }
    if (!problem.empty()) {
        LogError(fmt::format("Refused data file name \"{}\": {}", name, problem), kLogContext);
        return std::nullopt;
    }
    // The unresolved path is returned, so deleting a name that is a link to a file removes the
    // link, not what it points to.
    return target;
}

std::optional<std::filesystem::path> DataFolder::Path(std::string_view name) const {
    return Resolve(name);
}

std::optional<std::string> DataFolder::ReadText(std::string_view name) const {
    const std::optional<std::filesystem::path> path = Resolve(name);
    if (!path) {
        return std::nullopt;
    }
    data_internal::ReadResult file = data_internal::ReadFile(*path);
    // A missing file has neither error nor contents and returns nothing silently; an empty file
    // returns an empty string.
    if (!file.error.empty()) {
        LogError(fmt::format("Cannot read data file \"{}\": {}", name, file.error), kLogContext);
    }
    return std::move(file.contents);
}

std::optional<std::vector<std::uint8_t>> DataFolder::ReadBytes(std::string_view name) const {
    std::optional<std::string> text = ReadText(name);
    if (!text) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool DataFolder::Write(std::string_view name, std::string_view bytes, bool ownerOnly) {
    const std::optional<std::filesystem::path> path = Resolve(name);
    if (!path) {
        return false;
    }
    const std::string error = data_internal::WriteFileAtomically(*path, bytes, ownerOnly);
    if (!error.empty()) {
        LogError(fmt::format("Cannot write data file \"{}\": {}", name, error), kLogContext);
        return false;
    }
    return true;
}

bool DataFolder::WriteText(std::string_view name, std::string_view text) {
    return Write(name, text);
}

bool DataFolder::WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    return Write(name, AsChars(bytes));
}

bool DataFolder::WritePrivateBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    return Write(name, AsChars(bytes), true);
}

bool DataFolder::Exists(std::string_view name) const {
    const std::optional<std::filesystem::path> path = Resolve(name);
    // Links are followed, and a failed lookup counts as absent.
    std::error_code ignored;
    return path && std::filesystem::is_regular_file(*path, ignored);
}

bool DataFolder::Delete(std::string_view name) {
    const std::optional<std::filesystem::path> path = Resolve(name);
    if (!path) {
        return false;
    }
    std::error_code error;
    // remove() would also delete an empty folder, so folders are turned away first.
    if (std::filesystem::is_directory(*path, error)) {
        LogError(fmt::format("Cannot delete data file \"{}\": it is a folder", name), kLogContext);
        return false;
    }
    std::filesystem::remove(*path, error);
    // remove() does not treat a missing file as an error, so that case ends in true.
    if (error) {
        LogError(fmt::format("Cannot delete data file \"{}\": {}", name, error.message()),
                 kLogContext);
        return false;
    }
    return true;
}

} // namespace engine
