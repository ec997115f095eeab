// What makes the cars look alive, on race cars built from the game's templates: the models of every
// car, wheels that turn with the speed once the race runs, the body's shift pitch and drift roll, and
// the exhaust's regular and boosted flames.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "cars/Car.h"
#include "cars/CarAutoRun.h"
#include "cars/CarConfig.h"
#include "cars/CarEngine.h"
#include "cars/CarSelectableView.h"
#include "cars/CarTransmission.h"
#include "cars/CarViewModel.h"
#include "cars/CarVisualEffects.h"
#include "cars/RaceTypes.h"
#include "hud/cameras/HudCameraTypes.h"
#include "hud/display/HudDisplayTypes.h"
#include "kit/animations/AnimationTypes.h"
#include "kit/health/HealthTypes.h"
#include "kit/widgets/WidgetTypes.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/tween/Tween.h"
#include "platform/vcam/VirtualCamera.h"
#include "progression/CarsContainer.h"
#include "tests/cars/CarTestSupport.h"
#include "tests/cars/RaceTestTypes.h"

namespace {

using namespace Kavo::Source::Cars;
using Platform::ParticleSystem;
using Platform::Vector3;

// Adds the leagues and the player's car configurations to the usual services and takes both cars
// from the Race templates, which carry the models and effects these tests look at.
std::string VisualLevel() {
    return "{\"objects\": [" + CarTests::SceneServices() + R"(,
  {"name": "Garage", "components": [
    {"type": "CarLeagues", "fields": {"all": ["Leagues/Rookie", "Leagues/Pro"]}},
    {"type": "PlayerCarConfigs", "fields": {"configsContainer": "CarsContainer"}}]},
  {"template": "Race/PlayerCar"}, {"template": "Race/EnemyCar"}]})";
}

// Gives each test a fresh race and short ways to the parts of the player's car. The helpers
// dereference what they find, so they need a car that shows a model.
class CarVisuals : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before the race is built, because the level text names types that the Race
        // constructor doesn't register itself.
        CarTests::RegisterRaceTestTypes();
        race = std::make_unique<CarTests::Race>(VisualLevel());
    }
    // Looked up on each call, since a new configuration puts another model on the car; a reference
    // kept across SetConfig would mean the old one.
    CarViewModel& Model() { return *race->Player()->GetModule<CarSelectableView>()->CurrentViewModel(); }
    Platform::Transform& Body() { return *race->Player()->GetSceneObject()->GetTransform().Find("Body"); }
    SetEffectedExhaustOnPerfectRpm& Boost() { return *race->Player()->GetComponent<SetEffectedExhaustOnPerfectRpm>(); }
    // Euler angles of the body, each in (-180, 180].
    Vector3 BodyEuler() {
        // The engine reports angles from 0 upwards, so a pitch of -6 degrees can arrive as 354;
        // subtracting 360 makes it comparable with the signed values in the tests.
        Vector3 e = Body().LocalEulerAngles();
        for (int i = 0; i < 3; ++i)
            if (e[i] > 180) e[i] -= 360;
        return e;
    }
    // Flames that are missing or hidden are passed over, and an empty list counts as emitting, so
    // check the list's size where the flames must exist.
    static bool AllEmitting(const std::vector<Platform::Ref<ParticleSystem>>& flames) {
        for (const auto& f : flames)
            if (f && f->GetSceneObject()->ActiveInHierarchy() && !f->IsEmitting()) return false;
        return true;
    }
    // Stricter than AllEmitting about hidden flames: one that still emits while inactive fails
    // here. An empty list passes.
    static bool NoneEmitting(const std::vector<Platform::Ref<ParticleSystem>>& flames) {
        for (const auto& f : flames)
            if (f && f->IsEmitting()) return false;
        return true;
    }

    std::unique_ptr<CarTests::Race> race;
};

// Builds every configuration's model on its own, outside a car, and checks what the race relies
// on: two front and two rear wheels, an exhaust with at least one visible flame, and a boosted
// flame for each regular one.
TEST_F(CarVisuals, EveryCarModelIsTheSharedModelWithItsOwnLookFourWheelsAndAnExhaust) {
    std::vector<std::string> names;
    for (const char* n : {"Hatch", "Starter", "Rival", "Hornet", "Falcon", "Bison", "Brute", "Viper", "Comet", "Titan"})
        names.emplace_back(n);
    std::set<std::string> looks;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        CarConfig* config = Platform::Resources::Load<CarConfig>("Cars/" + name);
        ASSERT_NE(config, nullptr);
        Platform::SceneObject* model = Platform::Instantiate(config->carViewModel);
        auto* viewModel = model->GetComponent<CarViewModel>();
        ASSERT_NE(viewModel, nullptr);
        std::vector<CarWheel*> front, rear;
        viewModel->WheelsOf(CarWheelType::Front, front);
        viewModel->WheelsOf(CarWheelType::Rear, rear);
        EXPECT_EQ(front.size(), 2u);
        EXPECT_EQ(rear.size(), 2u);
        // The car faces along +z, so the rear wheels have to sit at a negative z.
        for (CarWheel* wheel : rear) EXPECT_LT(wheel->GetTransform()->LocalPosition().z, 0.0f) << "rear wheels at the back";
        ASSERT_NE(viewModel->exhaustPipe.Get(), nullptr);
        // Each flame adds 1 only if it exists and is active in the hierarchy.
        int shownFlames = 0;
        for (const auto& flame : viewModel->exhaustPipe->regularExhaust)
            shownFlames += flame && flame->GetSceneObject()->ActiveInHierarchy();
        EXPECT_GE(shownFlames, 1);
        EXPECT_EQ(viewModel->exhaustPipe->EffectedExhaust().size(), viewModel->exhaustPipe->regularExhaust.size());
        const auto* body = model->GetTransform().Find("Body")->GetSceneObject()->GetComponent<Platform::MeshRenderer>();
        const Vector3 size = model->GetTransform().Find("Body")->LocalScale();
        // The key is the body's colour plus its width and length, rounded to two decimals. Cars
        // that differ by less than that share a key, which makes the set smaller than the list of
        // names.
        looks.insert(fmt::format("{:.2f} {:.2f} {:.2f} {:.2f} {:.2f}", body->color.r, body->color.g, body->color.b, size.x, size.z));
        // Removed at once, so models don't pile up in the scene while the loop runs.
        Platform::DestroyImmediate(model);
    }
    EXPECT_EQ(looks.size(), names.size()) << "no two cars look alike";
}

TEST_F(CarVisuals, WheelsStayStillBeforeTheRaceAndAtRestThenTurnInProportionToTheSpeed) {
    // The turn between two poses, read off where it carries the wheel's up axis (precise for small turns).
    auto angleOf = [](const Platform::Quaternion& from, const Platform::Quaternion& to) {
        // The relative rotation is applied to the up axis. A turn by t about x carries (0, 1, 0)
        // to (0, cos t, sin t), so atan2 of z and y gives t back. The absolute value drops the
        // direction, and the method holds for turns of up to half a circle per frame.
        const Vector3 up = Platform::Quat::Inverse(from) * to * Vector3(0, 1, 0);
        return std::fabs(std::atan2(up.z, up.y)) * Platform::Mathf::Rad2Deg;
    };
    Platform::Transform& wheel = *Model().Wheels().front()->GetTransform();
    const Platform::Quaternion rest = wheel.LocalRotation();
    // The speed is set before the start on purpose: the wheels have a reason to turn, and only the
    // state of the race holds them back.
    race->Player()->Movement()->SetSpeed(20);
    race->Step(10);
    EXPECT_EQ(wheel.LocalRotation(), rest) << "no spin before the race starts";

    race->StartRace();
    // One frame lets the running state take effect before any turn is measured.
    race->Step();
    // Each frame the wheel rolls on at the speed: speed / radius x frame time radians about its own x axis.
    const float radius = CarWheelSpeed::WheelRadiusOf(Model());
    ASSERT_NE(Model().GetComponent<CarModelShape>(), nullptr);
    EXPECT_FLOAT_EQ(radius, Model().GetComponent<CarModelShape>()->wheelRadius) << "the shown model's own wheels";
    for (int frame = 0; frame < 20; ++frame) {
        const Platform::Quaternion before = wheel.LocalRotation();
        race->Step();
        // Read after the step and anew each frame, because the car changes speed during the loop.
        // With a radius of 0.4, a speed of 20 would give 20 / 0.4 / 75 = 0.67 rad, or about 38
        // degrees in one frame.
        const float speed = race->Player()->CurrentSpeed();
        const float expected = speed / radius * Platform::Mathf::Rad2Deg * CarTests::Race::FrameTime();
        EXPECT_NEAR(angleOf(before, wheel.LocalRotation()), expected, 0.05f) << "frame " << frame << " at " << speed;
        // A turn about the x axis keeps the up vector in the y-z plane, so an x part would mean a
        // tilted axle.
        const Vector3 axis = Platform::Quat::Inverse(before) * wheel.LocalRotation() * Vector3(0, 1, 0);
        EXPECT_NEAR(axis.x, 0.0f, 1e-3f) << "the spin is about the axle";
    }
    // Without this the loop could have compared zero turns with zero speeds and still passed.
    EXPECT_GT(race->Player()->CurrentSpeed(), 0.0f);

    // Held at exactly 0 (the engine's driver off), the wheels stop.
    race->Player()->GetComponent<CarAutoRun>()->DisableComponent();
    race->Player()->Movement()->SetSpeed(0);
    const Platform::Quaternion stopped = wheel.LocalRotation();
    race->Step(5);
    EXPECT_EQ(wheel.LocalRotation(), stopped);
}

// Raises the shift event directly, so the pitch is tested apart from revolutions, blocks and
// slow-downs. After an event the body goes to -6 degrees, then to +4, then back to level.
TEST_F(CarVisuals, AShiftPitchesTheBodyOnlyOnceTheRaceRunsAndASecondShiftRestartsThePitchFromLevel) {
    CarTransmission& transmission = *race->Player()->Transmission();
    transmission.OnGearSwitchedUp.Invoke(2);
    race->StepSeconds(0.2f);
    EXPECT_EQ(BodyEuler(), Vector3(0, 0, 0)) << "no pitch before the race";

    race->StartRace();
    race->Step();
    auto* suspension = Body().GetSceneObject()->GetComponent<Tessel::Gameplay::FakeCarSuspension>();
    ASSERT_NE(suspension, nullptr);
    transmission.OnGearSwitchedUp.Invoke(2);
    race->StepSeconds(0.2f);
    EXPECT_NEAR(BodyEuler().x, -6.0f, 0.3f) << "nose up first";
    race->StepSeconds(0.2f);  // 0.4 s: inside the delay and the swing to +4
    // Keeps its own handle to the first animation; CurrentAnim will refer to the new one after the
    // second shift.
    const Platform::Tween first = suspension->CurrentAnim();
    ASSERT_TRUE(first.IsActive());
    transmission.OnGearSwitchedUp.Invoke(3);
    EXPECT_FALSE(first.IsActive()) << "the second shift kills the first pitch";
    // No frame has passed since the event, so the body is levelled by the handler itself.
    // Otherwise the new pitch would start from whatever angle the old one had reached.
    EXPECT_EQ(BodyEuler(), Vector3(0, 0, 0)) << "and snaps the body level";
    race->StepSeconds(0.2f);
    EXPECT_NEAR(BodyEuler().x, -6.0f, 0.3f) << "before pitching again from the start";
    // This is 0.6 s after the second shift, at the nose-down peak; the 0.65 s below bring it to
    // 1.25 s, when the pitch is over.
    race->StepSeconds(0.4f);
    EXPECT_NEAR(BodyEuler().x, 4.0f, 0.5f) << "then nose down";
    race->StepSeconds(0.65f);
    EXPECT_NEAR(BodyEuler().x, 0.0f, 0.05f);
    EXPECT_FALSE(suspension->CurrentAnim().IsActive()) << "cleared once level again";
}

// Samples one roll at about 0.18, 0.48, 0.78 and 1.08 s after the key: at 8 degrees, still held
// there, swung past level to -3, and level again. The race is never started, so the roll, unlike
// the shift pitch, doesn't depend on the running state.
TEST_F(CarVisuals, TheAKeyRollsTheBodyRightHoldsThenSwingsBackPastLevel) {
    race->Host().PressKey(Platform::KeyCode::A);
    race->Step();
    race->StepSeconds(0.17f);
    EXPECT_NEAR(BodyEuler().z, 8.0f, 0.3f);
    race->StepSeconds(0.3f);
    EXPECT_NEAR(BodyEuler().z, 8.0f, 0.3f) << "held for 0.35 s";
    race->StepSeconds(0.3f);
    EXPECT_NEAR(BodyEuler().z, -3.0f, 0.3f);
    race->StepSeconds(0.3f);
    EXPECT_NEAR(BodyEuler().z, 0.0f, 0.05f);
}

// Both boosts share one timer. The test overlaps them first and then lets a perfect shift run out
// alone.
TEST_F(CarVisuals, APerfectShiftFlamesForHalfASecondAndALaterTurboForItsWholeLength) {
    CarExhaustPipe& exhaust = *Model().exhaustPipe;
    race->StartRace();
    race->Step();
    EXPECT_TRUE(AllEmitting(exhaust.regularExhaust)) << "regular flames until the first perfect shift";
    EXPECT_TRUE(NoneEmitting(exhaust.EffectedExhaust()));

    race->Player()->Transmission()->OnPerfectSwitch.Invoke();
    race->Step();
    EXPECT_TRUE(Boost().IsBoosted());
    EXPECT_TRUE(AllEmitting(exhaust.EffectedExhaust()));
    EXPECT_TRUE(NoneEmitting(exhaust.regularExhaust));
    race->StepSeconds(0.2f);
    race->Player()->Engine()->TryUseTurbo(3.0f);
    // About 0.3 s of the perfect shift's half second was left. The timer reads 3.0 and not 3.3, so
    // the times aren't added, and the boosted flames match the turbo's length.
    EXPECT_NEAR(Boost().Timer(), 3.0f, 1e-4f) << "the turbo replaces the time left";
    // Checked on both sides of the end: still boosted at 2.9 s, regular again at 3.1 s.
    race->StepSeconds(2.9f);
    EXPECT_TRUE(Boost().IsBoosted());
    race->StepSeconds(0.2f);
    EXPECT_FALSE(Boost().IsBoosted());
    EXPECT_TRUE(AllEmitting(exhaust.regularExhaust));
    EXPECT_TRUE(NoneEmitting(exhaust.EffectedExhaust()));

    // A perfect shift alone: about half a second.
    race->Player()->Transmission()->OnPerfectSwitch.Invoke();
    // The same kind of bracket around half a second: boosted at 0.45 s, finished at 0.55 s.
    race->StepSeconds(0.45f);
    EXPECT_TRUE(Boost().IsBoosted());
    race->StepSeconds(0.1f);
    EXPECT_FALSE(Boost().IsBoosted());
}

TEST_F(CarVisuals, EachRegularFlameGetsABoostedFlameAtItsPlaceAndAMissingTemplateOnlyCostsTheBoost) {
    // A model with three pipes, written here because the number of flames is the point. The fields
    // refer to the flames by the ids given further down among the children, and %s takes the name
    // of the boosted template.
    const char* model = R"({"name": "ThreePipes", "components": [
        {"type": "CarExhaustPipe", "fields": {"regularExhaust": ["a", "b", "c"], "effectedExhaustTemplate": "%s"}}],
      "children": [
        {"name": "PipeA", "position": [-0.5, 0.3, -2], "children": [{"template": "Effects/ExhaustIdle", "id": "a"}]},
        {"name": "PipeB", "position": [0, 0.3, -2.1], "children": [{"template": "Effects/ExhaustIdle", "id": "b"}]},
        {"name": "PipeC", "position": [0.5, 0.3, -2], "children": [{"template": "Effects/ExhaustIdle", "id": "c"}]}]})";
    // Has to hold the whole model with the template name filled in, because snprintf cuts off what
    // doesn't fit and the rest would no longer parse.
    char text[1024];
    std::snprintf(text, sizeof text, model, "Effects/ExhaustBoost");
    Platform::SceneObject* three = Platform::InstantiateFromText(text, "templates/ThreePipes.json");
    // Moved and turned after it is built, so the boosted flames must hang in the hierarchy beside
    // the regular ones; flames merely placed at the original world position would now be left
    // behind.
    three->GetTransform().SetPositionAndRotation({3, 0, 7}, Platform::Quat::Euler({0, 90, 0}));
    CarExhaustPipe& pipe = *three->GetComponent<CarExhaustPipe>();
    ASSERT_EQ(pipe.EffectedExhaust().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        Platform::Transform* regular = pipe.regularExhaust[i]->GetTransform();
        Platform::Transform* boosted = pipe.EffectedExhaust()[i]->GetTransform();
        // The same parent makes a boosted flame follow its pipe; the two checks below compare
        // world position and rotation.
        EXPECT_EQ(boosted->Parent(), regular->Parent());
        EXPECT_LT(Platform::Vec::Distance(boosted->Position(), regular->Position()), 1e-4f);
        EXPECT_LT(Platform::Quat::Angle(boosted->Rotation(), regular->Rotation()), 0.05f);
    }
    pipe.SetEffected();
    EXPECT_TRUE(AllEmitting(pipe.EffectedExhaust()));
    EXPECT_TRUE(NoneEmitting(pipe.regularExhaust));
    // Turns off both sets, so neither the boosted flames just lit nor the regular ones may emit
    // afterwards.
    pipe.DisableAll();
    EXPECT_TRUE(NoneEmitting(pipe.EffectedExhaust()));
    EXPECT_TRUE(NoneEmitting(pipe.regularExhaust));

    // The same model with a template that doesn't exist: the pipe is still built, logs the problem
    // and has no boosted flames.
    std::snprintf(text, sizeof text, model, "Effects/NoSuchFlame");
    Platform::SceneObject* broken = Platform::InstantiateFromText(text, "templates/ThreePipes.json");
    EXPECT_TRUE(race->Logs().Contains("no boosted flames"));
    CarExhaustPipe& plain = *broken->GetComponent<CarExhaustPipe>();
    EXPECT_TRUE(plain.EffectedExhaust().empty());
    // Boosting with an empty list must pass without harm, and going back to regular has to light
    // the regular flames again.
    plain.SetEffected();
    plain.SetRegular();
    EXPECT_TRUE(AllEmitting(plain.regularExhaust));
}

TEST_F(CarVisuals, ANewConfigurationShowsItsModelOnTheBodyWithTheRegularExhaust) {
    CarSelectableView& view = *race->Player()->GetModule<CarSelectableView>();
    // Held through a Ref and not a raw pointer, because the old model may be destroyed by the
    // change and the check below has to be able to ask.
    Platform::Ref<CarViewModel> before(view.CurrentViewModel());
    ASSERT_TRUE(before);
    race->Player()->SetConfig(Platform::Resources::Load<CarConfig>("Cars/Titan"));
    CarViewModel* after = view.CurrentViewModel();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetSceneObject()->Name(), "CarModels/Titan") << "a model of the pool is named after its template";
    EXPECT_EQ(after->GetTransform()->Parent(), &Body());
    // Either outcome is accepted: the old model destroyed, or kept but inactive.
    EXPECT_TRUE(!before || !before->GetSceneObject()->ActiveInHierarchy()) << "the old model is gone";
    EXPECT_TRUE(AllEmitting(after->exhaustPipe->regularExhaust));

    // A configuration whose model cannot be built leaves the car without a model, not without a race.
    CarConfig broken;
    broken.carName = "Broken";
    broken.carViewModel = "CarModels/NoSuchModel";
    race->Player()->SetConfig(&broken);
    EXPECT_EQ(view.CurrentViewModel(), nullptr);
    // The failure is reported in the log, and the view has no current model, so Model() must not
    // be used from here on.
    EXPECT_TRUE(race->Logs().Contains("shows no model"));
}

}  // namespace
