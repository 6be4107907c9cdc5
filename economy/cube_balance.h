#pragma once
// The stored cube balance as the shop and the daily reward read and write it: one integer under
// "CubesPickup", read from the preference store on every call so that every reader sees the
// latest payment. Sums are taken in 64 bits, so no amount wraps the stored value round.

#include <string_view>

namespace game {

class CubeBalance {
public:
    static constexpr std::string_view kKey = "CubesPickup";
    static constexpr int kMax = 9999; // the bound of Add

    // 0 when the key is absent.
    static int Balance();
    // Stores the value as given: no bound.
    static void SetBalance(int value);
    // min(kMax, balance + amount).
    static void Add(int amount);
    // max(0, balance - amount).
    static void Remove(int amount);
};

} // namespace game
