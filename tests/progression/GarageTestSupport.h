#pragma once
// A level start screen with the game's garage for the garage and upgrade tests: the scene's services,
// both race cars, the level's cameras, a shift message root, a tiny start screen, and the level's
// garage template, on a save file of its own that a test may relaunch.
#include <filesystem>
#include <memory>
#include <string>

#include "cars/Car.h"
#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateMachine.h"
#include "platform/save/SaveDatabase.h"
#include "progression/CarUpgrades.h"
#include "progression/CarsContainer.h"
#include "progression/PlayerCarGarage.h"
#include "tests/host/TestHost.h"

namespace GarageTests {

class GarageLevel {
public:
    // Builds the level on a fresh save and runs its first frame; without the garage, the level keeps
    // its start prompt and gets one upgrade card.
    explicit GarageLevel(bool withGarage = true);
    ~GarageLevel();
    GarageLevel(const GarageLevel&) = delete;
    GarageLevel& operator=(const GarageLevel&) = delete;

    // Tears the level down, reopens the same save file and builds the level again: a relaunch.
    void Relaunch();

    Platform::Testing::TestHost& Host() { return *host_; }
    Platform::LogCapture& Logs() { return host_->Logs(); }
    void Step(int frames = 1) { host_->Step(frames); }
    // A press on the element's centre, its release on the next frame, and one more frame.
    void Tap(const Platform::Component* element);

    Kavo::Source::Cars::PlayerCarGarage& Garage() { return *Kavo::Source::Cars::PlayerCarGarage::Instance(); }
    Kavo::Source::Cars::UiPlayerCarGarage& Screen() { return *Kavo::Source::Cars::UiPlayerCarGarage::Instance(); }
    Kavo::Source::Cars::PlayerCarConfigs& Configs() { return *Kavo::Source::Cars::PlayerCarConfigs::Instance(); }
    Kavo::Source::Cars::CarsContainer& Container() { return *Configs().GetContainer(); }
    Kavo::Source::Cars::PlayerCar& Player() { return *Kavo::Source::Cars::PlayerCar::Instance(); }
    Kavo::Source::Cars::EnemyCar& Enemy();
    Tessel::Databases::GameProgressionDatabase& Database();
    Tessel::Core::GameStateMachine& Machine();
    float Money() { return Database().Money.Value(); }
    void SetMoney(float value) { Database().Money.SetValue(value); }
    // The upgrade card of a parameter, found in the garage screen.
    Kavo::Source::Cars::CarUpgradeButton& Card(Kavo::Source::Cars::CarParameter parameter);
    // The first car of the catalogue after the driven one that is locked.
    Kavo::Source::Cars::CarConfig& FirstLockedCar();

private:
    void Build();

    bool withGarage_ = true;
    std::filesystem::path dir_;
    std::unique_ptr<Platform::ScopedSaveDatabase> save_;
    std::unique_ptr<Platform::Testing::TestHost> host_;
};

}  // namespace GarageTests
