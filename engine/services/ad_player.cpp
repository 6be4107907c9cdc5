/*
 * Shows queued placeholder cards one at a time, driven by two hooks that the per-context state
 * registers when it is first used. Play only appends to the queue. Tick puts the front card on
 * screen at frame start, times it and runs its callback, and Draw paints it in the GUI phase, so a
 * new card appears no earlier than the next Tick.
 */
#include "engine/services/ad_player.h"

#include <cmath>
#include <deque>

#include "engine/core/context.h"
#include "engine/core/time.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/ui/gui.h"
#include "engine/window/screen.h"

namespace engine {

namespace {

struct Card {
    std::string caption;
    std::function<void()> finished;
};

struct PlayerState {
    // The hooks look the state up through the context on each call and hold no pointer to this
    // object.
    PlayerState() {
        Context& context = Context::Current();
        context.AddHook(
            Phase::FrameStart, [&context] { context.State<PlayerState>().Tick(); }, 50);
        context.AddHook(
            Phase::Gui, [&context] { context.State<PlayerState>().Draw(); }, 1000);
    }

    static double Now() { return Context::Current().time().realtime; }

    // A card that has counted down ends, and the next one starts in the same frame.
    void Tick() {
        // Loops until the queue is empty or the current card has time left.
        for (;;) {
            if (!onScreen) {
                if (waiting.empty()) {
                    return;
                }
                current = std::move(waiting.front());
                waiting.pop_front();
                onScreen = true;
                startedAt = Now();
            }
            // With 3 seconds, a card at 2.99995 has ended, since that is not below 2.9999. The
            // length is read on each Tick, so SetCardSeconds also affects a card already showing.
            if (Now() - startedAt < seconds - kEpsilon) {
                return;
            }
            onScreen = false;
            // The card is taken off screen before its callback runs, so the callback sees
            // showing() as false and may call Play; the loop then starts that new card in the same
            // Tick.
            Card done = std::move(current);
            current = {};
            if (done.finished) {
                done.finished();
            }
        }
    }

    int SecondsLeft() const {
        if (!onScreen) {
            return 0;
        }
        const double left = seconds - (Now() - startedAt);
        // With 2.00005 seconds left this gives 2, where a plain ceil would give 3. The lower bound
        // of 1 keeps a visible card from reporting 0, which stands for no card.
        return std::max(1, static_cast<int>(std::ceil(left - kEpsilon)));
    }

    // Frame times add up with rounding errors: a countdown ends within this of its length.
    static constexpr double kEpsilon = 1e-4;

    void Draw() const {
        if (!onScreen) {
            return;
        }
        const float w = static_cast<float>(Screen::width());
        const float h = static_cast<float>(Screen::height());
        GUI::SetDepth(-10000); // over everything the game draws
        // The GUI colour is shared with the game's own drawing, so it is put back after the dark
        // backdrop.
        const Color saved = GUI::color();
        GUI::SetColor(Color(0, 0, 0, 0.75f));
        GUI::Box(Rect(0, 0, w, h), "");
        GUI::SetColor(saved);
        // Sizes follow the screen: at 1920 by 1080 the card is 960 by 540 and the title's font
        // size is 75, cut down from 75.6.
        const Rect card(w * 0.25f, h * 0.25f, w * 0.5f, h * 0.5f);
        GUI::Box(card, "");
        GUIStyle title = GUI::skin().label;
        title.alignment = TextAnchor::MiddleCenter;
        title.fontSize = static_cast<int>(h * 0.07f);
        title.normal.textColor = Color(1, 0.85f, 0.2f);
        GUI::Label(Rect(card.x, card.y + card.height * 0.12f, card.width, card.height * 0.3f),
                   "advertisement", title);
        GUIStyle text = title;
        text.fontSize = static_cast<int>(h * 0.035f);
        text.normal.textColor = Color::white();
        GUI::Label(Rect(card.x, card.y + card.height * 0.45f, card.width, card.height * 0.2f),
                   current.caption, text);
        GUI::Label(Rect(card.x, card.y + card.height * 0.65f, card.width, card.height * 0.2f),
                   "closes in " + std::to_string(SecondsLeft()), text);
    }

    std::deque<Card> waiting;
    Card current;
    bool onScreen = false;
    double startedAt = 0;
    float seconds = SimulatedAdPlayer::kDefaultSeconds;
};

PlayerState& State() {
    return Context::Current().State<PlayerState>();
}

} // namespace

void SimulatedAdPlayer::Play(std::string caption, std::function<void()> finished) {
    State().waiting.push_back({std::move(caption), std::move(finished)});
}

bool SimulatedAdPlayer::showing() {
    return State().onScreen;
}

int SimulatedAdPlayer::secondsLeft() {
    return State().SecondsLeft();
}

std::string SimulatedAdPlayer::caption() {
    const PlayerState& s = State();
    return s.onScreen ? s.current.caption : std::string();
}

int SimulatedAdPlayer::queued() {
    return static_cast<int>(State().waiting.size());
}

float SimulatedAdPlayer::cardSeconds() {
    return State().seconds;
}

void SimulatedAdPlayer::SetCardSeconds(float seconds) {
    State().seconds = seconds;
}

} // namespace engine
