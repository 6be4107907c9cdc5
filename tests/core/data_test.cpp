/*
 * Checks how Data saves settings and progress on top of the engine's PlayerPrefs. Values go in
 * through one side and come out through the other: a test saves through Data and compares the raw
 * int or base64 text, or plants raw text and lets Data decode it. That pins the stored format and
 * the key names themselves, so a change that breaks these expectations also changes how existing
 * saves are read. The log capture separates the fallbacks that stay silent from those that report
 * an error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data.h"
#include "engine/base/log.h"
#include "engine/core/core.h"
#include "engine/data/services.h"

namespace game::data_test {

using engine::PlayerPrefs;

// gtest builds a new fixture object for each test, so the context and the capture exist before
// SetUp runs and outlive TearDown. The tests for absent keys need preferences that hold nothing
// from an earlier test.
class DataTest : public ::testing::Test {
protected:
    // The capture still receives records while the console is off; the damaged-array cases depend
    // on that.
    void SetUp() override { engine::SetConsoleLogging(false); }
    void TearDown() override { engine::SetConsoleLogging(true); }

    engine::Context context;
    engine::LogCapture capture;
};

TEST_F(DataTest, BoolsAreOneOrZeroAndOnlyOneReadsTrue) {
    Data::SetBool("flag", true);
    EXPECT_EQ(PlayerPrefs::GetInt("flag"), 1);
    Data::SetBool("flag", false);
    EXPECT_EQ(PlayerPrefs::GetInt("flag"), 0);
    // 2 is neither of the two values SetBool writes. It must read as false, so GetBool has to
    // compare with 1 and not merely test for non-zero.
    PlayerPrefs::SetInt("flag", 2); // another writer
    EXPECT_FALSE(Data::GetBool("flag"));
    PlayerPrefs::SetInt("flag", 1);
    EXPECT_TRUE(Data::GetBool("flag"));
    EXPECT_FALSE(Data::GetBool("absent"));
}

TEST_F(DataTest, SpawnPointAndRotationAreStoredByteExact) {
    Data::PlayerSpawnPoint(engine::Vector3(1, 2.5f, -3));
    // The text decodes to 13 bytes: type byte 0, then the little-endian floats 1 (00 00 80 3F),
    // 2.5 (00 00 20 40) and -3 (00 00 40 C0). Comparing the text catches a changed byte order or
    // type byte, which a round trip through Data alone would hide.
    EXPECT_EQ(PlayerPrefs::GetString("PlayerSpawnPoint"), "AAAAgD8AACBAAABAwA==");
    const engine::Vector3 point = Data::PlayerSpawnPoint();
    EXPECT_EQ(point.x, 1.0f);
    EXPECT_EQ(point.y, 2.5f);
    EXPECT_EQ(point.z, -3.0f);

    Data::PlayerSpawnRotation(engine::Quaternion(0, 0.5f, 0, -1));
    // Same layout with four floats in the order x, y, z, w: 1 + 16 = 17 bytes, hence 24 characters
    // with one padding sign.
    EXPECT_EQ(PlayerPrefs::GetString("PlayerSpawnRotation"), "AAAAAAAAAAA/AAAAAAAAgL8=");
    const engine::Quaternion rotation = Data::PlayerSpawnRotation();
    EXPECT_EQ(rotation.y, 0.5f);
    EXPECT_EQ(rotation.w, -1.0f);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(DataTest, BoolArraysPackBitsLeastSignificantFirst) {
    // Nine values force a second byte. Indices 0, 2 and 3 set bits 1 + 4 + 8 = 0x0D in the first
    // byte, and index 8 becomes bit 0 of the next. The stored count tells the reader to drop the
    // seven unused bits.
    const std::vector<bool> values{true, false, true, true, false, false, false, false, true};
    Data::SetBool("bits", values);
    const std::string stored = PlayerPrefs::GetString("bits");
    EXPECT_EQ(stored, "AgkAAAANAQ=="); // 7 bytes: type 2, count 9, 0x0D, 0x01
    EXPECT_EQ(stored.size(), 12u);
    EXPECT_EQ(Data::GetBoolArray("bits"), values);

    Data::SetBool("none", std::vector<bool>{});
    // An empty array still stores its type byte and a four-byte count of 0, five bytes in all, so
    // it reads back as a valid empty array without an error.
    EXPECT_EQ(PlayerPrefs::GetString("none"), "AgAAAAA=");
    EXPECT_TRUE(Data::GetBoolArray("none").empty());
    EXPECT_TRUE(capture.records().empty());
}

// A key that was never written is a normal state, as in a new game, so each getter returns its
// default silently. Damaged text gives an empty array too, but with an error record.
TEST_F(DataTest, MissingKeysReadAsDefaultsWithoutALine) {
    EXPECT_EQ(Data::PlayerSpawnPoint(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(Data::PlayerSpawnRotation(), engine::Quaternion::identity());
    EXPECT_TRUE(Data::GetBoolArray("bits").empty());
    EXPECT_EQ(Data::LastWeapon(), 0);
    EXPECT_EQ(Data::DifficultySelected(), 0);
    EXPECT_FALSE(Data::FinishedTutorial());
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(DataTest, ShortVectorsReadAsZeroWithoutAnError) {
    // Type byte 0 and the floats 1 and 2, nine bytes. As a float array this is well formed, which
    // is why nothing is logged; the vector and rotation getters find too few elements and use
    // their defaults.
    PlayerPrefs::SetString("PlayerSpawnPoint", "AAAAgD8AAABA"); // two floats
    PlayerPrefs::SetString("PlayerSpawnRotation", "AAAAgD8AAABA");
    EXPECT_EQ(Data::PlayerSpawnPoint(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(Data::PlayerSpawnRotation(), engine::Quaternion::identity());
    EXPECT_EQ(Data::GetFloatArray("PlayerSpawnPoint"), (std::vector<float>{1, 2}));
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(DataTest, DamagedArraysAreLoggedAndReadAsEmpty) {
    struct Case {
        const char* stored;
        bool boolArray; // read as a bool array, else as a float array
        const char* line;
    };
    // Each row breaks one rule of the format. The count 4294967295 matters because rounding it up
    // to whole bytes in 32 bits wraps: (count + 7) / 8 gives 0, which would match the missing
    // payload. "AAEAAAAB" appears twice: as a bool array only its type is wrong, while as a float
    // array its 5 bytes after the type are no multiple of 4.
    const Case cases[] = {
        {"not base64!", true, "Corrupt preference file for key"},
        {"AgE", true, "Corrupt preference file for key"},       // length not a multiple of 4
        {"A=gE", true, "Corrupt preference file for key"},      // padding inside the text
        {"AgE=", true, "Corrupt preference file for key"},      // 2 bytes, no room for a count
        {"AhAAAAD/", true, "Corrupt preference file for key"},  // 16 values in 8 bits
        {"Av////8=", true, "Corrupt preference file for key"},  // 4294967295 values in none
        {"AAEAAAAB", true, "key is not a boolean array"},       // type byte 0
        {"", false, "Corrupt preference file for key"},         // no type byte at all
        {"AAECAw==", false, "Corrupt preference file for key"}, // 3 bytes after the type
        {"AAEAAAAB", false, "Corrupt preference file for key"},
        {"AgAAgD8=", false, "key is not a Float array"}, // type byte 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Without this, records()[0] below would still be the message of an earlier row.
        capture.Clear();
        PlayerPrefs::SetString("key", c.stored);
        if (c.boolArray) {
            EXPECT_TRUE(Data::GetBoolArray("key").empty());
        } else {
            EXPECT_TRUE(Data::GetFloatArray("key").empty());
            // Runs after GetFloatArray, so the first record checked below comes from the array
            // read even if this call logs as well.
            EXPECT_EQ(Data::GetVector3("key"), engine::Vector3(0, 0, 0));
        }
        // An ASSERT, because the next lines index the first record and must not run on an empty
        // list.
        ASSERT_FALSE(capture.records().empty());
        EXPECT_EQ(capture.records()[0].message, c.line);
        EXPECT_EQ(capture.records()[0].level, engine::LogLevel::Error);
    }

    capture.Clear();
    PlayerPrefs::SetInt("key", 5); // a key of another kind holds no array text
    EXPECT_TRUE(Data::GetBoolArray("key").empty());
    EXPECT_TRUE(capture.Contains("Corrupt preference file for key"));
}

// Enumerator names become part of the saved keys, so renaming an enumerator would leave its stored
// unlocks and attachments under a key nobody reads.
TEST_F(DataTest, WeaponKeysUseTheEnumerationNames) {
    const std::string key =
        Data::AttachmentKey(WeaponID::Shotgun, WeaponUpgradeID::Upgrade2, WeaponAttachType::Scope);
    EXPECT_EQ(key, "Shotgun_Upgrade2_Scope");
    Data::SaveAttachment(key, "on", true);
    EXPECT_EQ(PlayerPrefs::GetInt("Shotgun_Upgrade2_Scope_on"), 1);
    EXPECT_TRUE(Data::LoadAttachment(key, "on"));
    EXPECT_FALSE(Data::LoadAttachment(key, "unlocked"));

    EXPECT_EQ(Data::AttachmentKey(WeaponID::AK_47, WeaponUpgradeID::None, WeaponAttachType::Other),
              "AK_47_None_Other");
    EXPECT_EQ(Data::WeaponUnlockByLevelKey(WeaponID::GrenadeLauncher),
              "WeaponUnlockedByLevel_GrenadeLauncher");
    Data::WeaponUnlocked(WeaponID::MP5, true);
    EXPECT_EQ(PlayerPrefs::GetInt("WeaponUnlockedByLevel_MP5"), 1);
    EXPECT_TRUE(Data::WeaponUnlocked(WeaponID::MP5));
    EXPECT_FALSE(Data::WeaponUnlocked(WeaponID::M4));
}

// LastWeapon stores a weapon as a plain number, so inserting or reordering enumerators would make
// an old save name another weapon. New entries have to leave the existing numbers alone.
TEST_F(DataTest, WeaponIdentitiesKeepTheirNumbers) {
    EXPECT_EQ(engine::EnumEntries<WeaponID>().size(), 57u);
    EXPECT_EQ(static_cast<int>(WeaponID::Unarmed), 0);
    EXPECT_EQ(static_cast<int>(WeaponID::Shotgun), 3);
    EXPECT_EQ(static_cast<int>(WeaponID::AK_47), 52);
    EXPECT_EQ(static_cast<int>(WeaponID::GrenadeLauncher), 56);
    EXPECT_EQ(engine::EnumName(WeaponID::Handgun9mm), "Handgun9mm");
    EXPECT_EQ(static_cast<int>(WeaponUpgradeID::Upgrade3), 3);
    EXPECT_EQ(static_cast<int>(WeaponAttachType::Other), 4);
}

TEST_F(DataTest, ProgressKeysAreWrittenUnderTheirNames) {
    Data::FinishedTutorial(true);
    Data::ReplayingTutorial(true);
    Data::LastWeapon(static_cast<int>(WeaponID::SCAR));
    Data::DifficultySelected(2);
    EXPECT_EQ(PlayerPrefs::GetInt("FinishedTutorial"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("ReplayingTutorial"), 1);
    // The stored key is spelled "EquipedWeapon" and differs from the accessor's name; the spelling
    // belongs to the saved format.
    EXPECT_EQ(PlayerPrefs::GetInt("EquipedWeapon"), 31);
    EXPECT_EQ(PlayerPrefs::GetInt("DifficultySelected"), 2);
    EXPECT_TRUE(Data::FinishedTutorial());
    EXPECT_TRUE(Data::ReplayingTutorial());
    EXPECT_EQ(Data::LastWeapon(), 31);
    EXPECT_EQ(Data::DifficultySelected(), 2);
}

} // namespace game::data_test
