#pragma once
// The cube balance, the game's only currency: one integer in the preference store under
// "CubesPickup", read and written through on every call (nothing is cached, so every reader sees
// the latest write). Add caps the balance at Max and Remove floors it at 0; writing Balance
// directly stores any value, as the daily reward does, so Max bounds Add and is not an invariant
// of the store.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/data/services.h"

namespace game {

class BlockCurrency {
public:
    static constexpr const char* Data = "CubesPickup"; // preference key of the balance
    static constexpr std::int32_t Max = 9999;          // upper bound applied by Add

    // The stored balance; 0 when the key is absent.
    static std::int32_t Balance() { return engine::PlayerPrefs::GetInt(Data, 0); }
    // Stores the value unchanged: no bound applied.
    static void SetBalance(std::int32_t value) { engine::PlayerPrefs::SetInt(Data, value); }
    // Stores min(Max, balance + amount). The sum is taken in 64 bits and saturated to the 32-bit
    // range, so a huge amount or a huge stored balance can never wrap round to a negative one.
    static void Add(std::int32_t amount) {
        SetBalance(Saturate(std::min<std::int64_t>(Max, std::int64_t{Balance()} + amount)));
    }
    // Stores max(0, balance - amount), computed the same way.
    static void Remove(std::int32_t amount) {
        SetBalance(Saturate(std::max<std::int64_t>(0, std::int64_t{Balance()} - amount)));
    }
    // Removes the key when present; the balance then reads 0.
    static void Delete() {
        if (engine::PlayerPrefs::HasKey(Data))
            engine::PlayerPrefs::DeleteKey(Data);
    }

private:
    static std::int32_t Saturate(std::int64_t value) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    }
};

} // namespace game
