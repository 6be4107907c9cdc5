#pragma once
// The engine's clocks. Game code reads them through Time; the context advances them.

namespace engine {

struct TimeState {
    double time = 0;             // scaled game time of this frame (fixedTime inside a fixed step)
    double unscaledTime = 0;     // real time of this frame since start
    double realtime = 0;         // real time now (the virtual clock when headless)
    double fixedTime = 0;        // scaled time of the last fixed step
    double levelLoadTime = 0;    // game time at which the last single scene load took effect
    float deltaTime = 0;         // scaled seconds of this frame (the fixed step inside one)
    float frameDeltaTime = 0;    // scaled seconds of this frame, also inside fixed steps
    float unscaledDeltaTime = 0; // real seconds of this frame
    float smoothDeltaTime = 0;   // deltaTime smoothed over recent frames
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f; // longest frame the game clock advances by
    float timeScale = 1;
    int frameCount = 0;
    bool inFixedStep = false;
};

// Deadlines on the clocks. Durations come as floats, and most decimals are not exact in binary:
// 0.2f is a little more than 0.2, and the double clocks gather rounding frame by frame. A
// deadline takes a duration as the decimal it was written as, and counts as reached once a clock
// is within kClockSlack of it (far less than any frame), so a wait of 0.2 s at 50 frames per
// second ends in the tenth frame, not the eleventh. Routine waits, invokes, timed destroys and the
// game's timers all keep their deadlines this way.
constexpr double kClockSlack = 1e-5;
// The shortest decimal that reads back as seconds (0.2f gives 0.2), as a double.
double ExactSeconds(float seconds);
inline bool DeadlineReached(double clock, double deadline) {
    return clock + kClockSlack >= deadline;
}

// Read and set the current engine context's clocks, in seconds.
class Time {
public:
    static float time();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedTime();
    static float timeScale();
    // 0 stops the game clock: no fixed steps, no game-time waits; real-time waits go on.
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static float realtimeSinceStartup();
    static int frameCount();
    static float timeSinceLevelLoad();
    static bool inFixedTimeStep();
    static double timeAsDouble();
    static double realtimeAsDouble();
};

} // namespace engine
