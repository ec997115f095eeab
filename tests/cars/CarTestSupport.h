#pragma once
// A level with real cars for the car tests: the scene's services, two lanes, the player's car and the
// opponent's car from their data templates, configured by the data records, on a save of its own.
#include <memory>
#include <string>

#include "cars/Car.h"
#include "cars/CarEngine.h"
#include "cars/CarMovement.h"
#include "cars/CarTransmission.h"
#include "cars/CarTurbo.h"
#include "cars/GameplaySettings.h"
#include "flow/GameStateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/save/SaveDatabase.h"
#include "tests/host/TestHost.h"

namespace CarTests {

// Registers every type the car scenes name (engine facilities, runtime, flow, cars, progression).
void RegisterTypes();

// The scene's objects before the cars: services, a UI canvas with the message root, two lanes.
std::string SceneServices(bool withMessagesRoot = true);
// A level: SceneServices plus the PlayerCar and EnemyCar templates.
std::string DefaultLevel();

// One level for one test. Construction builds the scene and runs its first frame (the machine
// pushes its start state, awaiting the tap).
class Race {
public:
    explicit Race(const std::string& sceneJson = DefaultLevel());
    ~Race();
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;

    Platform::Testing::TestHost& Host() { return host_; }
    Platform::LogCapture& Logs() { return host_.Logs(); }
    void Step(int frames = 1) { host_.Step(frames); }
    // Whole frames until `seconds` of game time have passed.
    void StepSeconds(float seconds) { host_.StepSeconds(seconds); }
    // The frame length, 1/75 s.
    static float FrameTime();

    Kavo::Source::Cars::PlayerCar* Player();
    Kavo::Source::Cars::EnemyCar* Enemy();
    Kavo::Source::Cars::CarEngine& Engine() { return *Player()->Engine(); }
    Kavo::Source::Cars::CarTransmission& Transmission() { return *Player()->Transmission(); }
    Kavo::Source::Cars::CarMovement& Movement() { return *Player()->Movement(); }
    Kavo::Source::Cars::CarTurbo& Turbo() { return *Player()->GetModule<Kavo::Source::Cars::CarTurbo>(); }
    Tessel::Core::GameStateMachine& Machine();
    // Pushes RunningState, as the first tap does.
    void StartRace();

private:
    Platform::ScopedSaveDatabase save_;
    Platform::Testing::TestHost host_;
};

// GameplaySettings for one test (defaults unless changed), put back afterwards.
class ScopedGameplaySettings {
public:
    ScopedGameplaySettings() { Tessel::Gameplay::GameplaySettings::SetInstance(&record_); }
    ~ScopedGameplaySettings() { Tessel::Gameplay::GameplaySettings::SetInstance(nullptr); }
    ScopedGameplaySettings(const ScopedGameplaySettings&) = delete;
    ScopedGameplaySettings& operator=(const ScopedGameplaySettings&) = delete;
    Tessel::Gameplay::GameplaySettings& Get() { return record_; }

private:
    Tessel::Gameplay::GameplaySettings record_;
};

}  // namespace CarTests
