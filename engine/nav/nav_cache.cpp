// The navigation cache file: the Detour tiles of one build, keyed by the hash of its inputs.
//
// Layout (native byte order; the file never leaves the machine that wrote it):
//   "TNAV", format u32, input hash u64, payload hash u64, payload size u64, then the payload:
//   orig 3 x f32, tileWidth f32, tileHeight f32, maxTiles i32, maxPolys i32, tile count u32,
//   and per tile its size u32 and its bytes.
// The payload hash catches a damaged file; every tile is also checked against Detour's layout
// before Detour sees it, since a file edited on purpose can match its hash.

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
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

// The largest layout our builds make (14 tile bits); a larger one is a damaged file, and Detour
// would allocate its tile table before looking at a single tile.
constexpr std::int32_t kMaxTiles = 1 << 14;
// Tile coordinates stay far from int overflow when Detour looks at a tile's neighbours.
constexpr int kMaxTileCoordinate = 1 << 20;
// Positions within a thousand kilometres keep Detour's squared distances finite (an infinite
// one leaves its nearest-edge search without an edge); tiles of a quarter metre or more keep
// the tile grid of a query small and its cell numbers inside an int.
constexpr float kMaxCoordinate = 1e6f;
constexpr float kMinTileSize = 0.25f;
constexpr float kMaxTileSize = 1e5f;
// Detour quantises positions inside a tile to 16 bits for its search tree.
constexpr float kMaxQuantised = 65535.0f;

bool Finite(const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(values[i]) || std::abs(values[i]) > kMaxCoordinate) {
            return false;
        }
    }
    return true;
}

bool TileSize(float size) {
    return size >= kMinTileSize && size <= kMaxTileSize; // false for NaN
}

std::size_t Align4(std::size_t size) {
    return (size + 3) & ~std::size_t{3};
}

// Reads the index-th T of a tile section; the caller has checked that it lies inside the tile.
template <class T>
T Item(const unsigned char* section, std::size_t index) {
    T item;
    std::memcpy(&item, section + index * sizeof(T), sizeof(T));
    return item;
}

bool CheckLayout(const dtNavMeshParams& params, std::string& why) {
    if (!Finite(params.orig, 3) || !TileSize(params.tileWidth) || !TileSize(params.tileHeight)) {
        why = "the mesh origin or tile size is out of bounds";
        return false;
    }
    if (params.maxTiles <= 0 || params.maxTiles > kMaxTiles || params.maxPolys <= 0) {
        why =
            StringFormat("a layout of {0} tiles of {1} polygons", params.maxTiles, params.maxPolys);
        return false;
    }
    return true;
}

// Detour's addTile and its queries trust every count and index in a tile: they size the tile's
// sections from the header without looking at the data size, and follow polygon corners,
// neighbours, detail triangles, tree nodes and off-mesh links without bounds. This checks all
// of them against the tile's bytes, so that whatever passes is safe to hand over.
bool CheckTile(const std::vector<unsigned char>& tile, int maxPolys, std::string& why) {
    const auto fail = [&why](std::string reason) {
        why = std::move(reason);
        return false;
    };
    if (tile.size() < sizeof(dtMeshHeader) || tile.size() > static_cast<std::size_t>(INT_MAX)) {
        return fail(StringFormat("a tile of {0} bytes", tile.size()));
    }
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        return fail("a tile that is not Detour tile data of this version");
    }
    if (std::abs(h.x) > kMaxTileCoordinate || std::abs(h.y) > kMaxTileCoordinate || h.layer < 0 ||
        h.layer > 255) {
        return fail(StringFormat("a tile at ({0}, {1}, layer {2})", h.x, h.y, h.layer));
    }
    const int counts[] = {h.polyCount,       h.vertCount,       h.maxLinkCount,
                          h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                          h.bvNodeCount,     h.offMeshConCount, h.offMeshBase};
    for (const int count : counts) {
        if (count < 0 || count > static_cast<int>(tile.size())) {
            return fail(StringFormat("a tile count of {0} in {1} bytes", count, tile.size()));
        }
    }
    // Detour writes the last link before it looks at anything else.
    if (h.polyCount == 0 || h.polyCount > maxPolys || h.maxLinkCount == 0) {
        return fail(
            StringFormat("a tile of {0} polygons and {1} links", h.polyCount, h.maxLinkCount));
    }
    // Ground polygons first, each with its detail mesh, then one polygon per off-mesh link.
    if (h.offMeshBase + h.offMeshConCount != h.polyCount || h.detailMeshCount != h.offMeshBase) {
        return fail("a tile whose polygon, detail and off-mesh counts disagree");
    }
    const float headerFloats[] = {
        h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bvQuantFactor, h.bmin[0],
        h.bmin[1],        h.bmin[2],        h.bmax[0],       h.bmax[1],       h.bmax[2]};
    if (!Finite(headerFloats, std::size(headerFloats))) {
        return fail("a tile with a size that is not finite");
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = h.bmax[axis] - h.bmin[axis];
        if (extent < 0 || (h.bvNodeCount > 0 &&
                           (h.bvQuantFactor <= 0 || extent * h.bvQuantFactor > kMaxQuantised))) {
            return fail("a tile whose bounds do not fit its search tree");
        }
    }

    const unsigned char* const base = tile.data();
    std::size_t offset = Align4(sizeof(dtMeshHeader));
    const auto section = [&offset, base](std::size_t bytes) {
        const unsigned char* start = base + offset;
        offset += Align4(bytes);
        return start;
    };
    const std::size_t sectionsEnd =
        Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * h.vertCount) +
        Align4(sizeof(dtPoly) * h.polyCount) + Align4(sizeof(dtLink) * h.maxLinkCount) +
        Align4(sizeof(dtPolyDetail) * h.detailMeshCount) +
        Align4(sizeof(float) * 3 * h.detailVertCount) + Align4(4 * h.detailTriCount) +
        Align4(sizeof(dtBVNode) * h.bvNodeCount) +
        Align4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
    if (sectionsEnd > tile.size()) {
        return fail(
            StringFormat("a tile of {0} bytes whose header needs {1}", tile.size(), sectionsEnd));
    }
    const unsigned char* const verts = section(sizeof(float) * 3 * h.vertCount);
    const unsigned char* const polys = section(sizeof(dtPoly) * h.polyCount);
    section(sizeof(dtLink) * h.maxLinkCount); // Detour fills in the links itself
    const unsigned char* const details = section(sizeof(dtPolyDetail) * h.detailMeshCount);
    const unsigned char* const detailVerts = section(sizeof(float) * 3 * h.detailVertCount);
    const unsigned char* const detailTris = section(4 * h.detailTriCount);
    const unsigned char* const nodes = section(sizeof(dtBVNode) * h.bvNodeCount);
    const unsigned char* const links = section(sizeof(dtOffMeshConnection) * h.offMeshConCount);

    for (int i = 0; i < h.vertCount * 3; ++i) {
        const float coordinate = Item<float>(verts, static_cast<std::size_t>(i));
        if (!Finite(&coordinate, 1)) {
            return fail("a tile vertex out of bounds");
        }
    }
    for (int i = 0; i < h.detailVertCount * 3; ++i) {
        const float coordinate = Item<float>(detailVerts, static_cast<std::size_t>(i));
        if (!Finite(&coordinate, 1)) {
            return fail("a tile detail vertex out of bounds");
        }
    }
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly poly = Item<dtPoly>(polys, static_cast<std::size_t>(i));
        const bool offMesh = i >= h.offMeshBase;
        const unsigned char type = offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND;
        const bool shaped = offMesh ? poly.vertCount == 2
                                    : poly.vertCount >= 3 && poly.vertCount <= DT_VERTS_PER_POLYGON;
        if (poly.getType() != type || !shaped) {
            return fail(StringFormat("polygon {0} of a tile has {1} corners or the wrong type", i,
                                     poly.vertCount));
        }
        for (int j = 0; j < poly.vertCount; ++j) {
            const unsigned short neighbour = poly.neis[j];
            const bool outward = (neighbour & DT_EXT_LINK) != 0;
            if (poly.verts[j] >= h.vertCount || (outward && (neighbour & ~DT_EXT_LINK) > 7) ||
                (!outward && neighbour > h.polyCount)) {
                return fail(StringFormat("polygon {0} of a tile names a corner or neighbour "
                                         "that is not there",
                                         i));
            }
        }
        if (offMesh) {
            continue;
        }
        const dtPolyDetail detail = Item<dtPolyDetail>(details, static_cast<std::size_t>(i));
        if (std::uint64_t{detail.vertBase} + detail.vertCount >
                static_cast<std::uint64_t>(h.detailVertCount) ||
            std::uint64_t{detail.triBase} + detail.triCount >
                static_cast<std::uint64_t>(h.detailTriCount)) {
            return fail(StringFormat("the detail mesh of polygon {0} lies outside its tile", i));
        }
        // Detour's nearest-edge search needs a triangle edge on the polygon's outline.
        bool outline = false;
        for (unsigned t = 0; t < detail.triCount; ++t) {
            const unsigned char* corner = detailTris + (std::size_t{detail.triBase} + t) * 4;
            for (int k = 0; k < 3; ++k) {
                if (corner[k] >= poly.vertCount + detail.vertCount) {
                    return fail(StringFormat("a detail triangle of polygon {0} names a corner "
                                             "that is not there",
                                             i));
                }
                outline = outline || ((corner[3] >> (k * 2)) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!outline) {
            return fail(StringFormat("the detail mesh of polygon {0} has no outline edge", i));
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int index = Item<dtBVNode>(nodes, static_cast<std::size_t>(i)).i;
        // A leaf names a polygon; an inner node, as -index, how many nodes its subtree spans.
        const bool sound =
            index >= 0 ? index < h.polyCount : index != INT_MIN && -index <= h.bvNodeCount - i;
        if (!sound) {
            return fail(StringFormat("node {0} of a tile's search tree is out of bounds", i));
        }
    }
    for (int i = 0; i < h.offMeshConCount; ++i) {
        const dtOffMeshConnection link =
            Item<dtOffMeshConnection>(links, static_cast<std::size_t>(i));
        if (link.poly != h.offMeshBase + i || !Finite(link.pos, 6) || !Finite(&link.rad, 1) ||
            link.rad < 0) {
            return fail(StringFormat("off-mesh link {0} of a tile is out of bounds", i));
        }
    }
    return true;
}

bool ParsePayload(const unsigned char* bytes, std::size_t size, NavMeshData& data,
                  std::string& why) {
    Reader r(bytes, size);
    std::int32_t maxTiles = 0;
    std::int32_t maxPolys = 0;
    std::uint32_t tileCount = 0;
    if (!r.Bytes(data.params.orig, sizeof(data.params.orig)) || !r.Value(data.params.tileWidth) ||
        !r.Value(data.params.tileHeight) || !r.Value(maxTiles) || !r.Value(maxPolys) ||
        !r.Value(tileCount)) {
        why = "the mesh layout is cut short";
        return false;
    }
    data.params.maxTiles = maxTiles;
    data.params.maxPolys = maxPolys;
    if (!CheckLayout(data.params, why)) {
        return false;
    }
    if (tileCount > static_cast<std::uint32_t>(maxTiles)) {
        why = StringFormat("{0} tiles in a layout of {1}", tileCount, maxTiles);
        return false;
    }
    data.tiles.clear();
    for (std::uint32_t i = 0; i < tileCount; ++i) {
        std::uint32_t tileSize = 0;
        if (!r.Value(tileSize) || tileSize > size) {
            why = "a tile is cut short";
            return false;
        }
        std::vector<unsigned char> tile(tileSize);
        if (!r.Bytes(tile.data(), tile.size())) {
            why = "a tile is cut short";
            return false;
        }
        if (!CheckTile(tile, maxPolys, why)) {
            return false;
        }
        data.tiles.push_back(std::move(tile));
    }
    if (!r.done()) {
        why = "bytes follow the last tile";
        return false;
    }
    return true;
}

} // namespace

NavCacheRead ReadNavMeshCache(const std::filesystem::path& file, std::uint64_t hash,
                              NavMeshData& data, std::string& why) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return NavCacheRead::Missing;
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        why = "it cannot be read";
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
        why = "it is not a navigation cache";
        return NavCacheRead::Damaged;
    }
    if (format != kFormat || inputHash != hash) {
        return NavCacheRead::Stale;
    }
    const unsigned char* payload = bytes.data() + kHeaderSize;
    if (payloadSize != bytes.size() - kHeaderSize ||
        HashBytes(payload, payloadSize) != payloadHash) {
        why = "its checksum does not match";
        return NavCacheRead::Damaged;
    }
    return ParsePayload(payload, payloadSize, data, why) ? NavCacheRead::Loaded
                                                         : NavCacheRead::Damaged;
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
