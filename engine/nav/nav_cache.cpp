// The navigation cache file: the Detour tiles of one build, keyed by the hash of its inputs.
//
// Layout (native byte order; the file never leaves the machine that wrote it):
//   "TNAV", format u32, input hash u64, payload hash u64, payload size u64, then the payload:
//   orig 3 x f32, tileWidth f32, tileHeight f32, maxTiles i32, maxPolys i32, tile count u32,
//   and per tile its size u32 and its bytes.
// The payload hash guards Detour, which trusts tile data, against a damaged file.

#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/nav/nav_local.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'T', 'N', 'A', 'V'};
constexpr std::uint32_t kFormat = 1;
constexpr std::size_t kHeaderSize = 4 + 4 + 8 + 8 + 8;

std::uint64_t HashBytes(const unsigned char* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash = (hash ^ data[i]) * 1099511628211ull;
    }
    return hash;
}

class Writer {
public:
    template <class T>
    void Value(const T& value) {
        Bytes(&value, sizeof(value));
    }
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        buffer.insert(buffer.end(), bytes, bytes + size);
    }
    std::vector<unsigned char> buffer;
};

// Reads from a byte range; every read past the end fails and leaves the reader failed.
class Reader {
public:
    Reader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    bool Value(T& value) {
        return Bytes(&value, sizeof(value));
    }
    bool Bytes(void* out, std::size_t size) {
        if (size > size_ - offset_) {
            return false;
        }
        std::memcpy(out, data_ + offset_, size);
        offset_ += size;
        return true;
    }
    bool done() const { return offset_ == size_; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

std::vector<unsigned char> Payload(const NavMeshData& data) {
    Writer w;
    w.Bytes(data.params.orig, sizeof(data.params.orig));
    w.Value(data.params.tileWidth);
    w.Value(data.params.tileHeight);
    w.Value(static_cast<std::int32_t>(data.params.maxTiles));
    w.Value(static_cast<std::int32_t>(data.params.maxPolys));
    w.Value(static_cast<std::uint32_t>(data.tiles.size()));
    for (const auto& tile : data.tiles) {
        w.Value(static_cast<std::uint32_t>(tile.size()));
        w.Bytes(tile.data(), tile.size());
    }
    return std::move(w.buffer);
}

bool ParsePayload(const unsigned char* bytes, std::size_t size, NavMeshData& data) {
    Reader r(bytes, size);
    std::int32_t maxTiles = 0;
    std::int32_t maxPolys = 0;
    std::uint32_t tileCount = 0;
    if (!r.Bytes(data.params.orig, sizeof(data.params.orig)) || !r.Value(data.params.tileWidth) ||
        !r.Value(data.params.tileHeight) || !r.Value(maxTiles) || !r.Value(maxPolys) ||
        !r.Value(tileCount)) {
        return false;
    }
    data.params.maxTiles = maxTiles;
    data.params.maxPolys = maxPolys;
    if (maxTiles <= 0 || maxPolys <= 0 || tileCount > static_cast<std::uint32_t>(maxTiles)) {
        return false;
    }
    data.tiles.clear();
    for (std::uint32_t i = 0; i < tileCount; ++i) {
        std::uint32_t tileSize = 0;
        if (!r.Value(tileSize) || tileSize > size) {
            return false;
        }
        std::vector<unsigned char> tile(tileSize);
        if (!r.Bytes(tile.data(), tile.size())) {
            return false;
        }
        data.tiles.push_back(std::move(tile));
    }
    return r.done();
}

} // namespace

NavCacheRead ReadNavMeshCache(const std::filesystem::path& file, std::uint64_t hash,
                              NavMeshData& data) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return NavCacheRead::Missing;
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        return NavCacheRead::Damaged;
    }
    Reader header(bytes.data(), bytes.size());
    char magic[4] = {};
    std::uint32_t format = 0;
    std::uint64_t inputHash = 0;
    std::uint64_t payloadHash = 0;
    std::uint64_t payloadSize = 0;
    if (!header.Bytes(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(magic)) != 0 ||
        !header.Value(format) || !header.Value(inputHash) || !header.Value(payloadHash) ||
        !header.Value(payloadSize)) {
        return NavCacheRead::Damaged;
    }
    if (format != kFormat || inputHash != hash) {
        return NavCacheRead::Stale;
    }
    const unsigned char* payload = bytes.data() + kHeaderSize;
    if (payloadSize != bytes.size() - kHeaderSize ||
        HashBytes(payload, payloadSize) != payloadHash) {
        return NavCacheRead::Damaged;
    }
    return ParsePayload(payload, payloadSize, data) ? NavCacheRead::Loaded : NavCacheRead::Damaged;
}

bool WriteNavMeshCache(const std::filesystem::path& file, std::uint64_t hash,
                       const NavMeshData& data) {
    const std::vector<unsigned char> payload = Payload(data);
    Writer w;
    w.Bytes(kMagic, sizeof(kMagic));
    w.Value(kFormat);
    w.Value(hash);
    w.Value(HashBytes(payload.data(), payload.size()));
    w.Value(static_cast<std::uint64_t>(payload.size()));
    w.Bytes(payload.data(), payload.size());

    std::error_code error;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            LogWarning(StringFormat("Navigation cache: cannot make folder {0}: {1}",
                                    file.parent_path().string(), error.message()));
            return false;
        }
    }
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(w.buffer.data()),
                  static_cast<std::streamsize>(w.buffer.size()));
        out.close();
        if (!out) {
            LogWarning(StringFormat("Navigation cache: cannot write {0}", temporary.string()));
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        LogWarning(StringFormat("Navigation cache: cannot replace {0}: {1}", file.string(),
                                error.message()));
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace engine
