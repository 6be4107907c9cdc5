/*
 * Stores settings and progress in engine::PlayerPrefs, as plain integers or as Base64 text of a
 * small byte block. An array setter builds the block, encodes it and stores it through Write; its
 * getter decodes it through ReadStoredBytes, then checks length and type byte before it reads the
 * payload. Vectors and rotations are float arrays of 3 and 4 values, and the named accessors
 * further down add a fixed or built key to these forms. A setter and its getter share one layout
 * and one key, so they must change together, and values already stored keep the old layout.
 */
#include "core/data.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/data/services.h"

namespace game {

namespace {

// These texts are the keys in the store itself. Changing one, even its spelling, makes a value
// saved under the old text read as missing.
constexpr std::string_view kFinishedTutorial = "FinishedTutorial";
constexpr std::string_view kReplayingTutorial = "ReplayingTutorial";
constexpr std::string_view kEquipedWeapon = "EquipedWeapon";
constexpr std::string_view kPlayerSpawnPoint = "PlayerSpawnPoint";
constexpr std::string_view kPlayerSpawnRotation = "PlayerSpawnRotation";
constexpr std::string_view kDifficultySelected = "DifficultySelected";

// The float form has no count, so its values start at byte 1 instead; its length alone gives the
// number of values.
constexpr std::size_t kBoolArrayHeader = 5; // type byte and 32-bit count

// Every write replaces the key's value; a store that fails must not take the game down with it.
void Write(const std::function<void()>& write) {
    // The callers get no sign of a failure beyond the log line. The array setters call
    // EncodeBase64 inside the lambda, so a standard exception thrown while encoding ends here too,
    // while one thrown while the bytes are being built does not.
    try {
        write();
    } catch (const std::exception& error) {
        engine::LogError(std::string("Data: a preference write failed: ") + error.what());
    }
}

// Lowest byte first, by shifting, so the result does not depend on the machine's byte order: 258
// (0x102) is appended as 02 01 00 00.
void AppendUint32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Does no bounds check: the caller must make sure that four bytes exist from `at` on. GetBoolArray
// does so with the header length, GetFloatArray by sizing its result from the byte count.
std::uint32_t ReadUint32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The byte is widened before the shift; shifted as an int, a top byte of 128 or more would
        // run into the sign bit.
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

void AppendFloat(std::vector<std::uint8_t>& bytes, float value) {
    std::uint32_t bits = 0;
    // Copies the bit pattern rather than converting the number, so ReadFloat gets back the same
    // bits: 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    AppendUint32(bytes, bits);
}

float ReadFloat(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    const std::uint32_t bits = ReadUint32(bytes, at);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void ReportCorrupt(std::string_view key) {
    engine::LogError("Corrupt preference file for " + std::string(key));
}

// The stored bytes of an array form, or false (after logging) when the key holds no valid
// Base64 text. An absent key is not an error: it gives false without a line.
bool ReadStoredBytes(std::string_view key, std::vector<std::uint8_t>& bytes) {
    // Tested first so that a key not yet written, as in a new game, does not end up in the log as
    // a corrupt one.
    if (!engine::PlayerPrefs::HasKey(key)) {
        return false;
    }
    if (!DecodeBase64(engine::PlayerPrefs::GetString(key), bytes)) {
        ReportCorrupt(key);
        return false;
    }
    return true;
}

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the character's 6-bit value, 0 to 63, or -1 for one outside the alphabet. '=' also gives
// -1, which is how DecodeBase64 refuses padding in a wrong place.
int Base64Value(char c) {
    const std::size_t at = kBase64Alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

} // namespace

// --- Base64 -----------------------------------------------------------------------------------

std::string EncodeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // Every started group of three bytes takes four characters: 13 bytes give (13 + 2) / 3 * 4 =
    // 20.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Packs up to three bytes into 24 bits, with zeros for bytes past the end. The single byte
        // 0x4D gives 0x4D0000, whose first two 6-bit parts are 19 and 16, so the text is "TQ==".
        const std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                    (left > 1 ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                    (left > 2 ? static_cast<std::uint32_t>(bytes[i + 2]) : 0);
        text += kBase64Alphabet[(group >> 18) & 63];
        text += kBase64Alphabet[(group >> 12) & 63];
        text += left > 1 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kBase64Alphabet[group & 63] : '=';
    }
    return text;
}

bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (text.size() % 4 != 0) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); i += 4) {
        // Padding is accepted in the final group alone, so two padded texts joined together are
        // refused.
        const bool last = i + 4 == text.size();
        std::array<int, 4> values{};
        int padding = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Padding only at the end of the last group, in its last one or two places.
            if (c == '=' && last && j >= 2) {
                ++padding;
                values[j] = 0;
                continue;
            }
            values[j] = Base64Value(c);
            // The second test catches a character after padding: in "TQ=Q" the last Q is valid by
            // itself but follows a '='. Bytes decoded from earlier groups are dropped, so a caller
            // does not get half a result.
            if (values[j] < 0 || padding > 0) {
                bytes.clear();
                return false;
            }
        }
        const std::uint32_t group = static_cast<std::uint32_t>(values[0]) << 18 |
                                    static_cast<std::uint32_t>(values[1]) << 12 |
                                    static_cast<std::uint32_t>(values[2]) << 6 |
                                    static_cast<std::uint32_t>(values[3]);
        // One '=' leaves two bytes of the group and two leave one, so "TQ==" gives just 0x4D.
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) {
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        }
        if (padding < 1) {
            bytes.push_back(static_cast<std::uint8_t>(group));
        }
    }
    return true;
}

// --- stored forms -----------------------------------------------------------------------------

void Data::SetBool(std::string_view key, bool value) {
    Write([&] { engine::PlayerPrefs::SetInt(key, value ? 1 : 0); });
}

bool Data::GetBool(std::string_view key) {
    return engine::PlayerPrefs::GetInt(key, 0) == 1;
}

// Packs eight values to a byte after the header. Ten values take 5 + (10 + 7) / 8 = 7 bytes, and
// value 9 is bit 1 of byte 6.
void Data::SetBool(std::string_view key, const std::vector<bool>& values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kBoolArrayHeader + (values.size() + 7) / 8);
    bytes.push_back(static_cast<std::uint8_t>(ArrayType::Bool));
    AppendUint32(bytes, static_cast<std::uint32_t>(values.size()));
    // Fills the payload with zeros, because the loop below sets bits for true values and leaves
    // false ones alone.
    bytes.resize(kBoolArrayHeader + (values.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i]) {
            bytes[kBoolArrayHeader + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
        }
    }
    Write([&] { engine::PlayerPrefs::SetString(key, EncodeBase64(bytes)); });
}

std::vector<bool> Data::GetBoolArray(std::string_view key) {
    std::vector<std::uint8_t> bytes;
    if (!ReadStoredBytes(key, bytes)) {
        return {};
    }
    // Must come before the reads of the type byte and count, which would otherwise run past the
    // end of a short block.
    if (bytes.size() < kBoolArrayHeader) {
        ReportCorrupt(key);
        return {};
    }
    if (bytes[0] != static_cast<std::uint8_t>(ArrayType::Bool)) {
        engine::LogError(std::string(key) + " is not a boolean array");
        return {};
    }
    // Held in 64 bits, like the bit total below, so that the multiplication by 8 cannot wrap where
    // std::size_t has 32 bits. Seven bytes hold 16 bits, so a count of 10 passes and 17 is
    // reported as corrupt.
    const std::uint64_t count = ReadUint32(bytes, 1);
    // A count beyond the stored bits is damage, not a request to read past the end.
    if (count > static_cast<std::uint64_t>(bytes.size() - kBoolArrayHeader) * 8) {
        ReportCorrupt(key);
        return {};
    }
    std::vector<bool> values(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = ((bytes[kBoolArrayHeader + i / 8] >> (i % 8)) & 1) != 0;
    }
    return values;
}

void Data::SetFloatArray(std::string_view key, const std::vector<float>& values) {
    std::vector<std::uint8_t> bytes;
    // One type byte and four bytes a value: three floats make 13 bytes, four make 17.
    bytes.reserve(1 + values.size() * 4);
    bytes.push_back(static_cast<std::uint8_t>(ArrayType::Float));
    for (const float value : values) {
        AppendFloat(bytes, value);
    }
    Write([&] { engine::PlayerPrefs::SetString(key, EncodeBase64(bytes)); });
}

std::vector<float> Data::GetFloatArray(std::string_view key) {
    std::vector<std::uint8_t> bytes;
    if (!ReadStoredBytes(key, bytes)) {
        return {};
    }
    // The empty test comes first because size() - 1 would wrap around to a huge number. A block
    // with just the type byte passes and gives an empty array.
    if (bytes.empty() || (bytes.size() - 1) % 4 != 0) {
        ReportCorrupt(key);
        return {};
    }
    // Runs after the length test, so a boolean array read here may be reported as either fault: 10
    // values (7 bytes) fail on length, while 32 values (9 bytes) get as far as this message.
    if (bytes[0] != static_cast<std::uint8_t>(ArrayType::Float)) {
        engine::LogError(std::string(key) + " is not a " + engine::EnumName(ArrayType::Float) +
                         " array");
        return {};
    }
    std::vector<float> values((bytes.size() - 1) / 4);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = ReadFloat(bytes, 1 + i * 4);
    }
    return values;
}

void Data::SetVector3(std::string_view key, const engine::Vector3& value) {
    SetFloatArray(key, {value.x, value.y, value.z});
}

engine::Vector3 Data::GetVector3(std::string_view key) {
    const std::vector<float> values = GetFloatArray(key);
    // An array with more values is accepted and the rest ignored. Nothing records whether a vector
    // or a rotation was stored, so a rotation read here gives its x, y and z.
    return values.size() >= 3 ? engine::Vector3(values[0], values[1], values[2])
                              : engine::Vector3(0, 0, 0);
}

void Data::SetQuaternion(std::string_view key, const engine::Quaternion& value) {
    SetFloatArray(key, {value.x, value.y, value.z, value.w});
}

engine::Quaternion Data::GetQuaternion(std::string_view key) {
    const std::vector<float> values = GetFloatArray(key);
    return values.size() >= 4 ? engine::Quaternion(values[0], values[1], values[2], values[3])
                              : engine::Quaternion::identity();
}

// --- weapons ----------------------------------------------------------------------------------

std::string Data::AttachmentKey(WeaponID type, WeaponUpgradeID upgradeID,
                                WeaponAttachType attachType) {
    // The key is made of enumerator names, not numbers. Renaming an enumerator therefore cuts off
    // what was saved under it, while reordering the enumerators does no harm here.
    return engine::StringFormat("{0}_{1}_{2}", engine::EnumName(type), engine::EnumName(upgradeID),
                                engine::EnumName(attachType));
}

void Data::SaveAttachment(std::string_view key, std::string_view id, bool value) {
    SetBool(engine::StringFormat("{0}_{1}", key, id), value);
}

bool Data::LoadAttachment(std::string_view key, std::string_view id) {
    return GetBool(engine::StringFormat("{0}_{1}", key, id));
}

std::string Data::WeaponUnlockByLevelKey(WeaponID id) {
    // Built from the enumerator's name, so the renaming rule of AttachmentKey holds here too.
    return engine::StringFormat("WeaponUnlockedByLevel_{0}", engine::EnumName(id));
}

bool Data::WeaponUnlocked(WeaponID id) {
    return GetBool(WeaponUnlockByLevelKey(id));
}

void Data::WeaponUnlocked(WeaponID id, bool value) {
    SetBool(WeaponUnlockByLevelKey(id), value);
}

int Data::LastWeapon() {
    // Unlike the unlock keys, this holds the number of the weapon, so changing the WeaponID values
    // changes which weapon an existing save means. A missing key gives 0, the same as a stored 0.
    return engine::PlayerPrefs::GetInt(kEquipedWeapon, 0);
}

void Data::LastWeapon(int id) {
    Write([&] { engine::PlayerPrefs::SetInt(kEquipedWeapon, id); });
}

// --- tutorial, difficulty, spawn --------------------------------------------------------------

bool Data::FinishedTutorial() {
    return GetBool(kFinishedTutorial);
}

void Data::FinishedTutorial(bool value) {
    SetBool(kFinishedTutorial, value);
}

bool Data::ReplayingTutorial() {
    return GetBool(kReplayingTutorial);
}

void Data::ReplayingTutorial(bool value) {
    SetBool(kReplayingTutorial, value);
}

int Data::DifficultySelected() {
    // A missing key cannot be told from a stored 0.
    return engine::PlayerPrefs::GetInt(kDifficultySelected, 0);
}

void Data::DifficultySelected(int value) {
    Write([&] { engine::PlayerPrefs::SetInt(kDifficultySelected, value); });
}

engine::Vector3 Data::PlayerSpawnPoint() {
    // Reads as the zero vector when nothing usable is stored, so a caller cannot tell that from a
    // spawn point saved at the origin.
    return GetVector3(kPlayerSpawnPoint);
}

void Data::PlayerSpawnPoint(const engine::Vector3& value) {
    SetVector3(kPlayerSpawnPoint, value);
}

engine::Quaternion Data::PlayerSpawnRotation() {
    return GetQuaternion(kPlayerSpawnRotation);
}

void Data::PlayerSpawnRotation(const engine::Quaternion& value) {
    SetQuaternion(kPlayerSpawnRotation, value);
}

} // namespace game
