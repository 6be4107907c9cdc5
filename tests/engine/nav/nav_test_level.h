#pragma once
// The level the navigation tests walk on: a 20 x 20 m floor with its top at y = 0, a wall
// across its middle (x in -0.5..0.5, z in -6..6, 3 m high) that paths must go around, and a
// raised island (top at y = 3, x in 17..23) that no path reaches.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nav/nav.h"

namespace engine::nav_test {

inline const Vector3 kFloorCenter{0, -0.5f, 0};
inline const Vector3 kFloorSize{20, 1, 20};
inline const Vector3 kWallCenter{0, 1.5f, 0};
inline const Vector3 kWallSize{1, 3, 12};
inline const Vector3 kIslandCenter{20, 2.5f, 0};
inline const Vector3 kIslandSize{6, 1, 6};
inline const Vector3 kIslandTop{20, 3, 0};

inline std::vector<NavMeshBuildSource> LevelSources(const Vector3& wallCenter = kWallCenter) {
    return {NavMeshBuildSource::Box(kFloorCenter, kFloorSize),
            NavMeshBuildSource::Box(wallCenter, kWallSize),
            NavMeshBuildSource::Box(kIslandCenter, kIslandSize)};
}

inline float PathLength(const std::vector<Vector3>& corners) {
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        length += Vector3::Distance(corners[i - 1], corners[i]);
    }
    return length;
}

// Closer to the wall's footprint than an agent's radius allows, give or take the voxels and the
// simplified outline of the mesh.
inline bool InsideWallReach(const Vector3& p, float radius = 0.5f) {
    const float dx = std::max(std::fabs(p.x - kWallCenter.x) - kWallSize.x * 0.5f, 0.0f);
    const float dz = std::max(std::fabs(p.z - kWallCenter.z) - kWallSize.z * 0.5f, 0.0f);
    return std::sqrt(dx * dx + dz * dz) < radius - 0.2f;
}

} // namespace engine::nav_test
