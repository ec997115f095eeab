#pragma once
// A player for unattended runs: it taps the start control, presses the HUD's shift button (the
// shift key in a scene without one) at revolutions chosen by its style, fires charged turbos from
// their button, and writes one JSON line per finished race. It only touches the inputs a
// person has (pointer and keys), so the game runs exactly as when played.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/AutoplayGarage.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

namespace Kavo::Source::Cars {
class PushRunningStateOnTap;
class SwitchUpGearButton;
class UiCarTurboDisplay;
}  // namespace Kavo::Source::Cars

namespace App {

// Chaos presses nothing itself: the ChaosPlayer's nonsense input plays, this only reports the races.
enum class AutoplayStyle { None, Perfect, Good, Bad, Random, Chaos, Skill };

// "perfect", "good", "bad", "none", "random", "chaos"; nullopt for anything else.
std::optional<AutoplayStyle> ParseAutoplayStyle(std::string_view name);

// A style with its skill: "skill:P" (P from 0 to 1, each shift perfect with probability P) or one of
// the plain names (skill 1).
struct AutoplayChoice {
    AutoplayStyle style = AutoplayStyle::Perfect;
    float skill = 1;
};
// nullopt for an unknown name or a skill outside [0, 1].
std::optional<AutoplayChoice> ParseAutoplay(std::string_view text);

// One shift of the player's car as the report lists it.
struct ShiftRecord {
    float time = 0;     // seconds of game time since the race started
    int gear = 0;       // the gear after the shift
    float rpm = 0;      // revolutions at the shift
    std::string grade;  // "perfect", "good" or "bad"
};

// Times at one quarter mark of the strip; negative when the car had not passed it.
struct SplitRecord {
    float at = 0;  // fraction of the length: 0.25, 0.5, 0.75, 1
    float player = -1;
    float opponent = -1;
};

struct RaceReport {
    std::string scene;
    int level = 0;
    bool won = false;
    float raceTime = 0;  // seconds from the start tap to the decided finish
    std::vector<ShiftRecord> shifts;
    int turbos = 0;
    double money = 0;  // exact: a float would round it past 2^24
    int passedLevels = 0;
    std::string car;    // the player's car (its carName)
    float spent = 0;    // money spent on the start screen before this race
    // Upgrade levels bought for the car, by parameter (levels above 0 only, in parameter order).
    std::vector<std::pair<std::string, int>> upgrades;
    std::string opponent;  // the carName the opponent drove
    bool saved = true;     // the progress above is being saved (false: the save is in memory only)
    // From the race recorder (absent in a scene without one: the times stay 0, the splits empty).
    float playerTime = 0;    // seconds from the start tap to the player's crossing of the line
    float opponentTime = 0;  // the same for the opponent (estimated if it never crossed)
    float margin = 0;        // seconds between them at the line: positive when won, negative when lost
    float topSpeed = 0;      // the player's, km/h
    std::vector<SplitRecord> splits;
    std::string costLine;  // what cost the race, as the time slip says it
};

// The report as one line of JSON (no newline).
std::string ReportToJson(const RaceReport& report);
// The report for a person: the result, both times, top speed, turbos, the shifts and what cost the
// race, on a few lines (ending with a newline).
std::string ReportToText(const RaceReport& report);

class Autoplay : public Platform::EngineSystem {
public:
    // Revolutions at which each style presses the shift key (random: drawn per gear in this range).
    static constexpr float kPerfectRpm = 6900, kGoodRpm = 5600, kBadRpm = 8100;
    static constexpr float kRandomRpmMin = 5000, kRandomRpmMax = 8800;
    // The skill style draws per gear: inside the window with probability P, otherwise early or late
    // with even odds, each point uniform in its range (the window's, kept clear of its edges by more
    // than a frame's climb).
    static constexpr float kSkillPerfectMin = 6600, kSkillPerfectMax = 7400;
    static constexpr float kSkillEarlyMin = 4800, kSkillEarlyMax = 6300;
    static constexpr float kSkillLateMin = 7700, kSkillLateMax = 8700;
    // Frames after a scene loads before the start tap, and after the result before the report.
    static constexpr int kTapDelayFrames = 30, kReportDelayFrames = 75;

    // skill: the chance of a perfect shift with AutoplayStyle::Skill.
    Autoplay(AutoplayStyle style, std::uint32_t seed, float skill = 1);

    // Called with each finished race's report; quitAfterRace asks the engine to stop after the first.
    std::function<void(const RaceReport&)> onReport;
    bool quitAfterRace = false;

    const std::vector<RaceReport>& Reports() const { return reports_; }
    // What it buys on each start screen before the start tap (nothing by default).
    void SetGaragePolicy(GaragePolicy policy) { shopper_ = GarageShopper(policy); }

    void OnInput() override;
    void OnSceneLoaded(Platform::Scene& scene) override;
    // A race decided in a scene left before its report was due is reported now, so none goes missing.
    void OnSceneUnloading(Platform::Scene& scene) override;
    // The same when the run ends first.
    void OnBeforeQuit() override;

private:
    void Attach();
    void Report();
    void QueueTap();
    // The car, its upgrade levels and the money spent, into the current report.
    void RecordCar();
    float NextThreshold();
    // A press on the HUD's shift button (pointer down now, up next frame); the shift key without one.
    void PressShift();
    // Presses the HUD's turbo button when it is shown and interactable; false when it is not.
    bool PressTurboWhenReady();
    // Lets go of a key or pointer pressed last frame; false when nothing was held.
    bool ReleaseHeld();
    // Whether the race recorder has both cars past the line (or gave up waiting); true without one.
    bool RecordComplete() const;
    // The recorder's times, margin, top speed, splits and verdict into the report (a car that has
    // not crossed is estimated).
    void TakeRecord(RaceReport& report) const;

    AutoplayStyle style_;
    GarageShopper shopper_{GaragePolicy::None};
    float skill_ = 1;
    std::mt19937 random_;
    std::vector<RaceReport> reports_;

    // Per scene.
    bool attached_ = false;
    int framesInScene_ = 0;
    int tapStage_ = 0;       // 0 waiting, 1 pressed, 2 released
    bool keyDown_ = false;   // the shift key is held this frame
    bool pointerDown_ = false;  // the pointer is held on a HUD button this frame
    Platform::Vector2 pointerAt_{0, 0};
    bool running_ = false;
    float startTime_ = 0;
    float threshold_ = 0;
    int thresholdGear_ = 0;
    const char* pendingGrade_ = "";
    float pendingRpm_ = 0;  // revolutions when the gear changed, before the shift's slow-down
    std::optional<RaceReport> current_;
    int framesSinceResult_ = -1;
    Platform::Ref<Platform::Component> recorder_;  // the scene's race recorder, when it has one

    // What it presses, looked up once per scene (inactive ones too: the HUD comes up with the race)
    // and again only when the one found is gone, so a frame walks no scene.
    template <class T>
    struct Cached {
        Platform::Ref<T> ref;
        bool searched = false;  // looked once in this scene
        bool found = false;     // and found one: look again only once it is gone
        T* Get() {
            if (T* t = ref.Get()) return t;
            if (searched && !found) return nullptr;
            searched = true;
            ref = Platform::FindObjectOfType<T>(true);
            found = ref.Get() != nullptr;
            return ref.Get();
        }
    };
    Cached<Kavo::Source::Cars::PushRunningStateOnTap> startTap_;
    Cached<Kavo::Source::Cars::SwitchUpGearButton> shiftButton_;
    Cached<Kavo::Source::Cars::UiCarTurboDisplay> turboDisplay_;
};

}  // namespace App
