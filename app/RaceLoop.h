#pragma once
// Races in a row for unattended runs: after each race the autoplayer reports, this taps through the
// finish windows as a player would (the claim button then the next-level button after a win, the
// retry button after a loss) and writes the race's line once the next scene has loaded, with the
// reward the race paid and the scene it led to. It asks the engine to stop after the last race,
// before the next scene starts, so no level is started that is not raced.
#include <functional>
#include <optional>
#include <string>

#include "app/Autoplay.h"
#include "platform/engine/Engine.h"

namespace App {

// One race of a series: the autoplayer's report, the reward paid (0 after a loss), the scene loaded next.
struct LoopRaceReport {
    RaceReport race;
    float reward = 0;
    std::string next;
};

// The autoplayer's JSON line with "reward" and "next" added (no newline).
std::string LoopReportToJson(const LoopRaceReport& report);

class RaceLoop : public Platform::EngineSystem {
public:
    // Frames between two taps on the same button while the scene has not changed yet.
    static constexpr int kRetapFrames = 20;

    // races: how many races to play, at least 1.
    explicit RaceLoop(int races);

    // Called with each race once the scene it led to has loaded.
    std::function<void(const LoopRaceReport&)> onReport;
    // False: taps nothing, only reports (another player finds its own way through the windows).
    bool tapThrough = true;

    // The autoplayer's report of a finished race in the active scene; starts tapping through its window.
    void RaceFinished(const RaceReport& report);
    int RacesDone() const { return done_; }

    void OnInput() override;
    void OnSceneLoaded(Platform::Scene& scene) override;
    // A race whose next scene never came (the run ends first, or that scene cannot be loaded) still
    // gets its line, with an empty "next".
    void OnBeforeQuit() override;

private:
    void Write(std::string next);
    // Presses the centre of a shown element now; released on the next frame.
    bool Tap(const Platform::Component* element);

    int races_;
    int done_ = 0;
    std::optional<LoopRaceReport> pending_;
    bool pointerDown_ = false;
    Platform::Vector2 pointerAt_{0, 0};
    int framesSinceTap_ = 0;
    bool claimTapped_ = false;
};

}  // namespace App
