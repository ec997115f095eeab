#pragma once
// Frame time of the running engine. A game frame lasts exactly 1 / targetFrameRate seconds, times
// timeScale, however long it took: the simulation is the same on every machine and every run. Only
// the real-time readings (realtimeSinceStartup, realDeltaTime) measure the wall clock, for what shows
// how the machine keeps up (a frame-rate label, the overlay's frame graph); nothing that plays may
// read them.

namespace Platform {

struct TimeState {
    double time = 0;            // game time, scaled
    double unscaledTime = 0;    // game time since start ignoring the time scale, in whole frames
    double realtimeSinceStartup = 0;  // wall-clock seconds since the engine was made, at this frame's start
    float realDeltaTime = 0;          // wall-clock seconds since the previous frame's start (first frame: its length)
    double fixedTime = 0;       // game time of the last fixed step
    double timeSinceLevelLoad = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    long frameCount = 0;
    int targetFrameRate = 75;
    bool inFixedStep = false;
};

// Static view of the current engine's time, as game code reads it.
class Time {
public:
    // Scaled seconds of this frame; inside FixedUpdate the fixed step instead.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static float TimeSeconds();  // game time
    static float UnscaledTime();
    static float FixedTime();
    static float TimeSinceLevelLoad();
    // Wall-clock readings, for display only (see the top of this file).
    static float RealtimeSinceStartup();
    static float RealDeltaTime();
    static double RealtimeSinceStartupExact();
    static float TimeScale();
    // Values below 0 are treated as 0; 0 freezes scaled time, tweens and scaled waits.
    static void SetTimeScale(float scale);
    static long FrameCount();
    static double TimeExact();
    static double UnscaledTimeExact();
};

// Frame-rate target of the application; -1 or 0 means the default of 75.
class Application {
public:
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    enum class CursorLockMode { None, Locked, Confined };
    static CursorLockMode CursorLock();
    static void SetCursorLock(CursorLockMode mode);
    static bool IsPlaying();
    static void Quit();
};

}  // namespace Platform
