#pragma once
// The desktop's stand-in for the ads a host application or an ad network would show: a
// placeholder "advertisement" card over the game with a short countdown, one card at a time,
// later requests waiting their turn. The countdown runs on real time, so it also runs while the
// time scale is 0 (popups pause the game before they ask for a video); headless, real time is
// the virtual clock, so runs stay repeatable.

#include <functional>
#include <string>

namespace engine {

class SimulatedAdPlayer {
public:
    static constexpr float kDefaultSeconds = 3;

    // Queues a card; `finished` runs on the main thread when its countdown has ended.
    static void Play(std::string caption, std::function<void()> finished);
    // Whether a card is on screen, and the whole seconds it still shows (rounded up).
    static bool showing();
    static int secondsLeft();
    // The caption of the card on screen; empty when none.
    static std::string caption();
    // Cards waiting behind the one on screen.
    static int queued();
    static float cardSeconds();
    static void SetCardSeconds(float seconds);
};

} // namespace engine
