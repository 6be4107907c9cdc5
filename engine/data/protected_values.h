#pragma once
// Personal data kept on disk in protected form. A value (the identity number of the play-time
// check) is sealed with this installation's key before it is stored, so the preference store,
// and every copy of it, never holds it in the clear.
//
// The key is 32 random bytes made on the first Seal, kept as protected.key in the data folder
// and readable by its owner only. Sealed text is "s1:" and the Base64 of a fresh nonce followed
// by the authenticated ciphertext (libsodium's secretbox): it opens only with the same key, and
// not at all once a byte of it has changed. Nothing here logs a value, sealed or open.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataFolder;

class ProtectedValues {
public:
    static constexpr const char* kKeyFileName = "protected.key";

    explicit ProtectedValues(DataFolder& folder);
    // Wipes the key from memory.
    ~ProtectedValues();
    ProtectedValues(const ProtectedValues&) = delete;
    ProtectedValues& operator=(const ProtectedValues&) = delete;

    // The sealed form of `plain`; nothing, with a log line, when no key could be read or made
    // (the caller then stores nothing). A key file that is not a key is moved aside
    // (protected.key.broken) and a new key made: what it sealed is lost, never misread.
    std::optional<std::string> Seal(std::string_view plain);
    // The value `sealed` was made from; nothing when there is no key, or the text was not
    // sealed with this installation's key or has been altered.
    std::optional<std::string> Open(std::string_view sealed);

private:
    // Reads the key file when the key is not in memory yet; with `create`, makes one when there
    // is none. True when a key is in memory.
    bool LoadKey(bool create);

    DataFolder& folder_;
    std::vector<std::uint8_t> key_;
};

} // namespace engine
