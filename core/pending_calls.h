#pragma once
// Calls into game classes that are not written yet: the one list of them. Each group names the
// class that will take its calls; the change that writes that class replaces every caller's use
// of the group with a direct call and deletes the group. A caller checks that a slot is set and
// otherwise skips the call, or uses the default given on the slot's line.
//
// One set per engine context; tests fill a slot to stand in for the missing class. Component&
// and GameObject& arguments are valid for the call only, and so are returned pointers.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Component;
class GameObject;
class Object;
} // namespace engine

namespace game {

struct PendingCalls {

    // BalanceCentral (economy): the remote balance table.
    struct BalanceCentralCalls {
        // GetAmmoDrops(), in percent; nullopt while no instance exists.
        std::function<std::optional<float>()> ammoDrops;
        // others_invulnerabilityDuration in seconds; nullopt while no instance exists.
        std::function<std::optional<int>()> invulnerabilityDuration;
    } balanceCentral;

    // StudioSettings (economy): the studio settings asset.
    struct StudioSettingsCalls {
        // StudioSettings.Instance: the asset loaded by its resource name, or made empty when it
        // is missing; nullptr when there is none to be had.
        std::function<engine::Object*()> instance;
        // The asset's studio, as its value. Unset: none.
        std::function<std::optional<int>(const engine::Object& settings)> studio;
        // The name of a StudioSettings.Studio value. Unset: the number.
        std::function<std::string(int studio)> studioName;
        // The asset's Name and ContactEmail. Unset: empty texts.
        std::function<std::string(const engine::Object& settings)> name;
        std::function<std::string(const engine::Object& settings)> contactEmail;
    } studioSettings;

    // enableNightVision (flow): the night-vision goggles of the HUD.
    struct EnableNightVisionCalls {
        // nightVision of the enableNightVision on the goggles canvas; nullopt without one.
        std::function<std::optional<bool>(engine::GameObject& canvas)> nightVision;
    } enableNightVision;

    // LeaderboardManager (economy): the result screen's leaderboard.
    struct LeaderboardManagerCalls {
        std::function<void(engine::Component& leaderboard)> logIn;        // LogIn()
        std::function<void(engine::Component& leaderboard)> reloadScores; // clear, load again
        std::function<void()> showBoard; // the game service's board (OnShowLeaderBoard)
    } leaderboardManager;

    // LeaderboardUserDataManager (economy): the player's score and rank per level.
    struct LeaderboardUserDataManagerCalls {
        // Its scores and ranks texts, one per level row. Unset: none.
        std::function<std::vector<std::string>(engine::Component& data)> scores;
        std::function<std::vector<std::string>(engine::Component& data)> ranks;
    } leaderboardUserData;

    // The calls of the current engine context.
    static PendingCalls& Get();
};

} // namespace game
