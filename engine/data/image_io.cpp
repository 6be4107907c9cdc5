/*
 * Converts pictures between Image and PNG, in memory or on disk, with stb doing the coding.
 * Writing runs from WritePng through EncodePng to WriteFileAtomically. DecodePng and ReadPng both
 * end in DecodeImage, which logs nothing and hands its reason back in `error`, so that each caller
 * can log it with its own context, such as the path.
 */
#include "engine/data/image_io.h"

#include "engine/base/log.h"
#include "engine/data/data_local.h"

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace engine {

namespace {

constexpr std::string_view kLogContext = "ImageIO";
constexpr int kChannels = 4;
// No picture the game needs comes near these, and a few bytes of PNG header can ask for
// gigabytes: larger pictures are refused before they are decoded.
constexpr long long kMaxImageSide = 16384;
// 16,777,216 pixels, or 64 MiB once decoded to RGBA. A 16384 x 1024 picture just fits; a 5000 x
// 4000 one does not, though both its sides are allowed.
constexpr long long kMaxImagePixels = 4096LL * 4096;

// stb_image_write works in int sizes: the filtered rows, one filter byte each, must fit.
bool FitsEncoder(const Image& image) {
    // Widened before multiplying, so the product is not computed in int. A 4096 x 4096 image gives
    // 16385 * 4096 = 67,112,960 bytes, well within INT_MAX.
    const auto rowBytes = static_cast<std::size_t>(image.width) * kChannels + 1;
    return rowBytes * static_cast<std::size_t>(image.height) <= INT_MAX;
}

std::string_view AsChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Output callback for stb_image_write; `context` is the vector EncodePng passes in. Appending
// keeps the result right however many pieces the data comes in.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), begin, begin + size);
}

} // namespace

namespace data_internal {

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error) {
    // stb takes the length as an int, so this check must come before the casts below.
    if (bytes.empty() || bytes.size() > INT_MAX) {
        error = bytes.empty() ? "no data" : "too large";
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
    // Reads the size without decoding the pixels. If even that fails, control falls through to the
    // full load, which fails in turn and supplies the reason.
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channelsInFile) != 0 &&
        (width > kMaxImageSide || height > kMaxImageSide ||
         static_cast<long long>(width) * height > kMaxImagePixels)) {
        error = fmt::format("a {}x{} picture is larger than the {} pixels a picture may have",
                            width, height, kMaxImagePixels);
        return std::nullopt;
    }
    // Asking for kChannels makes stb expand or convert to RGBA, so the size below uses 4 and not
    // channelsInFile.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width,
                                            &height, &channelsInFile, kChannels);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "unknown format";
        return std::nullopt;
    }
    const std::size_t size = static_cast<std::size_t>(width) * height * kChannels;
    // The vector takes a copy because the buffer belongs to stb and must be released by
    // stbi_image_free.
    Image image{width, height, std::vector<std::uint8_t>(pixels, pixels + size)};
    stbi_image_free(pixels);
    return image;
}

} // namespace data_internal

std::vector<std::uint8_t> EncodePng(const Image& image) {
    // The sign tests come first: a negative side cast to size_t would become huge. A 2 x 3 image
    // must hold exactly 24 bytes.
    const bool sized =
        image.width > 0 && image.height > 0 &&
        image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * kChannels;
    if (!sized || !FitsEncoder(image)) {
        LogError(fmt::format("Cannot encode a {}x{} image from {} bytes as PNG", image.width,
                             image.height, image.rgba.size()),
                 kLogContext);
        return {};
    }
    std::vector<std::uint8_t> png;
    const int ok = stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, kChannels,
                                          image.rgba.data(), image.width * kChannels);
    if (ok == 0) {
        LogError("PNG encoder failed", kLogContext);
        return {};
    }
    return png;
}

bool WritePng(const std::filesystem::path& path, const Image& image) {
    const std::vector<std::uint8_t> png = EncodePng(image);
    // Empty means failure here, and EncodePng has already logged why.
    if (png.empty()) {
        return false;
    }
    const std::string error = data_internal::WriteFileAtomically(path, AsChars(png));
    if (!error.empty()) {
        LogError(fmt::format("Cannot write PNG {}: {}", path.string(), error), kLogContext);
        return false;
    }
    return true;
}

std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes) {
    std::string error;
    std::optional<Image> image = data_internal::DecodeImage(bytes, error);
    if (!image) {
        LogError(fmt::format("Cannot decode PNG data: {}", error), kLogContext);
    }
    return image;
}

std::optional<Image> ReadPng(const std::filesystem::path& path) {
    const data_internal::ReadResult file = data_internal::ReadFile(path);
    // An empty file still has contents, so it goes on to DecodeImage and is reported as "no data",
    // not as "no such file".
    std::string error = file.contents ? "" : (file.error.empty() ? "no such file" : file.error);
    std::optional<Image> image;
    if (file.contents) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(file.contents->data());
        image = data_internal::DecodeImage({data, file.contents->size()}, error);
    }
    if (!image) {
        LogError(fmt::format("Cannot read PNG {}: {}", path.string(), error), kLogContext);
    }
    return image;
}

} // namespace engine
