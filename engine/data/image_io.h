#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// A decoded picture, 4 bytes per pixel (red, green, blue, alpha). Rows run top to bottom as PNG
// stores them: row 0 is the top row. OpenGL counts rows from the bottom, so the renderer flips
// when it uploads a texture or reads back a screenshot; files and tests see the picture upright.
struct Image {
    int width = 0;                  // in pixels
    int height = 0;                 // in pixels
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes

    bool operator==(const Image&) const = default;
};

// PNG bytes of the image, or an empty vector (with a log line) when the image is not
// width * height * 4 bytes or is too large to encode.
std::vector<std::uint8_t> EncodePng(const Image& image);
// Writes atomically (temporary file, then rename); creates missing folders.
bool WritePng(const std::filesystem::path& path, const Image& image);

// Nothing (with a log line) when the bytes or the file are not a readable picture, or one
// larger than 4096 x 4096 pixels (or 16384 on a side).
std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes);
std::optional<Image> ReadPng(const std::filesystem::path& path);

} // namespace engine
