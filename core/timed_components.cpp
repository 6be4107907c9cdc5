#include "core/timed_components.h"

namespace game {

namespace {

constexpr const char* kCountdown = "DeactivateCountdown";

} // namespace

TESSERA_REFLECT(timedDeactivate) {
    t.Field("time", &timedDeactivate::time);
    t.Routine(kCountdown, &timedDeactivate::DeactivateCountdown);
}

void timedDeactivate::OnEnable() {
    engine::Log("Start timer", this);
    StartRoutine(kCountdown);
}

// Routines outlive a disabled component; without this a disable and re-enable would leave the
// old countdown running beside the new one.
void timedDeactivate::OnDisable() {
    StopRoutine(kCountdown);
}

engine::Routine timedDeactivate::DeactivateCountdown() {
    co_await engine::WaitForSeconds{static_cast<float>(time)};
    gameObject()->SetActive(false);
}

TESSERA_REFLECT(timedDestroy) {
    t.Field("time", &timedDestroy::time);
    t.Routine(kCountdown, &timedDestroy::DeactivateCountdown);
}

void timedDestroy::OnEnable() {
    engine::Log("Start timer", this);
    StartRoutine(kCountdown);
}

void timedDestroy::OnDisable() {
    StopRoutine(kCountdown);
}

engine::Routine timedDestroy::DeactivateCountdown() {
    co_await engine::WaitForSeconds{time};
    engine::Destroy(gameObject());
}

} // namespace game
