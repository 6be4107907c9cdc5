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
} // namespace engine

namespace game {

struct PendingCalls {
    // enableNightVision (flow): the night-vision goggles of the HUD.
    struct EnableNightVisionCalls {
        // nightVision of the enableNightVision on the goggles canvas; nullopt without one.
        std::function<std::optional<bool>(engine::GameObject& canvas)> nightVision;
    } enableNightVision;

    // The calls of the current engine context.
    static PendingCalls& Get();
};

} // namespace game
