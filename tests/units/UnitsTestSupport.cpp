/*
 * Gives a unit test its own world: registered component types, a temporary data directory, and an
 * engine host with tweens, physics and a cache entry object. SetUp and TearDown reset the same
 * shared state, namely the pool, the cache core, the unit counter and the data directory, so
 * nothing carries over between tests. The helpers write JSON below that directory. Fighter returns
 * template text for a test to pass on, and writes the config record that text refers to as it
 * goes.
 */
#include "tests/units/UnitsTestSupport.h"

#include <fstream>

#include "kit/pools/PoolTypes.h"
#include "kit/pools/ZellPool.h"
#include "kit/utilities/UtilitiesTypes.h"
#include "platform/animation/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/ZellCacheCore.h"
#include "units/UnitSpawning.h"
#include "units/UnitTypes.h"

namespace UnitsTesting {

void UnitsFixture::SetUp() {
    Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
    Platform::RegisterPhysicsTypes(reg);
    Platform::RegisterTweenTypes(reg);
    Platform::RegisterRenderTypes(reg);
    Platform::RegisterAudioTypes(reg);
    Platform::RegisterNavigationTypes(reg);
    Platform::RegisterAnimatorTypes(reg);
    Kavo::Global::RegisterRuntimeTypes(reg);
    Tessel::Utilities::RegisterUtilitiesTypes(reg);
    Kavo::Global::Pool::RegisterPoolTypes(reg);
    Development::Global::Code::Units::RegisterUnitTypes(reg);

    // Kept so that TearDown can point the process back at the directory it used before.
    savedDir_ = Platform::Data::Directory();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name make the folder, so a test Dies in suite Melee gets dr-units-Melee-Dies
    // and tests of other names never share its files.
    dir_ = std::filesystem::temp_directory_path() / (std::string("dr-units-") + info->test_suite_name() + "-" + info->name());
    // A run that ended before TearDown may have left old templates here.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "resources");
    Platform::Data::SetDirectory(dir_.string());
    Kavo::Global::Pool::ZellPool::Reset();
    Kavo::Global::Cache::ZellCacheCore::Reset();
    Development::Global::Code::Units::N1::Main::UnitCounter::ResetList();

    host_ = std::make_unique<Platform::Testing::TestHost>();
    host_->GetEngine().AddSystem<Platform::TweenManager>();
    host_->GetEngine().AddSystem<Platform::PhysicsWorld>();
    host_->CreateObject("dispatcher")->AddComponent<Kavo::Global::Cache::ZellCacheEntry>();

    // The two records that Fighter's movement component names as its state and its target.
    WriteRecord("Units/Melee", R"({"type": "UnitMeleeMovement", "fields": {"attackDistance": 2}})");
    WriteRecord("Units/ChasePlayer", R"({"type": "PlayerTarget"})");
}

void UnitsFixture::TearDown() {
    // The host goes first, so its objects are destroyed while the pool, the cache and the data
    // directory are still the ones they ran with. The files go last, once the data directory no
    // longer points at them.
    host_.reset();
    Kavo::Global::Pool::ZellPool::Reset();
    Kavo::Global::Cache::ZellCacheCore::Reset();
    Development::Global::Code::Units::N1::Main::UnitCounter::ResetList();
    Platform::Data::SetDirectory(savedDir_);
    std::filesystem::remove_all(dir_);
}

void UnitsFixture::WriteTemplate(const std::string& name, const std::string& json) {
    std::filesystem::path file = dir_ / "templates" / (name + ".json");
    // The name may hold slashes, and a file stream does not create folders, so the parents are
    // made first.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk on
    // return. A file of the same name is replaced.
    std::ofstream(file) << json;
}

void UnitsFixture::WriteRecord(const std::string& name, const std::string& json) {
    std::filesystem::path file = dir_ / "resources" / (name + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << json;
}

void UnitsFixture::BakeFloor() {
    Platform::SceneObject* floor = host_->CreateObject("floor");
    // The box is 1 high, so a centre at -0.5 puts its top at -0.5 + 0.5 = 0.
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<Platform::BoxCollider>()->size = {40, 1, 40};
    auto* surface = host_->CreateObject("surface")->AddComponent<Platform::NavMeshSurface>();
    // Same radius as the NavMeshAgent in Fighter's template; change both together.
    surface->agentRadius = 0.4f;
    surface->layerMask = 1;  // the floor's layer only
    // A failed assertion leaves this function but not the test that called it.
    ASSERT_TRUE(surface->BuildNavMesh());
}

std::string UnitsFixture::Fighter(int layer, int targetLayer, int health, int damage, const std::string& extra) {
    // Layer, health and damage are in the name, so fighters that differ in them keep separate
    // records: layer 8, health 100, damage 10 gives Units/Config8_100_10.
    const std::string config = "Units/Config" + std::to_string(layer) + "_" + std::to_string(health) + "_" + std::to_string(damage);
    WriteRecord(config, R"({"type": "UnitConfig", "fields": {"unitName": "fighter", "health": )" + std::to_string(health) +
                            R"(, "damage": )" + std::to_string(damage) + R"(, "speed": 4}})");
    // "layer" is an index, while the search layer is a bit mask: targetLayer 9 is written as 1 <<
    // 9 = 512. `extra` lands between the attack component and the comma before the installer, so
    // an empty string still leaves a valid list.
    return R"({"name": "Fighter", "layer": )" + std::to_string(layer) + R"(,
      "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "BoxCollider", "fields": {"size": [0.8, 2, 0.8], "center": [0, 1, 0]}},
        {"type": "NavMeshAgent", "fields": {"radius": 0.4, "acceleration": 40}},
        {"type": "EnemyUnit", "fields": {"unitConfig": ")" + config + R"("}},
        {"type": "UnitHealth"}, {"type": "UnitDamageable"}, {"type": "UnitDefaultDeath"},
        {"type": "UnitDefaultRespawn", "fields": {"particleEffectDuration": 0.5}},
        {"type": "UnitMovableNavMeshAgentAttached", "fields": {"unitMovableTarget": "Units/ChasePlayer",
                                                               "unitMovableState": "Units/Melee"}},
        {"type": "UnitMeleeProjectileAttack", "fields": {"attackType": "Melee", "unitAttackSettings": {
           "overlap": {"searchLayer": {"value": )" + std::to_string(1 << targetLayer) + R"(},
                       "boxSize": [4.5, 2, 4.5], "positionOffset": [0, 1, 0]}}}})" + extra + R"(,
        {"type": "ZellCacheInstallMachine"}]})";
}

}  // namespace UnitsTesting
