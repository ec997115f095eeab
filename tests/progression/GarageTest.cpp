// The garage on a level's start screen, built from the game's Garage template: paging through the
// cars, the locked car's price and lock, buying, the choice surviving a relaunch, the cameras and the
// start prompt.
#include <gtest/gtest.h>

#include <vector>

#include "cars/CarConfig.h"
#include "cars/CarSelectableView.h"
#include "cars/CarViewModel.h"
#include "cars/CarVisualEffects.h"
#include "hud/cameras/VirtualCameras.h"
#include "kit/ui/DButton.h"
#include "platform/engine/SceneObject.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Particles.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/ui/UI.h"
#include "platform/vcam/VirtualCamera.h"
#include "progression/CarProgression.h"
#include "progression/CarUpgradePreset.h"
#include "progression/PurchaseButton.h"
#include "runtime/Refs.h"
#include "tests/progression/GarageTestSupport.h"

namespace {

using namespace Kavo::Source::Cars;
using GarageTests::GarageLevel;
using Platform::PlayerPrefs;

// A null component counts as not shown, so the negative checks also pass for a control that is
// missing. Activity is judged through the whole hierarchy: hiding a parent hides the component,
// while disabling only the component does not.
bool Shown(const Platform::Component* c) { return c && c->GetSceneObject()->ActiveInHierarchy(); }
// The reference tests false once its object is destroyed, so this overload treats a destroyed
// object as hidden and never dereferences it.
bool Shown(const Platform::Ref<Platform::SceneObject>& o) { return o && o->ActiveInHierarchy(); }

// Nothing here opens the garage or selects a car: building the level alone must pick the default
// car, unlock it and store its name. The upgrades panel and the cars panel are alternatives, so
// exactly one of them shows at a time.
TEST(Garage, HelloWorldAFreshInstallDrivesTheDefaultCarUnlocksItAndShowsTheStartScreen) {
    GarageLevel level;
    EXPECT_EQ(level.Logs().Count(Platform::LogLevel::Error), 0) << "the level builds cleanly";
    CarConfig* driven = level.Player().Config();
    ASSERT_NE(driven, nullptr);
    EXPECT_EQ(driven, level.Container().defaultPlayerCar);
    EXPECT_TRUE(CarProgression::IsCarUnlocked(*driven)) << "the car on the player's car is unlocked when the garage is made";
    EXPECT_EQ(level.Garage().SelectedConfig(), driven);
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayerCarTag"), driven->carName);

    UiPlayerCarGarage& screen = level.Screen();
    EXPECT_TRUE(Shown(screen.upgradesRoot));
    EXPECT_FALSE(Shown(screen.carsInfo));
    EXPECT_TRUE(Shown(screen.openGarageButton.Get()));
    EXPECT_FALSE(Shown(screen.closeGarageButton.Get()));
    EXPECT_FALSE(level.Garage().IsOpen());
    // The display model exists only while the garage is open, so code that asks for it must expect
    // null before opening and after closing.
    EXPECT_EQ(level.Garage().GetSelectedModel(), nullptr);
}

TEST(Garage, ALevelWithoutAGarageGetsNoneFromThePiecesThatReactToOne) {
    // Passing false builds the level without a garage. The steps below give the pieces that react
    // to one a chance to run before the search for a garage.
    GarageLevel level(false);
    CarConfig* driven = level.Player().Config();
    level.Step(3);
    EXPECT_EQ(Platform::FindObjectOfType<PlayerCarGarage>(true), nullptr)
        << "a garage made on demand would put its car on the player's car and redraw the opponent";
    EXPECT_EQ(level.Player().Config(), driven);
    CarUpgradeButton& card = level.Card(CarParameter::MaxSpeed);
    // The card counts from 1 while the stored level counts from 0, so an untouched parameter shows
    // as 1.
    EXPECT_EQ(card.levelText->text, "1 / " + std::to_string(card.upgradePreset->maxLevel)) << "the upgrade cards still work";
}

// The blend time is zero only around the switch. It is checked directly after opening, before any
// frame has run, and again two steps later, when the brain has taken up the new camera and the
// scene's value of 1 is back.
TEST(Garage, OpeningCutsToTheStandAndClosingCutsBack) {
    GarageLevel level;
    auto* cameras = ::Source::Code::References::Refs::Get<VirtualCameras>();
    Platform::CameraBrain* brain = cameras->brain.Get();
    Platform::VirtualCamera* garageCam = ::Source::Code::References::Refs::Get<GarageVirtualCamera>()->Camera();
    ASSERT_NE(garageCam, nullptr);
    EXPECT_FALSE(Shown(garageCam));

    level.Garage().OpenGarage();
    EXPECT_EQ(brain->defaultBlend, 0.0f) << "the switch is a cut";
    EXPECT_TRUE(Shown(garageCam));
    EXPECT_FALSE(Shown(cameras->main.Get()));
    CarViewModel* model = level.Garage().GetSelectedModel();
    ASSERT_NE(model, nullptr) << "the selected car stands on the turntable";
    // The model must hang under the spawn point, since that is how it follows the stand's
    // movement.
    EXPECT_TRUE(model->GetTransform()->IsChildOf(&level.Garage().carModelSpawnPoint->GetTransform()));
    for (const auto& flame : model->exhaustPipe->regularExhaust) EXPECT_FALSE(flame->IsEmitting()) << "no exhaust on the stand";
    level.Step(2);
    EXPECT_EQ(brain->ActiveVirtualCamera(), garageCam);
    EXPECT_EQ(brain->defaultBlend, 1.0f) << "later switches blend as the scene says";

    UiPlayerCarGarage& screen = level.Screen();
    EXPECT_TRUE(Shown(screen.carsInfo));
    EXPECT_FALSE(Shown(screen.upgradesRoot));
    EXPECT_TRUE(Shown(screen.carNameTitle.Get()));
    EXPECT_EQ(screen.carNameTitle->text, level.Player().Config()->carName);
    EXPECT_FALSE(Shown(screen.lockedCarImage.Get())) << "the driven car is not locked";

    // This reference is taken before closing because the raw pointer may no longer be valid
    // afterwards. The check below accepts either outcome, a destroyed model or one that is merely
    // inactive.
    Platform::Ref<CarViewModel> shown(model);
    level.Garage().CloseGarage();
    EXPECT_EQ(level.Garage().GetSelectedModel(), nullptr);
    EXPECT_TRUE(!shown || !shown->GetSceneObject()->ActiveInHierarchy()) << "the model leaves the stand";
    // The cameras are checked only after stepping, so that the brain has had frames in which to
    // choose its active camera again.
    level.Step(2);
    EXPECT_FALSE(Shown(garageCam));
    EXPECT_TRUE(Shown(cameras->main.Get()));
    EXPECT_NE(brain->ActiveVirtualCamera(), garageCam);
    EXPECT_TRUE(Shown(screen.upgradesRoot));
    EXPECT_FALSE(Shown(screen.carsInfo));
}

TEST(Garage, TheArrowsWrapAroundTheCatalogueAndEachClickSelectsTheCarTwice) {
    GarageLevel level;
    level.Tap(level.Screen().openGarageButton.Get());
    ASSERT_TRUE(level.Garage().IsOpen());
    const std::vector<CarConfig*>& cars = level.Container().allCars;
    // With a single car, next and previous would both lead back to the same one and the wrap would
    // prove nothing.
    ASSERT_GE(cars.size(), 2u);
    std::vector<CarConfig*> heard;
    level.Garage().OnNewCarSelected.Subscribe([&](CarConfig* c) { heard.push_back(c); });

    // From the first car all the way round: the last car's next is the first.
    ASSERT_EQ(level.Garage().SelectedConfig(), cars.front());
    // The counter runs up to and including the number of cars, and the remainder turns that last
    // click into index 0. With four cars the expected indices are 1, 2, 3, 0.
    for (std::size_t i = 1; i <= cars.size(); ++i) {
        heard.clear();
        level.Tap(level.Screen().nextCarButton.Get());
        CarConfig* expected = cars[i % cars.size()];
        EXPECT_EQ(level.Garage().SelectedConfig(), expected);
        // One click raises the event twice with the same car, so subscribers must cope with a
        // repeat. Clearing the list before each click keeps the pairs apart.
        EXPECT_EQ(heard, (std::vector<CarConfig*>{expected, expected}));
        ASSERT_NE(level.Garage().GetSelectedModel(), nullptr);
        EXPECT_EQ(level.Garage().GetSelectedModel()->GetSceneObject()->Name(), expected->carViewModel);
    }
    heard.clear();
    // The loop has ended on the first car again, so a single step back has to wrap to the end of
    // the list.
    level.Tap(level.Screen().previousCarButton.Get());
    EXPECT_EQ(level.Garage().SelectedConfig(), cars.back()) << "the first car's previous is the last";
    EXPECT_EQ(heard.size(), 2u);
}

TEST(Garage, ALockedCarShowsItsPriceAndLockAndThePlayerKeepsTheLastUnlockedCar) {
    GarageLevel level;
    CarConfig* driven = level.Player().Config();
    CarConfig& locked = level.FirstLockedCar();
    // One below the price is the closest whole amount that must still leave the button dimmed.
    // Raising the money by that one later on flips it.
    level.SetMoney(static_cast<float>(locked.carCost) - 1);
    level.Tap(level.Screen().openGarageButton.Get());
    while (level.Garage().SelectedConfig() != &locked) level.Tap(level.Screen().nextCarButton.Get());

    UiPlayerCarGarage& screen = level.Screen();
    EXPECT_TRUE(Shown(screen.lockedCarImage.Get()));
    EXPECT_TRUE(Shown(screen.carCostValue.Get()));
    EXPECT_EQ(screen.carCostValue->text, std::to_string(locked.carCost) + "$");
    EXPECT_EQ(screen.carNameTitle->text, locked.carName);
    EXPECT_TRUE(Shown(screen.purchaseNewCarButton.Get()));
    EXPECT_FALSE(screen.purchaseNewCarButton->IsInteractive()) << "the BUY button dims while the money falls short";
    // Paging to a locked car changes only the garage's selection. The player's config and the
    // stored name follow unlocked cars alone, so a relaunch at this point could not put the player
    // in a car that was never bought.
    EXPECT_EQ(level.Player().Config(), driven);
    EXPECT_EQ(PlayerPrefs::GetString("LastPlayerCarTag"), driven->carName);

    // The money changes while the garage stays open and the same car stays selected, so the button
    // has to react to the money itself and not just to a new selection.
    level.SetMoney(static_cast<float>(locked.carCost));
    EXPECT_TRUE(screen.purchaseNewCarButton->IsInteractive()) << "and lights up once it covers the price";

    // Closed on the locked car: the player still drives the last unlocked one; the next visit shows
    // the locked car again.
    level.Tap(level.Screen().closeGarageButton.Get());
    EXPECT_EQ(level.Player().Config(), driven);
    // The garage keeps its own selection apart from the car being driven, and closing does not
    // bring the two together. That is why the next opening shows the locked car and its lock
    // again.
    EXPECT_EQ(level.Garage().SelectedConfig(), &locked);
    level.Tap(level.Screen().openGarageButton.Get());
    EXPECT_EQ(level.Garage().GetSelectedModel()->GetSceneObject()->Name(), locked.carViewModel);
    EXPECT_TRUE(Shown(screen.lockedCarImage.Get()));
}

// The money is set to the price minus moneyShort, so 1 falls one short, 0 is exact and -250 leaves
// 250 after the purchase. A refused attempt must change nothing: money, unlock, driven car and
// stored name all stay as they were.
TEST(Garage, PurchasesChargeOnceAndOnlyWithEnoughMoney) {
    struct Case {
        const char* what;
        float moneyShort;  // how much below the price the money is
        int taps;
        bool bought;
    };
    const Case cases[] = {
        {"a dollar short", 1, 1, false},
        {"exactly the price", 0, 1, true},
        {"the price and a second tap on the bought car", 0, 2, true},
        {"more than the price", -250, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own level and looks up the driven and locked cars again, because a
        // purchase in one case changes which car is locked.
        GarageLevel level;
        CarConfig* driven = level.Player().Config();
        CarConfig& car = level.FirstLockedCar();
        const float price = static_cast<float>(car.carCost);
        const float money = price - c.moneyShort;
        level.SetMoney(money);
        int purchases = 0;
        level.Garage().OnCarPurchased.Subscribe([&](CarConfig* bought) {
            ++purchases;
            EXPECT_EQ(bought, &car);
        });
        level.Garage().OpenGarage();
        while (level.Garage().SelectedConfig() != &car) level.Garage().SelectNextCar();
        level.Step();
        // TryPurchaseCar is called directly, so it has to check the money and the lock itself and
        // cannot rely on a dimmed or hidden button. In the two-tap case the second call meets a
        // car that is already unlocked, and the purchase count must stay at 1.
        for (int i = 0; i < c.taps; ++i) level.Garage().TryPurchaseCar();
        level.Step();

        const float expected = c.bought ? money - price : money;
        EXPECT_EQ(level.Money(), expected);
        // The balance is held as a float but stored as an integer, hence the cast before
        // comparing.
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), static_cast<int>(expected)) << "the money is stored at once";
        EXPECT_EQ(CarProgression::IsCarUnlocked(car), c.bought);
        EXPECT_EQ(PlayerPrefs::GetInt(car.carName + "_IsUnlocked"), c.bought ? 1 : 0);
        EXPECT_EQ(purchases, c.bought ? 1 : 0);
        EXPECT_EQ(level.Player().Config(), c.bought ? &car : driven) << "a bought car is the player's car at once";
        EXPECT_EQ(PlayerPrefs::GetString("LastPlayerCarTag"), c.bought ? car.carName : driven->carName);
        UiPlayerCarGarage& screen = level.Screen();
        EXPECT_EQ(Shown(screen.purchaseNewCarButton.Get()), !c.bought) << "the purchase controls go with the lock";
        EXPECT_EQ(Shown(screen.lockedCarImage.Get()), !c.bought);
    }
}

TEST(Garage, APurchaseCelebratesOnTheStandAndPulsesOnce) {
    GarageLevel level;
    CarConfig& car = level.FirstLockedCar();
    level.SetMoney(static_cast<float>(car.carCost));
    level.Garage().OpenGarage();
    while (level.Garage().SelectedConfig() != &car) level.Garage().SelectNextCar();
    auto* effect = Platform::FindObjectOfType<CarPurchaseEffect>();
    ASSERT_NE(effect, nullptr);
    // The effect has to be hidden beforehand, otherwise finding it shown after the purchase would
    // prove nothing.
    ASSERT_FALSE(Shown(effect->_effect));
    // The pulse record is reached through a static call and may already hold entries, so the test
    // compares the count before and after and does not expect a total of 1.
    const std::size_t pulses = Platform::Haptics::RecentPulses().size();
    // This goes through the real button, unlike the direct calls in the pricing test, so it also
    // covers the button's link to the purchase.
    level.Tap(level.Screen().purchaseNewCarButton.Get());
    EXPECT_TRUE(CarProgression::IsCarUnlocked(car));
    EXPECT_TRUE(Shown(effect->_effect)) << "the confetti restarts";
    auto* confetti = effect->_effect->GetComponent<Platform::ParticleSystem>();
    ASSERT_NE(confetti, nullptr);
    EXPECT_GT(confetti->ParticleCount(), 0);
    EXPECT_EQ(Platform::Haptics::RecentPulses().size(), pulses + 1);
}

TEST(Garage, TheChosenCarIsPutOnThePlayersCarAfterARelaunch) {
    GarageLevel level;
    CarConfig& car = level.FirstLockedCar();
    // The extra 40 is what must remain after paying. Finding exactly 40 after the relaunch shows
    // that the reduced balance was kept, and neither the old amount nor zero.
    level.SetMoney(static_cast<float>(car.carCost) + 40);
    level.Garage().OpenGarage();
    while (level.Garage().SelectedConfig() != &car) level.Garage().SelectNextCar();
    level.Garage().TryPurchaseCar();
    ASSERT_TRUE(CarProgression::IsCarUnlocked(car));

    // Everything below asks the level for its player and garage afresh, since objects fetched
    // before the relaunch belong to the earlier run. The config is compared by address, so it has
    // to be the same object in both runs.
    level.Relaunch();
    EXPECT_EQ(level.Player().Config(), &car);
    EXPECT_EQ(level.Garage().SelectedConfig(), &car);
    EXPECT_EQ(level.Money(), 40.0f);
    auto* view = level.Player().GetModule<CarSelectableView>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->CurrentModel(), nullptr);
    EXPECT_EQ(view->CurrentModel()->Name(), car.carViewModel) << "the race car shows the bought car's model";

    // Choosing the first car again (owned) is kept as well.
    CarConfig* first = level.Container().allCars.front();
    // This time there is no purchase and the garage is never closed. Selecting a car that is
    // already unlocked must be enough to store it as the player's choice.
    level.Garage().OpenGarage();
    while (level.Garage().SelectedConfig() != first) level.Garage().SelectNextCar();
    level.Relaunch();
    EXPECT_EQ(level.Player().Config(), first);
}

TEST(Garage, TheStartPromptStepsAsideWhileTheGarageIsOpenAndGoesWithTheRaceStart) {
    GarageLevel level;
    auto* prompt = Platform::FindObjectOfType<DisableTapToPlayOnGarageOpened>();
    ASSERT_NE(prompt, nullptr);
    Platform::Button* start = prompt->startButton.Get();
    Platform::Text* label = prompt->promptLabel.Get();
    level.Garage().OpenGarage();
    // The button stays in place and just stops accepting taps, while the label is switched off as
    // a component. Closing must undo both, or the race could not be started after a visit to the
    // garage.
    EXPECT_FALSE(start->Interactable());
    EXPECT_FALSE(label->Enabled());
    level.Garage().CloseGarage();
    EXPECT_TRUE(start->Interactable());
    EXPECT_TRUE(label->Enabled());

    // The prompt's root here is its own object: it goes with it.
    Platform::Ref<Platform::SceneObject> root = prompt->textRoot;
    // The race start is simulated by pushing the state. The step after it lets the removal take
    // effect before the reference is tested.
    level.Machine().Push<Tessel::Core::RunningState>();
    level.Step();
    EXPECT_FALSE(root) << "the start screen's prompt is gone once the race runs";
}

TEST(Garage, TheTurntableTurnsAndFacesTheCameraAgainAtEachOpening) {
    GarageLevel level;
    auto* table = Platform::FindObjectOfType<TransformAroundRotation>();
    ASSERT_NE(table, nullptr);
    auto* regular = table->GetComponent<SetRegularRotationOnGarageOpened>();
    ASSERT_NE(regular, nullptr);
    // The rest rotation comes from the component that restores it, so the test does not depend on
    // how the stand is oriented in the template.
    const Platform::Quaternion rest = regular->_regularRotation;
    level.Garage().OpenGarage();
    // At 15 degrees a second, two seconds give about 30 degrees, far below the 180 at which an
    // angle between two rotations stops growing. The tolerance of one degree leaves room for time
    // advancing in whole frames.
    level.Host().StepSeconds(2.0f);
    const float turned = Platform::Quat::Angle(rest, table->GetTransform()->LocalRotation());
    EXPECT_NEAR(turned, table->speed * 2.0f, 1.0f) << "15 degrees a second about its own y axis";
    level.Garage().CloseGarage();
    level.Garage().OpenGarage();
    // Measured straight after opening with no step in between, so the table has had no time to
    // turn again. Any angle left here would mean that the rotation from the previous visit was
    // kept.
    EXPECT_LT(Platform::Quat::Angle(rest, table->GetTransform()->LocalRotation()), 1e-3f);
}

}  // namespace
