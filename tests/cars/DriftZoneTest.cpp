// Drift zones on a scene with the race cars: what an entry does to the gear, the revolutions, the
// speed and the model's heading, the swing's duration, where the random share comes from, the
// level's zone template crossed at top speed, and the markings that announce it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cars/Car.h"
#include "cars/CarDriftTrigger.h"
#include "cars/CarEngine.h"
#include "cars/CarMovement.h"
#include "cars/CarSelectableView.h"
#include "cars/CarTransmission.h"
#include "cars/CarViewModel.h"
#include "cars/DriftZoneMarkings.h"
#include "cars/RaceTypes.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/spline/Spline.h"
#include "platform/tween/Tween.h"
#include "tests/cars/CarTestSupport.h"

namespace {

using namespace Kavo::Source::Cars;
using Tessel::Utilities::DMath;
using Tessel::Utilities::RandomStream;

void RegisterDriftTestTypes() {
    CarTests::RegisterTypes();
    auto& reg = Platform::TypeRegistry::Global();
    Platform::RegisterRenderTypes(reg);
    RegisterRaceTypes(reg);
}

// The car tests' cars, the player's showing its model, with the player's catalogue; `extra` adds objects.
std::string DriftLevel(const std::string& extra) {
    return "{\"objects\": [" + CarTests::SceneServices() + R"(,
  {"name": "Garage", "components": [{"type": "PlayerCarConfigs", "fields": {"configsContainer": "CarsContainer"}}]},
  {"template": "PlayerCar", "components": [{"type": "CarSelectableView"}]},
  {"template": "EnemyCar"})" +
           extra + "]}";
}

// A zone far from the cars, entered by calling its trigger with the car's collider.
std::string ZoneAt(float z, const std::string& fields) {
    return R"(,
  {"name": "Zone", "position": [0, 0, )" +
           std::to_string(z) + R"(], "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1, 10], "size": [12, 3, 20]}},
    {"type": "CarDriftTrigger", "fields": {)" +
           fields + "}}]}";
}

struct DriftRace {
    explicit DriftRace(const std::string& zoneFields, float zoneZ = 900)
        : race(DriftLevel(ZoneAt(zoneZ, zoneFields))) {
        race.StartRace();
        race.Step(3);
    }
    CarDriftTrigger& Zone() { return *Platform::FindObjectOfType<CarDriftTrigger>(); }
    PlayerCar& Car() { return *race.Player(); }
    Platform::SceneObject* Model() { return Car().GetModule<CarSelectableView>()->CurrentModel(); }
    float Yaw() {
        float y = Model()->GetTransform().LocalEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }
    // Puts the car in `gear` at `rpm` and `speed`, as the engine would have it between two frames.
    void Prepare(int gear, float rpm, float speed) {
        race.Transmission().SetCurrentGear(gear);
        race.Engine().SetCurrentRevolutions(rpm);
        race.Movement().SetSpeed(speed);
    }
    void Enter() { Zone().OnTriggerEnter(*Car().GetComponent<Platform::Collider>()); }

    CarTests::ScopedGameplaySettings settings;
    CarTests::Race race;
};

// What the stream draws next, without drawing from it.
float NextShare(const RandomStream& stream) {
    RandomStream copy = stream;
    DMath::StreamScope scope(copy);
    return DMath::Random(CarDriftTrigger::kMinRpmShare, CarDriftTrigger::kMaxRpmShare);
}

class DriftZone : public ::testing::Test {
protected:
    void SetUp() override { RegisterDriftTestTypes(); }
};

struct EntryCase {
    const char* name;
    std::string fields;
    int gear;
    float speed;
    int gearAfter;
    bool cut;
    float swing;  // the largest yaw the model reaches, signed; 0 for none
};

TEST_F(DriftZone, AnEntryCostsAGearAndRevolutionsAndSwingsOnlyAboveGearOne) {
    const EntryCase cases[] = {
        {"below the minimum drift speed", "", 4, 7.9f, 4, false, 0},
        {"a zone switched off", R"("driftSide": "None")", 4, 48, 4, false, 0},
        {"gear 2 drops to 1: cut, no swing", "", 2, 24, 1, true, 0},
        {"gear 1 stays: cut, no swing", "", 1, 12, 1, true, 0},
        {"gear 4 drops to 3 and swings right", "", 4, 48, 3, true, 45},
        {"swings left by its angle", R"("driftSide": "Left", "driftAngle": 30)", 4, 48, 3, true, -30},
        {"keeps the gear", R"("switchGearDown": false)", 4, 48, 4, true, 45},
        {"keeps the revolutions", R"("slowDownRpm": false)", 4, 48, 3, false, 45},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        DriftRace d(c.fields);
        const float rpm = 6000;
        d.Prepare(c.gear, rpm, c.speed);
        const float share = NextShare(d.Car().Randomness());
        d.Enter();
        EXPECT_EQ(d.race.Transmission().CurrentGear(), c.gearAfter);

        float lowest = rpm, widest = 0;
        for (int frame = 0; frame < 120; ++frame) {
            d.race.Step();
            lowest = std::min(lowest, d.race.Engine().CurrentRevolutions());
            if (std::fabs(d.Yaw()) > std::fabs(widest)) widest = d.Yaw();
        }
        if (c.cut) {
            EXPECT_NEAR(lowest, share * rpm, 1.0f) << "cut to the share of the car's next draw";
        } else {
            EXPECT_GE(lowest, rpm);
        }
        EXPECT_NEAR(widest, c.swing, 0.5f);
        EXPECT_NEAR(d.Yaw(), 0.0f, 0.01f) << "back straight after the swing";
        // An entry that did nothing took no number from the car's stream.
        if (!c.cut) {
            EXPECT_EQ(NextShare(d.Car().Randomness()), share);
        }
    }
}

TEST_F(DriftZone, TheShareComesFromTheEnteringCarsStreamAndLeavesTheEnginesGeneratorAlone) {
    DriftRace d("");
    d.Prepare(4, 8000, 48);
    RandomStream copy = d.Car().Randomness();
    const Platform::Random::State before = Platform::Random::GetState();
    d.Enter();
    const Platform::Random::State after = Platform::Random::GetState();
    EXPECT_TRUE(before.x == after.x && before.y == after.y && before.z == after.z && before.w == after.w)
        << "the engine's generator drew nothing";
    float first = 0, second = 0;
    {
        DMath::StreamScope scope(copy);
        first = DMath::Random(CarDriftTrigger::kMinRpmShare, CarDriftTrigger::kMaxRpmShare);
        second = DMath::Random(CarDriftTrigger::kMinRpmShare, CarDriftTrigger::kMaxRpmShare);
    }
    EXPECT_EQ(NextShare(d.Car().Randomness()), second) << "the entry took exactly one number of the car's stream";
    float lowest = 8000;
    for (int frame = 0; frame < 40; ++frame) {
        d.race.Step();
        lowest = std::min(lowest, d.race.Engine().CurrentRevolutions());
    }
    EXPECT_NEAR(lowest, first * 8000, 1.0f);
}

TEST_F(DriftZone, TheSwingLastsLongerTheSlowerTheCar) {
    struct Case {
        float speed, driftTime, seconds;
    };
    const Case cases[] = {{10, 1, 1.0f}, {16, 1, 0.625f}, {20, 1, 0.5f}, {20, 2, 0.25f}};
    const float frame = CarTests::Race::FrameTime();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        DriftRace d(R"("slowDownRpm": false, "driftTime": )" + std::to_string(c.driftTime));
        d.Prepare(4, 6000, c.speed);
        d.Enter();
        EXPECT_FLOAT_EQ(d.Zone().EffectedDriftTime(), c.seconds);
        // The model turns until the swing's time is over, then is straight again regularAngleTime later.
        float peak = 0, peakAt = 0, straightAt = 0;
        for (int i = 1; i * frame < c.seconds + 0.6f; ++i) {
            d.race.Step();
            const float yaw = d.Yaw();
            if (yaw > peak) peak = yaw, peakAt = i * frame;
            if (peak > 0 && straightAt == 0 && std::fabs(yaw) < 0.01f) straightAt = i * frame;
        }
        EXPECT_NEAR(peak, 45.0f, 0.5f);
        EXPECT_NEAR(peakAt, c.seconds, 1.5f * frame);
        EXPECT_NEAR(straightAt, c.seconds + 0.4f, 1.5f * frame);
    }
}

TEST_F(DriftZone, TheSwingTimeReadsTheSpeedOnceTheEaseHasTakenItsFirstStep) {
    DriftRace d("");
    d.Prepare(4, 6000, 48);
    d.Enter();
    const float speed = d.Car().CurrentSpeed();
    EXPECT_LT(speed, 48.0f) << "the ease toward the lower band has begun";
    EXPECT_FLOAT_EQ(d.Zone().EffectedDriftTime(), 10.0f / speed);
}

TEST_F(DriftZone, ALaterSwingTakesOverTheModelAndEveryReturnEndsStraight) {
    DriftRace d(R"("slowDownRpm": false, "switchGearDown": false)");
    d.Prepare(4, 6000, 20);
    d.Enter();
    d.race.StepSeconds(0.25f);
    const float midway = d.Yaw();
    EXPECT_GT(midway, 20.0f);
    d.Zone().driftSide = DriftSide::Left;
    d.Prepare(4, 6000, 20);
    d.Enter();
    d.race.StepSeconds(0.2f);
    EXPECT_LT(d.Yaw(), midway - 20.0f) << "the later swing turns the model the other way at once";
    // The first swing's return comes at its own time, the second's later; both end straight.
    d.race.StepSeconds(1.0f);
    EXPECT_NEAR(d.Yaw(), 0.0f, 0.01f);
}

// Smoke rises where the rear tyres meet the road, stays behind as the car drives on, and goes back
// to the pool once the swing is over; gear 1 (no swing) makes none.
TEST_F(DriftZone, SmokeRisesAtEachRearWheelUntilTheSwingIsOver) {
    auto isSmoke = [](Platform::ParticleSystem* system) {
        Platform::Transform* root = system->GetSceneObject()->GetTransform().Parent();
        return root && root->GetSceneObject()->Name().find("DriftSmoke") != std::string::npos;
    };
    auto puffs = [&] {
        int shown = 0;
        for (auto* system : Platform::FindObjectsOfType<Platform::ParticleSystem>()) shown += isSmoke(system);
        return shown;
    };
    {
        DriftRace d(R"("smokeTemplate": "Feedback/DriftSmoke")");
        d.Prepare(1, 6000, 12);
        d.Enter();
        d.race.Step(2);
        EXPECT_EQ(puffs(), 0) << "no swing, no smoke";
    }
    DriftRace d(R"("smokeTemplate": "Feedback/DriftSmoke")");
    d.Prepare(4, 6000, 48);
    d.Enter();
    d.race.Step(2);
    ASSERT_EQ(puffs(), 2) << "one at each rear wheel";
    auto* viewModel = d.Model()->GetComponent<CarViewModel>();
    ASSERT_NE(viewModel, nullptr);
    std::vector<CarWheel*> rear;
    viewModel->WheelsOf(CarWheelType::Rear, rear);
    for (auto* system : Platform::FindObjectsOfType<Platform::ParticleSystem>()) {
        if (!isSmoke(system)) continue;
        const Platform::Vector3 at = system->GetSceneObject()->GetTransform().Parent()->Position();
        float nearest = 1e9f;
        for (CarWheel* wheel : rear) {
            const Platform::Vector3 w = wheel->GetSceneObject()->GetTransform().Position();
            nearest = std::min(nearest, std::hypot(at.x - w.x, at.z - w.z));
        }
        EXPECT_LT(nearest, 6.0f) << "beside a rear wheel (the car has moved on a step or two)";
        EXPECT_NEAR(at.y, d.Model()->GetTransform().Position().y, 0.01f) << "on the road";
    }
    d.race.StepSeconds(d.Zone().EffectedDriftTime() + d.Zone().regularAngleTime + CarDriftTrigger::kSmokeTail + 0.1f);
    EXPECT_EQ(puffs(), 0) << "given back to the pool";
}

TEST_F(DriftZone, ABodyWithoutACarIsIgnored) {
    DriftRace d("", 900);
    Platform::SceneObject* crate = Platform::SceneObject::Create("Crate");
    auto* box = crate->AddComponent<Platform::BoxCollider>();
    d.Prepare(4, 6000, 48);
    d.Zone().OnTriggerEnter(*box);
    EXPECT_EQ(d.race.Transmission().CurrentGear(), 4);
    EXPECT_EQ(d.Zone().EffectedDriftTime(), 0.0f);
}

// The level's zone template, placed ahead of the car, crossed by the car driving at top speed
// through the physics: the trigger is deep enough that no step jumps over it.
TEST_F(DriftZone, TheLevelsZoneCatchesACarAtTopSpeedAndAnnouncesItselfOnTheApproach) {
    CarTests::ScopedGameplaySettings settings;
    CarTests::Race race(DriftLevel(R"(,
  {"template": "Level/DriftZone", "position": [0, 0, 160], "overrides": {".": {"CarDriftTrigger": {"driftSide": "Left"}}}})"));
    race.StartRace();
    race.Step(2);
    PlayerCar& car = *race.Player();
    const int top = race.Transmission().MaxGearCount;
    ASSERT_GE(top, 3);
    race.Transmission().SetCurrentGear(top);
    race.Engine().SetCurrentRevolutions(static_cast<float>(race.Engine().MaxRevolutions));
    car.GetComponent<Platform::SplineFollower>()->SetDistance(132);
    race.Step(3);
    ASSERT_GT(car.CurrentSpeed(), 0.8f * race.Movement().MaxSpeed) << "at the top of the last gear";
    // Deep enough for the fastest any car goes: the best car fully upgraded.
    const float metresPerStep = settings.Get().carMaxValues.maxSpeed * 0.02f;
    auto* zone = Platform::FindObjectOfType<CarDriftTrigger>();
    auto* box = zone->GetComponent<Platform::BoxCollider>();
    EXPECT_GT(box->size.z, 2 * metresPerStep);
    int lowestGear = top;
    for (int frame = 0; frame < 60; ++frame) {
        race.Step();
        lowestGear = std::min(lowestGear, race.Transmission().CurrentGear());
    }
    EXPECT_EQ(lowestGear, top - 1) << "the car passed the zone without dropping a gear";
    EXPECT_EQ(zone->driftSide, DriftSide::Left);

    // Signs and lane chevrons well ahead of the zone, bars where it begins.
    auto* marks = zone->GetComponent<DriftZoneMarkings>();
    ASSERT_NE(marks, nullptr);
    EXPECT_GT(marks->BuiltObjects(), 20);
    Platform::SceneObject* markings = zone->GetSceneObject()->GetTransform().Find("Markings")->GetSceneObject();
    float farthest = 0;
    int signs = 0;
    for (Platform::Transform* group : markings->GetTransform().Children())
        for (Platform::Transform* piece : group->Children()) {
            farthest = std::max(farthest, -piece->LocalPosition().z);
            if (piece->GetSceneObject()->Name() == "Sign") ++signs;
        }
    EXPECT_EQ(signs, 2);
    // A second or more ahead of a car at the top of gear 3.
    const float gearThreeTop = race.Movement().MaxSpeed / static_cast<float>(top) * 3.0f;
    EXPECT_GE(farthest, gearThreeTop) << "announced at least a second before the zone";
}

TEST_F(DriftZone, AZoneSwitchedOffBuildsNoMarkings) {
    CarTests::Race race(DriftLevel(R"(,
  {"template": "Level/DriftZone", "position": [0, 0, 400], "overrides": {".": {"CarDriftTrigger": {"driftSide": "None"}}}})"));
    auto* marks = Platform::FindObjectOfType<DriftZoneMarkings>();
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->BuiltObjects(), 0);
}

}  // namespace
