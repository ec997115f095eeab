#pragma once
// The ghost of the player's best run on a level: the run is recorded as its inputs (the frames of the
// start, of every shift and turbo from the start tap) with the car's random seed and the car as it was,
// kept per level in the save, and replayed in the next race of that level by a third, translucent car
// driven by the same simulation. The ghost counts for nothing: the finish line only knows the player's
// and the opponent's cars. A run that no longer matches (another car, an upgrade, another strip, another
// frame rate) is dropped with one line in the log, never shown wrong.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cars/Car.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "runtime/ZellCache.h"

namespace Platform {
class Collider;
class MeshRenderer;
}  // namespace Platform

namespace Kavo::Source::Cars {

class CarTurbo;

struct GhostRun {
    enum class Input : std::int32_t { Shift = 0, Turbo = 1 };
    struct Event {
        int frame = 0;  // frames after the start tap (the tap's own frame is 0)
        Input input = Input::Shift;
    };

    std::string scene;               // "Level_3"
    std::string track;               // what the strip was: its length and lane spacing
    std::string car;                 // carName
    std::vector<float> parameters;   // the nine parameter values in force at the start
    int fps = 75;
    std::uint32_t seed = 0;          // the car's random stream
    int finishFrame = -1;            // frames from the start tap to the crossing of the line
    float finishTime = 0;            // the same in seconds
    std::vector<Event> events;

    std::string ToJson() const;
    // nullopt with a one-line `error` for text that is not a run of this version.
    static std::optional<GhostRun> FromJson(const std::string& text, std::string& error);
};

// The best run of each level, kept in the save store under "GhostRun_" + scene name.
class GhostStore {
public:
    static std::string Key(const std::string& scene) { return "GhostRun_" + scene; }
    // The stored run; nullopt when there is none, or when it cannot be read (said once in the log).
    static std::optional<GhostRun> Best(const std::string& scene);
    // Keeps `run` when the level has none or a slower one (or one of another car or strip). True when kept.
    static bool Offer(const GhostRun& run);
    static void Forget(const std::string& scene);
    // Ghosts are shown unless the command line (--ghost off) or the player's setting turned them off.
    static constexpr const char* kSettingKey = "GhostsOn";
    static bool Enabled();
    static void SetCommandLineEnabled(bool enabled);
};

// What a car and a strip are now, as a run records them.
std::vector<float> CarParametersNow(Car& car);
std::string TrackNow();

// On the player's car: records its run from the start tap and offers it to the store when the car
// crosses the finish line.
class GhostRecorder : public Platform::Component {
public:
    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    // The run so far (tests).
    const GhostRun& Run() const { return _run; }

private:
    void OnRaceStarted();

    Platform::Ref<Car> _car;
    GhostRun _run;
    long _startFrame = -1;
    bool _finished = false;
};

// The ghost's car: configuration, parameters and random seed come from the run it replays, so it
// takes no number from the race it is shown in.
class GhostCar : public Car {
protected:
    bool SeedsItsRandomnessAtAwake() const override { return false; }
};

// On the ghost's car, before its engine driver: at the start of the race it checks the level's best
// run against the player's car and the strip and either hides the ghost or shows it and replays the
// run's inputs at their frames (in the dispatcher's pass, right before the engine steps, as the
// player's presses were taken before theirs).
class GhostDriver : public Kavo::Global::Cache::ZellCache, public Kavo::Global::Cache::IZellRun {
public:
    float opacity = 0.35f;  // of the ghost's model

    void Awake() override;
    void Run() override;
    void OnTriggerEnter(Platform::Collider& other) override;

    // The run being replayed, when there is one.
    const std::optional<GhostRun>& Replaying() const { return _run; }
    // Frames from the start tap to the ghost's own crossing; -1 before it crosses.
    int CrossedAtFrame() const { return _crossedAt; }
    // Seconds of its best time; negative when no ghost is shown.
    float BestTime() const { return _run ? _run->finishTime : -1.0f; }

private:
    void OnRaceStarted();
    void Retire();
    void Hide();
    void ShowModel(const std::string& templateName);

    std::optional<GhostRun> _run;
    Platform::Ref<Platform::SceneObject> _model;
    long _startFrame = -1;
    std::size_t _next = 0;
    int _crossedAt = -1;
};

}  // namespace Kavo::Source::Cars
