/*
 * Each change is a fresh read, a 64-bit sum, one bound and a write back through SetBalance; no
 * state is held between calls.
 */
#include "economy/cube_balance.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/data/services.h"

namespace game {

namespace {

// Add bounds the sum above and Remove below; this covers the other side before the value is
// narrowed.
int ToStored(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

int CubeBalance::Balance() {
    return engine::PlayerPrefs::GetInt(kKey, 0);
}

void CubeBalance::SetBalance(int value) {
    engine::PlayerPrefs::SetInt(kKey, value);
}

void CubeBalance::Add(int amount) {
    const std::int64_t sum = std::int64_t{Balance()} + amount;
    SetBalance(ToStored(std::min<std::int64_t>(kMax, sum)));
}

void CubeBalance::Remove(int amount) {
    const std::int64_t rest = std::int64_t{Balance()} - amount;
    SetBalance(ToStored(std::max<std::int64_t>(0, rest)));
}

} // namespace game
