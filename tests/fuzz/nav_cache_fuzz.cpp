// Feeds arbitrary tile data to the navigation cache reader, which must refuse whatever Detour
// could not take, then installs what it accepts and runs the queries the game makes on it.
// The input is the cache's payload (mesh layout and tiles), wrapped in a header with a matching
// checksum so that the checks behind the checksum are what gets fuzzed; an input that starts
// like a cache file ("TNAV") is taken as the whole file.

#include <cstring>

#include "engine/nav/nav.h"
#include "engine/nav/nav_local.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::uint64_t kInputHash = 42;

void Append(std::string& out, const void* value, std::size_t size) {
    out.append(static_cast<const char*>(value), size);
}

std::string CacheFile(std::string_view payload) {
    if (payload.starts_with("TNAV")) {
        return std::string(payload);
    }
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : payload) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    const std::uint32_t format = 1;
    const std::uint64_t size = payload.size();
    std::string file = "TNAV";
    Append(file, &format, sizeof format);
    Append(file, &kInputHash, sizeof kInputHash);
    Append(file, &hash, sizeof hash);
    Append(file, &size, sizeof size);
    file += payload;
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Context context(fuzz::Options());
    const std::filesystem::path file = fuzz::ScratchFolder() / "fuzz.navcache";
    const std::string bytes = CacheFile(fuzz::Text(data, size));
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    engine::NavMeshData mesh;
    std::string why;
    if (engine::ReadNavMeshCache(file, kInputHash, mesh, why) != engine::NavCacheRead::Loaded) {
        return 0;
    }
    engine::NavState& state = engine::CurrentNavState();
    if (!state.Install(mesh, engine::ResolveSettings({}))) {
        return 0;
    }
    const engine::Vector3 origin = engine::FromDetour(mesh.params.orig);
    const engine::Vector3 across{mesh.params.tileWidth, 0, mesh.params.tileHeight};
    const engine::Vector3 points[] = {origin, origin + across * 0.5f, origin + across * 1.5f};
    for (const engine::Vector3& from : points) {
        engine::NavMeshHit hit;
        (void)engine::NavMesh::SamplePosition(from, hit, 100, engine::NavMesh::AllAreas);
        (void)engine::NavMesh::FindClosestEdge(from, hit, engine::NavMesh::AllAreas);
        for (const engine::Vector3& to : points) {
            engine::NavMeshPath path;
            (void)engine::NavMesh::CalculatePath(from, to, engine::NavMesh::AllAreas, path);
            (void)engine::NavMesh::Raycast(from, to, hit, engine::NavMesh::AllAreas);
        }
    }
    return 0;
}
