#pragma once
// The launch settings object: created with the first scene, it survives every load, publishes
// two launch flags to the preference store when it starts and drives the back key each frame.
// A copy in a later scene removes its own object as soon as it is created.

#include <string>

#include "engine/core/core.h"

namespace game {

// The studio identity a build ships under, in this order.
TESSERA_ENUM(LaunchStudio, int, Skarrow, Quorrel, Zarvenna, Kestrovy)

class LaunchController : public engine::Behaviour {
    TESSERA_TYPE(LaunchController, engine::Behaviour)
public:
    using Studio = LaunchStudio;

    // The live instance, or nullptr.
    static LaunchController* Instance();

    bool EnginePro = true; // published as "EnginePro" (1 or 0)
    bool desktop = false;  // published inverted as "MobileDevice" (0 on desktop builds)

    int autoWatchTime() const { return _autoWatchTime; }
    Studio studio() const { return _studio; }
    int levelCount() const { return _levels; }
    // The contact address of the build's studio; the first studio's when none matches.
    std::string Email() const;

    // Game-service sign-in is not part of this build; both are kept for the buttons bound to
    // them and do nothing.
    void GooglePlayLogIn() {}
    void GooglePlayLogout() {}

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct State {
        engine::Ref<LaunchController> instance;
    };
    static State& Slot() { return engine::Context::Current().State<State>(); }

    int _autoWatchTime = 15; // seconds; nothing reads it
    Studio _studio = Studio::Skarrow;
    int _levels = 0; // nothing reads it
};

} // namespace game
