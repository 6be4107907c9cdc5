#pragma once

// Helpers shared inside the data module: whole-file reads, atomic writes and image decoding.
// Game code goes through data.h.

#include "engine/data/image_io.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::data_internal {

struct ReadResult {
    std::optional<std::string> contents; // nullopt when the file is missing or unreadable
    std::string error;                   // empty when the file is simply missing
};

ReadResult ReadFile(const std::filesystem::path& path);

// Writes a temporary file beside the target, flushes it to the disk and renames it over the
// target, so a reader or a crash sees either the old file or the new one, never a torn mix.
// Creates missing parent folders. Returns an empty string on success, else the reason.
// ownerOnly: the file is created readable and writable by its owner alone (the umask may narrow
// the default permissions further, never widen them), from its first byte on.
std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                bool ownerOnly = false);

// Decodes PNG (or any format stb_image reads) to RGBA; on failure says why in `error`.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error);

} // namespace engine::data_internal
