#pragma once
// The save-data facade over the preference store: weapon unlocks and attachments, tutorial
// flags, difficulty, spawn point and last bought weapon, and the stored forms every save uses.
//
// Stored forms (byte-exact; other code writing keys in these forms must follow them):
//   bool        integer 1 or 0; reads true only when the stored integer is exactly 1
//   Vector3     Base64 text of 13 bytes: type byte 0 (Float), then x, y, z as little-endian
//               32-bit floats
//   Quaternion  Base64 text of 17 bytes: type byte 0, then x, y, z, w the same way
//   bool array  Base64 text of 5 + ceil(n / 8) bytes: type byte 2 (Bool), n as a 32-bit
//               little-endian count, then the values as bits, least significant bit first
// Missing keys read as 0, false, empty arrays, the zero vector or the identity rotation.
// Damaged array forms log an error naming the key and read as empty. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/weapon_id.h"
#include "core/weapon_upgrade_types.h"
#include "engine/core/reflect.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace game {

// The type byte at the head of a stored array.
TESSERA_ENUM(ArrayType, int, Float, Int32, Bool, String, Vector2, Vector3, Quaternion, Color)

class Data {
public:
    // --- stored forms, under any key ---
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key);
    static void SetBool(std::string_view key, const std::vector<bool>& values);
    static std::vector<bool> GetBoolArray(std::string_view key);
    static void SetFloatArray(std::string_view key, const std::vector<float>& values);
    static std::vector<float> GetFloatArray(std::string_view key);
    static void SetVector3(std::string_view key, const engine::Vector3& value);
    // (0, 0, 0) unless at least three floats are stored.
    static engine::Vector3 GetVector3(std::string_view key);
    static void SetQuaternion(std::string_view key, const engine::Quaternion& value);
    // The identity unless at least four floats are stored.
    static engine::Quaternion GetQuaternion(std::string_view key);

    // --- weapons ---
    // "{weapon}_{upgrade}_{attachment}", e.g. "Shotgun_Upgrade2_Scope".
    static std::string AttachmentKey(WeaponID type, WeaponUpgradeID upgradeID,
                                     WeaponAttachType attachType);
    // The bool under "{key}_{id}"; id is "unlocked" (bought) or "on" (switched on).
    static void SaveAttachment(std::string_view key, std::string_view id, bool value);
    static bool LoadAttachment(std::string_view key, std::string_view id);
    // "WeaponUnlockedByLevel_{weapon}".
    static std::string WeaponUnlockByLevelKey(WeaponID id);
    static bool WeaponUnlocked(WeaponID id);
    static void WeaponUnlocked(WeaponID id, bool value);
    // The WeaponID value of the weapon bought last ("EquipedWeapon").
    static int LastWeapon();
    static void LastWeapon(int id);

    // --- tutorial, difficulty, spawn ---
    static bool FinishedTutorial();
    static void FinishedTutorial(bool value);
    static bool ReplayingTutorial();
    static void ReplayingTutorial(bool value);
    static int DifficultySelected();
    static void DifficultySelected(int value);
    static engine::Vector3 PlayerSpawnPoint();
    static void PlayerSpawnPoint(const engine::Vector3& value);
    static engine::Quaternion PlayerSpawnRotation();
    static void PlayerSpawnRotation(const engine::Quaternion& value);
};

// Standard Base64 with padding, as the stored forms use it.
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);
// False for text that is not padded standard Base64; `bytes` is then left empty.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);

} // namespace game
