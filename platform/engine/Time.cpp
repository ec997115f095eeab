/*
 * Gives game code static access to the current engine's clock, frame-rate target, cursor lock and
 * quit state. Nothing is stored here: each call looks up the engine again, so one must be current
 * before use.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace Platform {
namespace {
TimeState& T() { return Engine::Current()->GetTime(); }
}  // namespace

float Time::DeltaTime() {
    const TimeState& t = T();
    // Code that multiplies by this value works in both kinds of update: with the default settings
    // it gets 0.02 during a fixed step and the frame's scaled length otherwise.
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::UnscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return T().fixedDeltaTime; }
float Time::TimeSeconds() { return static_cast<float>(T().time); }
float Time::UnscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::FixedTime() { return static_cast<float>(T().fixedTime); }
float Time::TimeSinceLevelLoad() { return static_cast<float>(T().timeSinceLevelLoad); }
float Time::TimeScale() { return T().timeScale; }
// The test is written so that NaN fails it too and becomes 0, just as -2 does.
void Time::SetTimeScale(float scale) { T().timeScale = scale > 0.0f ? scale : 0.0f; }
long Time::FrameCount() { return T().frameCount; }
// Keeps the double, since at 262144 seconds a float can only step by 1/32 second, longer than a
// frame at 75 per second.
double Time::TimeExact() { return T().time; }
double Time::UnscaledTimeExact() { return T().unscaledTime; }
float Time::RealtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
float Time::RealDeltaTime() { return T().realDeltaTime; }
double Time::RealtimeSinceStartupExact() { return T().realtimeSinceStartup; }

int Application::TargetFrameRate() { return Engine::Current()->TargetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { Engine::Current()->SetTargetFrameRate(fps); }
Application::CursorLockMode Application::CursorLock() { return Engine::Current()->cursorLock; }
void Application::SetCursorLock(CursorLockMode mode) { Engine::Current()->cursorLock = mode; }
bool Application::IsPlaying() { return !Engine::Current()->HasQuit(); }
void Application::Quit() { Engine::Current()->RequestQuit(); }

}  // namespace Platform
