#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Files the game keeps in its data folder (cached settings, screenshots), by name relative to
// the folder, with "/" between subfolders. A name must stay inside the folder: empty names,
// absolute paths, ".." anywhere and names that reach outside through a symbolic link are
// refused with a log line. Writes are atomic: a reader, or the next run after a crash, sees the
// old file or the new one, never a mix. Main thread only.
class DataFolder {
public:
    // The folder need not exist yet; the first write creates it.
    explicit DataFolder(std::filesystem::path root);

    // Nothing when the file is missing (no log line) or cannot be read (log line).
    std::optional<std::string> ReadText(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name) const;

    // Creates missing subfolders. False, with a log line, when the file could not be written;
    // the previous file, if any, is then left as it was.
    bool WriteText(std::string_view name, std::string_view text);
    bool WriteBytes(std::string_view name, std::span<const std::uint8_t> bytes);
    // As WriteBytes, for a secret (a key): the file is readable and writable by its owner only,
    // from the moment it is created.
    bool WritePrivateBytes(std::string_view name, std::span<const std::uint8_t> bytes);

    // True for a regular file only.
    bool Exists(std::string_view name) const;
    // True when no file of that name remains (also when there was none).
    bool Delete(std::string_view name);
    // Where the file lives (or would live), or nothing for a refused name.
    std::optional<std::filesystem::path> Path(std::string_view name) const;

    const std::filesystem::path& Root() const { return root_; }

private:
    std::optional<std::filesystem::path> Resolve(std::string_view name) const;
    bool Write(std::string_view name, std::string_view bytes, bool ownerOnly = false);

    std::filesystem::path root_;
};

} // namespace engine
