/*
 * Builds a playable level from one JSON text and gives tests short ways to reach and press what is
 * in it. Build fills the two gaps in the text, creates a new engine host and runs one frame. The
 * constructor and Relaunch both go through it, the second on the save file that the first created.
 * The caches behind the singletons and references are process-wide, so they are emptied before
 * each build and again at the end. Teardown runs from the engine to the save to the directory,
 * because each one uses the next.
 */
#include "tests/progression/GarageTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <unistd.h>

#include "app/GameSetup.h"
#include "progression/CarProgression.h"
#include "platform/data/Data.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "progression/CarUpgradePreset.h"
#include "runtime/Refs.h"
#include "runtime/ZellCacheCore.h"

namespace GarageTests {

using namespace Kavo::Source::Cars;

namespace {
// The two %s gaps are filled by Build: the first with the garage part, the second with the
// trailing object. The ids connect fields to components elsewhere in the text, for example
// startButton and prompt, so renaming an id means changing the fields that name it.
const char* kLevel = R"({"objects": [
  {"name": "Systems", "components": [
    {"type": "ZellCacheEntry"}, {"type": "GameStartup"},
    {"type": "GameStateMachine", "fields": {"_startState": "Awaiting"}}, {"type": "GameStateEvents"},
    {"type": "GameProgressionDatabase"},
    {"type": "CarLeagues", "fields": {"all": ["Leagues/Rookie", "Leagues/Pro"]}}]},
  %s,
  {"name": "PlayerLane", "components": [
    {"type": "SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, 500], [0, 0, 1000]]}},
    {"type": "PlayerCarSplineComputer"}]},
  {"name": "EnemyLane", "position": [4, 0, 0], "components": [
    {"type": "SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, 500], [0, 0, 1000]]}},
    {"type": "EnemyCarSplineComputer"}]},
  {"template": "Race/PlayerCar", "id": "player"},
  {"template": "Race/EnemyCar", "id": "enemy"},
  {"name": "Finish", "position": [0, 0, 900], "components": [{"type": "CarFinishTag"}]},
  {"template": "Level/Cameras"},
  {"name": "Messages", "components": [
    {"type": "Canvas"}, {"type": "RectTransform", "id": "messages"}, {"type": "UiMessagesRoot", "fields": {"root": "messages"}}]},
  {"name": "StartCanvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "StartScreen", "id": "startScreen", "components": [
      {"type": "RectTransform"},
      {"type": "DisableTapToPlayOnGarageOpened",
       "fields": {"textRoot": "startScreen", "startButton": "startButton", "promptLabel": "prompt"}}], "children": [
      {"name": "StartButton", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 100]}}, {"type": "Image"},
        {"type": "Button", "id": "startButton"}, {"type": "PushRunningStateOnTap"}], "children": [
        {"name": "Prompt", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "prompt", "fields": {"text": "TAP"}}]}]}]}]},
  %s
]})";

// The process id keeps test processes running in parallel apart, and the counter keeps levels
// within one process apart. A directory left over from an earlier process with the same id is
// emptied first, so a level starts with no saved keys.
std::filesystem::path FreshDirectory() {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::path(::testing::TempDir()) /
               ("garage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

GarageLevel::GarageLevel(bool withGarage) : withGarage_(withGarage), dir_(FreshDirectory()) {
    // The scene text names its components by type name, so the types are registered before Build
    // reads it.
    App::RegisterGameTypes();
    save_ = std::make_unique<Platform::ScopedSaveDatabase>(dir_);
    Build();
}

GarageLevel::~GarageLevel() {
    // The engine quits while the save is still open, and the save closes before its directory is
    // deleted.
    if (host_) host_->GetEngine().Quit();
    host_.reset();
    Kavo::Global::Cache::ZellCacheCore::Reset();
    ::Source::Code::References::Refs::Reset();
    save_.reset();
    std::filesystem::remove_all(dir_);
}

void GarageLevel::Build() {
    // Relaunch comes here without running the destructor, so references to the previous scene are
    // dropped here too.
    Kavo::Global::Cache::ZellCacheCore::Reset();
    ::Source::Code::References::Refs::Reset();
    host_ = std::make_unique<Platform::Testing::TestHost>();
    Platform::Engine& engine = host_->GetEngine();
    engine.AddSystem<Platform::TweenManager>();
    engine.AddSystem<Platform::PhysicsWorld>();
    engine.AddSystem<Platform::UiSystem>();
    // The level's garage template (catalogue, opponent installer, stand and screen), or only the
    // catalogue and one upgrade card.
    std::string text(kLevel);
    const char* garage = withGarage_ ? R"({"template": "Level/Garage"})"
                                     : R"({"name": "Garage", "components": [
                                            {"type": "PlayerCarConfigs", "fields": {"configsContainer": "CarsContainer"}}]})";
    const char* last = withGarage_ ? R"({"name": "Nothing"})"
                                   : R"({"name": "Upgrades", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
                                        "children": [{"template": "Garage/UpgradeCard", "overrides": {
                                          ".": {"CarUpgradeButton": {"upgradePreset": "Upgrades/MaxSpeed"}}}}]})";
    // Each search finds the first gap still open. The inserted garage text holds no %s of its own,
    // so the second search lands on the second gap.
    text.replace(text.find("%s"), 2, garage);
    text.replace(text.find("%s"), 2, last);
    Platform::Data::BuildSceneFromText(text, "scenes/GarageTestLevel.json");
    host_->Step();
}

// The save reopens between the old engine's end and the new build, so the new scene sees what was
// stored and nothing kept in memory. Components fetched before this call belong to the old scene
// and must be fetched again.
void GarageLevel::Relaunch() {
    host_->GetEngine().Quit();
    host_.reset();
    save_->Reopen();
    Build();
}

// A failed assertion leaves this helper but not the calling test, which continues without the tap.
// The hidden check names the object's path, so a tap on a closed screen is told apart from a
// button that ignored it.
void GarageLevel::Tap(const Platform::Component* element) {
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->GetSceneObject()->ActiveInHierarchy()) << element->GetSceneObject()->Path() << " is hidden";
    auto* rect = element->GetComponent<Platform::RectTransform>();
    ASSERT_NE(rect, nullptr);
    host_->Tap(rect->ScreenRect().Center());
    host_->Step();
}

EnemyCar& GarageLevel::Enemy() { return *Platform::FindObjectOfType<EnemyCar>(); }

Tessel::Databases::GameProgressionDatabase& GarageLevel::Database() {
    return *::Source::Code::References::Refs::GetNotNull<Tessel::Databases::GameProgressionDatabase>();
}

Tessel::Core::GameStateMachine& GarageLevel::Machine() { return *Platform::FindObjectOfType<Tessel::Core::GameStateMachine>(); }

CarUpgradeButton& GarageLevel::Card(CarParameter parameter) {
    std::vector<CarUpgradeButton*> cards;
    Platform::FindObjectsOfType(cards, true);
    for (CarUpgradeButton* card : cards)
        if (card->upgradePreset && card->upgradePreset->parameter == parameter) return *card;
    // The failure is recorded without leaving the function, because a reference has to be
    // returned; the first card stands in.
    ADD_FAILURE() << "no upgrade card for parameter " << static_cast<int>(parameter);
    return *cards.front();
}

CarConfig& GarageLevel::FirstLockedCar() {
    CarsContainer& cars = Container();
    // The search starts after the driven car and stops at a locked one, which is its sole exit, so
    // the catalogue must still hold a locked car.
    CarConfig* car = cars.GetNextConfig(*Player().Config());
    while (CarProgression::IsCarUnlocked(*car)) car = cars.GetNextConfig(*car);
    return *car;
}

}  // namespace GarageTests
