/*
 * Builds the level that the car tests run on and takes it down again. A level is JSON text put
 * together from fragments, and the Race constructor turns that text into live objects and runs one
 * frame. Type registration has to come first, because the text names its components by type. The
 * cache and the references are static state shared by successive races, so they are reset on both
 * sides of a level's life. The accessors search the scene on each call and keep no pointers.
 */
#include "tests/cars/CarTestSupport.h"

#include "cars/CarTypes.h"
#include "flow/FlowTypes.h"
#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/spline/Spline.h"
#include "platform/ui/UI.h"
#include "kit/animations/AnimationTypes.h"
#include "platform/tween/Tween.h"
#include "progression/ProgressionTypes.h"
#include "runtime/Refs.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/ZellCacheCore.h"

namespace CarTests {

void RegisterTypes() {
    Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    Platform::RegisterPhysicsTypes(reg);
    Platform::RegisterSplineTypes(reg);
    Platform::RegisterUiTypes(reg);
    Kavo::Global::RegisterRuntimeTypes(reg);
    Tessel::Core::RegisterFlowTypes(reg);
    Kavo::Source::Cars::RegisterCarTypes(reg);
    Kavo::Source::Cars::RegisterProgressionTypes(reg);
    // The shift message template animates itself.
    Platform::RegisterTweenTypes(reg);
    Tessel::Animations::RegisterAnimationTypes(reg);
}

std::string SceneServices(bool withMessagesRoot) {
    std::string objects = R"(
  {"name": "Systems", "components": [
    {"type": "ZellCacheEntry"}, {"type": "GameStartup"},
    {"type": "GameStateMachine", "fields": {"_startState": "Awaiting"}}, {"type": "GameStateEvents"}]},
  {"name": "PlayerLane", "components": [
    {"type": "SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, 500], [0, 0, 1000]]}},
    {"type": "PlayerCarSplineComputer"}]},
  {"name": "EnemyLane", "position": [4, 0, 0], "components": [
    {"type": "SplinePath", "fields": {"points": [[0, 0, 0], [0, 0, 500], [0, 0, 1000]]}},
    {"type": "EnemyCarSplineComputer"}]})";
    // The fragment starts with a comma because it continues the object list, and no comma follows
    // the last object, so callers add their own before appending more.
    if (withMessagesRoot)
        objects += R"(,
  {"name": "Hud", "components": [
    {"type": "Canvas"}, {"type": "RectTransform", "id": "hudRect"},
    {"type": "UiMessagesRoot", "fields": {"root": "hudRect"}}]})";
    return objects;
}

std::string DefaultLevel() {
    return "{\"objects\": [" + SceneServices() +
           R"(,
  {"template": "PlayerCar", "id": "player"},
  {"template": "EnemyCar", "id": "enemy"}]})";
}

Race::Race(const std::string& sceneJson) {
    RegisterTypes();
    Kavo::Global::Cache::ZellCacheCore::Reset();
    ::Source::Code::References::Refs::Reset();
    // The physics world joins the engine before the scene is built, so it is already there when
    // the cars are created.
    host_.GetEngine().AddSystem<Platform::PhysicsWorld>();
    Platform::Data::BuildSceneFromText(sceneJson, "scenes/CarTestLevel.json");
    host_.Step();
}

Race::~Race() {
    // Quitting comes before the resets, so whatever the scene does on shutdown still finds the
    // cache and references filled.
    host_.GetEngine().Quit();
    Kavo::Global::Cache::ZellCacheCore::Reset();
    ::Source::Code::References::Refs::Reset();
}

float Race::FrameTime() { return 1.0f / 75.0f; }

Kavo::Source::Cars::PlayerCar* Race::Player() { return Platform::FindObjectOfType<Kavo::Source::Cars::PlayerCar>(); }

Kavo::Source::Cars::EnemyCar* Race::Enemy() { return Platform::FindObjectOfType<Kavo::Source::Cars::EnemyCar>(); }

// The result is dereferenced unchecked, so a custom scene must contain a GameStateMachine, as
// SceneServices does.
Tessel::Core::GameStateMachine& Race::Machine() { return *Platform::FindObjectOfType<Tessel::Core::GameStateMachine>(); }

void Race::StartRace() { Machine().Push<Tessel::Core::RunningState>(); }

}  // namespace CarTests
