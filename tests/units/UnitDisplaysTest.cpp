// What shows a unit's state: its health number, floating hit numbers that come back to their pool
// ready for reuse, and the blip when it spawns.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/pools/ZellPool.h"
#include "kit/widgets/WidgetTypes.h"
#include "platform/audio/Audio.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/WorldText.h"
#include "tests/units/UnitsTestSupport.h"
#include "units/UnitHealth.h"
#include "units/UnitSpawning.h"

namespace {
using namespace Development::Global::Code::Units::N1::Main;
using namespace Platform;
using Kavo::Global::Pool::ZellPool;
using UnitsTesting::UnitsFixture;

// Spawns one unit through the factory and reads its label, hit numbers and audio source after
// damage and time steps. SetUp writes the config and both templates, puts the sound clip on disk,
// then spawns the unit and finds its label, so a test starts with a unit at 10 health whose spawn
// sound has just begun. Hit numbers do not hang under the unit: they are looked up under the pool
// parent of the "Number" template, where one instance can be followed from hit to reuse.
class UnitDisplays : public UnitsFixture {
protected:
    void SetUp() override {
        UnitsFixture::SetUp();
        Tessel::UI::RegisterKitWidgetTypes(TypeRegistry::Global());
        std::filesystem::create_directories(dir_ / "audio");
        // The copy gives the clip the name "blip" that spawnSound asks for. copy_file throws if
        // the target exists, so dir_ must not already hold one.
        std::filesystem::copy_file(std::filesystem::path(savedDir_) / "audio" / "test_half_second.wav", dir_ / "audio" / "blip.wav");
        audio = Host().GetEngine().AddSystem<AudioSystem>(dir_.string());
        WriteRecord("Units/Ten", R"({"type": "UnitConfig", "fields": {"health": 10}})");
        WriteTemplate("Number", R"({"components": [{"type": "WorldText", "fields": {"color": "#FFD24A"}},
                                                  {"type": "UiValueContainerTMPro"}, {"type": "HitMessage"}]})");
        WriteTemplate("Shown", R"({"components": [
            {"type": "EnemyUnit", "fields": {"unitConfig": "Units/Ten"}},
            {"type": "UnitHealth"}, {"type": "UnitDamageable"}, {"type": "UnitDeathEmpty"}, {"type": "UnitRespawn"},
            {"type": "AudioSource"}, {"type": "UnitAudio"}, {"type": "UnitSpawnSound", "fields": {"spawnSound": "blip"}},
            {"type": "UnitHitMessages", "fields": {"hitMessageTemplate": "Number"}},
            {"type": "ZellCacheInstallMachine"}],
          "children": [{"name": "Label", "components": [
            {"type": "WorldText"}, {"type": "UiValueContainerTMPro"}, {"type": "UnitHealthDisplay"}]}]})");
        // The config, the "Number" template and the clip must exist before this call, because
        // spawning already plays the sound.
        unit = factory.SpawnUnit("Shown", {2, 0, 3}, ZellPool::ZeroRotation(), nullptr);
        label = unit->GetTransform()->Find("Label")->GetSceneObject()->GetComponent<WorldText>();
    }
    // Gives the first instance under the pool parent, active or not, or null before a hit has made
    // one.
    WorldText* Number() {
        SceneObject* pool = ZellPool::GetPoolParent("Number");
        if (!pool || pool->GetTransform().ChildCount() == 0) return nullptr;
        return pool->GetTransform().GetChild(0)->GetSceneObject()->GetComponent<WorldText>();
    }
    AudioSystem* audio = nullptr;
    Factory::UnitSpawnFactory factory;
    Unit* unit = nullptr;
    WorldText* label = nullptr;
};

TEST_F(UnitDisplays, TheHealthNumberFollowsEveryChange) {
    EXPECT_EQ(label->text, "10");
    unit->GetModule<UnitDamageable>()->ApplyDamage(3);
    EXPECT_EQ(label->text, "7");
    // Puts the health back to the configured 10, and the label follows a rise as it does a fall.
    unit->GetModule<UnitHealth>()->UpdateHealth();
    EXPECT_EQ(label->text, "10");
    label->GetSceneObject()->SetActive(false);  // switched off: no longer written
    unit->GetModule<UnitDamageable>()->ApplyDamage(4);
    EXPECT_EQ(label->text, "10");
}

TEST_F(UnitDisplays, AHitFloatsItsNumberAndThePooledNumberComesBackClean) {
    unit->GetModule<UnitDamageable>()->ApplyDamage(3);
    WorldText* number = Number();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text, "3");
    const Vector3 start = number->GetTransform()->Position();
    EXPECT_NEAR(start.y, 2, 0.6f);  // 1 above the unit, then the 1 of positionOffset, give or take its scatter
    // Both points share start.y, so only the sideways scatter around the unit's x and z is
    // measured.
    EXPECT_LT(Vec::Distance({2, start.y, 3}, start), 0.4f);
    StepSeconds(0.32f);
    EXPECT_NEAR(number->GetTransform()->Position().y, start.y + 0.3f, 0.02f);
    // At 0.57 s the number is already shrinking and fading, which is what the return to the pool
    // has to undo.
    StepSeconds(0.25f);
    EXPECT_LT(number->GetTransform()->LocalScale().x, 1);
    EXPECT_LT(number->color.a, 1);
    StepSeconds(0.7f);  // 1.2 s after the hit: back in the pool, full size and opaque
    EXPECT_FALSE(number->GetSceneObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(number->GetTransform()->LocalScale().x, 1);
    EXPECT_FLOAT_EQ(number->color.a, 1);
    unit->GetModule<UnitDamageable>()->ApplyDamage(5);
    EXPECT_EQ(Number(), number);  // reused
    EXPECT_EQ(number->text, "5");
    EXPECT_TRUE(number->GetSceneObject()->ActiveSelf());
}

TEST_F(UnitDisplays, ASpawnPlaysItsSoundThroughTheUnitsAudio) {
    auto* source = unit->GetSceneObject()->GetComponent<AudioSource>();
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->Name(), "blip");
    // The clip has run out by 0.7 s and does not loop.
    StepSeconds(0.7f);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
