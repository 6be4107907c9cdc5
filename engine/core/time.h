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
};

} // namespace engine
