// Pick-ups: coins pay once and go a second later, bonuses heal the picker, magnets pull toward the
// player and land on it.
#include "kit/health/Collectables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "flow/GameProgressionDatabase.h"
#include "kit/health/Health.h"
#include "platform/engine/Errors.h"
#include "runtime/Facades.h"
#include "tests/kit/health/HealthFixture.h"

namespace HealthTests {
namespace {
using Platform::SceneObject;
using Platform::Vector3;
using Tessel::Gameplay::Coin;
using Tessel::Gameplay::CollectablesPicker;
using Tessel::Gameplay::MagnetizeToPlayer;

// Coins are built on the base fixture's trigger zones, and tests bring them together by moving a
// player into them, so most pick-ups run through real physics contacts rather than direct calls.
class Collectables : public KitSceneTest {
protected:
    Coin* MakeCoin(Vector3 position, int cost = 1) {
        SceneObject* o = MakeZone("Coin", position, 0.3f);
        auto* coin = o->AddComponent<Coin>();
        coin->_cost = cost;
        return coin;
    }
    // The balance is read from the progression database behind the facade, so tests compare it
    // with a value noted beforehand and do not assume where it starts.
    float Money() { return Tessel::Utilities::CommonLazyFacade::_db()->Money.Value(); }
};

TEST_F(Collectables, APickerEnteringACoinPaysItsCostOnceAndTheCoinGoesASecondLater) {
    SceneObject* player = MakePlayer({0, 0, -5});
    int picks = 0;
    player->AddComponent<CollectablesPicker>()->Picked.Subscribe([&](SceneObject* by) {
        EXPECT_EQ(by, player);
        ++picks;
    });
    SceneObject* second = MakePlayer({0, 0, -5});
    second->AddComponent<CollectablesPicker>();
    Coin* coin = MakeCoin({0, 0, 0});
    SceneObject* effect = host.CreateObject("Sparkle");
    // The effect starts switched off, so finding it active later proves that the pick turned it
    // on.
    effect->SetActive(false);
    coin->_pickEffect = effect;
    // The coin destroys itself, after which its plain pointer must not be used; the Ref can still
    // be asked whether the object exists.
    Platform::Ref<SceneObject> coinObject = coin->GetSceneObject();
    const float before = Money();

    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(Money(), before + 1);
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(coin->IsPicked());
    EXPECT_TRUE(effect->ActiveSelf());

    MoveTo(second, {0, 0, 0});  // within the second the coin stays
    EXPECT_EQ(Money(), before + 1);
    // Together with the frames used by the moves this stays under the one-second life after the
    // pick, and the next 0.3 s go past it.
    host.StepSeconds(0.8f);
    EXPECT_TRUE(coinObject);
    host.StepSeconds(0.3f);
    EXPECT_FALSE(coinObject);
    EXPECT_EQ(picks, 1);
}

TEST_F(Collectables, PickingTwiceIsRefusedAndALifetimeBelowZeroKeepsTheItem) {
    Coin* coin = MakeCoin({0, 0, 0}, 5);
    coin->_lifeTimeAfterPick = -1;
    Platform::Ref<SceneObject> coinObject = coin->GetSceneObject();
    const float before = Money();
    // A pick without a picker still counts and pays the 5, so the second call has something to
    // refuse.
    coin->Pick(nullptr);
    try {
        coin->Pick(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Platform::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Already picked!");
    }
    // The refusal comes before any payment: two calls add 5, not 10.
    EXPECT_EQ(Money(), before + 5);
    host.StepSeconds(3);
    EXPECT_TRUE(coinObject);
}

TEST_F(Collectables, ACureBonusHealsThePickersHealth) {
    SceneObject* player = MakePlayer({0, 0, -5});
    // Health must not start before its maximum is set, so the player is inactive while it is put
    // together.
    player->SetActive(false);
    auto* health = player->AddComponent<Tessel::Gameplay::Health>();
    health->_maxPoints = 10;
    player->AddComponent<CollectablesPicker>();
    player->SetActive(true);
    // Damage of 6 leaves 4 of 10 points, and the bonus brings them to 7. That stays below the
    // maximum, so the whole heal is visible.
    health->ApplyDamage(nullptr, 6);
    auto* bonus = MakeZone("Bonus", {0, 0, 0})->AddComponent<Tessel::InstantCureBonus>();
    bonus->_healPoints = 3;
    MoveTo(player, {0, 0, 0});
    EXPECT_EQ(health->CurrentPoints(), 7);
}

TEST_F(Collectables, AMagnetisedCoinFliesFasterEachFrameLandsOnThePlayerAndIsPickedOnce) {
    SceneObject* player = MakePlayer({0, 0, 0});
    player->AddComponent<CollectablesPicker>();
    Coin* coin = MakeCoin({0, 0, 10});
    auto* magnet = coin->GetSceneObject()->AddComponent<MagnetizeToPlayer>();
    const float before = Money();
    host.Step(3);
    EXPECT_EQ(coin->GetTransform()->Position(), Vector3(0, 0, 10)) << "no pull before the magnet starts";

    magnet->StartMagnetize();
    host.Step();
    const float first = 10 - coin->GetTransform()->Position().z;
    // The step length grows by one percent before each move, starting from 0.1: the first frame
    // covers 0.101 units and the second 0.10201.
    EXPECT_NEAR(first, 0.1f * 1.01f, 1e-4f);
    host.Step();
    const float second = 10 - coin->GetTransform()->Position().z - first;
    EXPECT_NEAR(second, 0.1f * 1.01f * 1.01f, 1e-4f);

    Platform::Ref<SceneObject> coinObject = coin->GetSceneObject();
    float nearest = 10;
    // The growing steps add up to 10 units after about 70 frames, and the coin lives for another
    // second after the pick, so 600 frames leave ample room. The limit ends the loop if the coin
    // never goes.
    for (int frame = 0; frame < 600 && coinObject; ++frame) {
        host.Step();
        // The step just made may have destroyed the coin, so the Ref is asked again before its
        // position is read.
        if (coinObject) nearest = std::min(nearest, coinObject->GetTransform().Position().z);
    }
    // Steps are close to 0.2 units long by the time the coin arrives, so the last one has to be
    // cut short to land on exactly 0.
    EXPECT_EQ(nearest, 0) << "it lands on the player and never flies past it";
    EXPECT_FALSE(coinObject);
    EXPECT_EQ(Money(), before + 1);
}

TEST_F(Collectables, ThePlayerEnteringTheMagnetsTriggerStartsThePull) {
    SceneObject* player = MakePlayer({0, 0, -10});
    Coin* coin = MakeCoin({0, 0, 0});
    auto* magnet = coin->GetSceneObject()->AddComponent<MagnetizeToPlayer>();
    // The stranger is a moving body that is not the player. It enters the trigger first, to show
    // that contact alone does not start the pull.
    SceneObject* stranger = MakeZone("Stranger", {0, 0, -10});
    stranger->AddComponent<Platform::Rigidbody>()->isKinematic = true;
    host.Step();
    MoveTo(stranger, {0, 0, 0});
    EXPECT_FALSE(magnet->IsMagnetized());
    MoveTo(player, {0, 0, 0.2f});
    EXPECT_TRUE(magnet->IsMagnetized());
}

TEST(MagnetizeToPlayerWithoutAPlayer, StaysPut) {
    Platform::Testing::TestHost host;
    SceneObject* o = host.CreateObject("Coin");
    auto* magnet = o->AddComponent<MagnetizeToPlayer>();
    host.Step();
    // With no player in the scene there is nothing to fly to, so the start must be harmless and
    // the following frames must leave the object in place.
    magnet->StartMagnetize();
    host.Step(10);
    EXPECT_EQ(o->GetTransform().Position(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace HealthTests
