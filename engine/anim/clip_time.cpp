/*
 * Turns playback time into the moment of a clip to sample, and finds and delivers the animation
 * events a time step passes. CrossedEvents works on unwrapped time, so one step may span several
 * passes through a clip, and it appends what it finds in playing order. DispatchEvents then calls
 * the named operations on the components of the owner's object, and allows for a call destroying
 * or deactivating that object.
 */
#include <algorithm>
#include <cmath>

#include "engine/anim/anim_local.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"

namespace engine::anim_internal {

namespace {

// Beyond this many passes through a clip in one step (a tiny clip played very fast), only the
// last ones fire: the receivers could not tell the difference, and the frame must end.
constexpr double kMaxCycles = 1000;

double Wrap(double value, double period) {
    const double r = std::fmod(value, period);
    return r < 0 ? r + period : r;
}

} // namespace

WrapMode ResolveWrap(WrapMode state, WrapMode fallback) {
    const WrapMode mode = state != WrapMode::Default ? state : fallback;
    return mode == WrapMode::Default ? WrapMode::Once : mode;
}

float SampleTime(double time, float length, WrapMode mode) {
    // The negated test also turns away a NaN length before it reaches fmod or clamp.
    if (!(length > 0)) {
        return 0;
    }
    switch (mode) {
    case WrapMode::Loop:
        return static_cast<float>(Wrap(time, length));
    case WrapMode::PingPong: {
        // One period is the way there and back. With length 2, time 3 lies on the way back and
        // samples at 4 - 3 = 1.
        const double t = Wrap(time, 2.0 * length);
        return static_cast<float>(t <= length ? t : 2.0 * length - t);
    }
    default:
        return static_cast<float>(std::clamp(time, 0.0, static_cast<double>(length)));
    }
}

void CrossedEvents(const AnimationClip& clip, WrapMode mode, double from, double to,
                   bool includeFrom, std::vector<FiredEvent>& out) {
    const std::vector<AnimationEvent>& events = clip.events();
    if (events.empty() || (from == to && !includeFrom)) {
        return;
    }
    const double length = clip.length();
    const bool periodic = length > 0 && (mode == WrapMode::Loop || mode == WrapMode::PingPong);
    if (!periodic) {
        // Clamping makes an event at the end fire once. With length 1, a step from 0.9 to 1.4
        // stops at 1 and fires it; the next, from 1.4 to 1.9, shrinks to nothing and returns
        // unless includeFrom is set.
        from = std::clamp(from, 0.0, std::max(length, 0.0));
        to = std::clamp(to, 0.0, std::max(length, 0.0));
        if (from == to && !includeFrom) {
            return;
        }
    }
    const bool forward = to >= from;
    // The start is left out and the end counted, so an event on the boundary of two steps fires in
    // the first only. includeFrom adds the start, for a step with none before it.
    auto inRange = [&](double g) {
        if (forward) {
            return (g > from || (includeFrom && g == from)) && g <= to;
        }
        return (g < from || (includeFrom && g == from)) && g >= to;
    };
    struct Hit {
        double at;
        std::size_t order;
    };
    std::vector<Hit> hits;
    auto eventTime = [&](const AnimationEvent& e) {
        return std::clamp(static_cast<double>(e.time), 0.0, std::max(length, 0.0));
    };
    if (!periodic) {
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (inRange(eventTime(events[i]))) {
                hits.push_back({eventTime(events[i]), i});
            }
        }
    } else {
        const double period = mode == WrapMode::PingPong ? 2 * length : length;
        const double lo = std::min(from, to);
        const double hi = std::max(from, to);
        // Starts one cycle early because an event at the end of a cycle shares its time with the
        // start of the next. Going back from 1.5 to 1 with length 1, the event at time 1 comes
        // from cycle 0.
        double first = std::floor(lo / period) - 1;
        const double last = std::floor(hi / period);
        first = std::max(first, last - kMaxCycles);
        // A start exactly on a cycle boundary belongs to the cycle the move goes into: the
        // end of the cycle behind it does not fire.
        const double startCycle =
            forward ? std::floor(from / period) : std::ceil(from / period) - 1;
        auto take = [&](double at, double k, std::size_t i) {
            if (inRange(at) && (at != from || k == startCycle)) {
                hits.push_back({at, i});
            }
        };
        for (double k = first; k <= last; ++k) {
            for (std::size_t i = 0; i < events.size(); ++i) {
                const double e = eventTime(events[i]);
                take(k * period + e, k, i);
                // The way back of a ping-pong passes every event inside the clip again.
                if (mode == WrapMode::PingPong && e > 0 && e < length) {
                    // With length 1, an event at 0.25 is passed at 0.25 and again at 1.75. Events
                    // at 0 or at the end sit on a turning point and are passed once.
                    take(k * period + 2 * length - e, k, i);
                }
            }
        }
    }
    // Going backwards passes them in the reverse of the forward order, ties included.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.at < b.at; });
    if (!forward) {
        std::reverse(hits.begin(), hits.end());
    }
    for (const Hit& hit : hits) {
        out.push_back({events[hit.order], clip.name()});
    }
}

void DispatchEvents(Component& owner, const std::vector<FiredEvent>& events,
                    std::unordered_set<std::string>& warned) {
    const Ref<Component> self(&owner);
    for (const FiredEvent& fired : events) {
        // Repeated before each event, since the previous one may have changed the answer. self
        // comes first: owner must not be touched once it is gone.
        if (!self || owner.destroyPending() || !owner.gameObject()->activeInHierarchy()) {
            return;
        }
        const AnimationEvent& event = fired.event;
        // Receivers are gathered before the first call, because an operation may add or remove
        // components while the list is being walked.
        std::vector<Ref<Component>> receivers;
        for (Component* c : owner.gameObject()->components()) {
            if (!c->destroyed() && c->GetType().FindOperation(event.functionName)) {
                receivers.emplace_back(c);
            }
        }
        if (receivers.empty()) {
            // The insert comes second, so a name is recorded only when a receiver was required;
            // after that it is not warned about again with the same set.
            if (event.messageOptions == SendMessageOptions::RequireReceiver &&
                warned.insert(event.functionName).second) {
                LogWarning("AnimationEvent '" + event.functionName + "' of clip '" + fired.clip +
                               "' has no receiver on '" + owner.gameObject()->name() + "'",
                           owner.gameObject()->name());
            }
            continue;
        }
        for (const Ref<Component>& receiver : receivers) {
            if (!receiver) {
                continue;
            }
            const OperationInfo* op = receiver->GetType().FindOperation(event.functionName);
            MessageArg arg;
            switch (op->arg) {
            case ArgKind::None:
                break;
            case ArgKind::Bool:
                arg = event.intParameter != 0;
                break;
            case ArgKind::Int:
                arg = event.intParameter;
                break;
            case ArgKind::Float:
                arg = event.floatParameter;
                break;
            case ArgKind::Text:
                arg = event.stringParameter;
                break;
            case ArgKind::Object:
                arg = static_cast<Object*>(nullptr);
                break;
            }
            std::string error;
            if (!op->call(*receiver, arg, error)) {
                LogWarning("AnimationEvent '" + event.functionName + "' of clip '" + fired.clip +
                               "' skipped: " + error,
                           owner.gameObject()->name());
            }
        }
    }
}

} // namespace engine::anim_internal
