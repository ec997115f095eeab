// Coins flying to the money counter: the spawner's credit after its delay plus the per-coin credit as
// the coins land, the win window's claim whose coins add exactly the reward once, however the level is
// left, and a coin handed out while still flying.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "flow/ClaimRewardOnClick.h"
#include "flow/FinishScreen.h"
#include "hud/feedback/FlyingUI.h"
#include "kit/animations/TweenSettings.h"
#include "kit/pools/ScenePools.h"
#include "kit/ui/DButton.h"
#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveStore.h"
#include "platform/ui/UI.h"
#include "tests/flow/LevelTestSupport.h"

namespace FeedbackTests {
namespace {

using Platform::SceneObject;
using Platform::Vector2;
using Tessel::FlyingUISpawner;

// A level whose scene holds a canvas with the coin pool, the spawner, the money counter's icon and a
// win window with the claim button (and a next-level button).
class CoinFlight : public ::testing::Test {
protected:
    CoinFlight()
        : game([this](int index, const std::string&) {
                   // Scene 0 is left empty; the coin level is built for the scenes after it. The
                   // lambda runs when a scene loads, and it uses the pool type that the
                   // constructor body fills in.
                   if (index > 0) BuildScene();
               },
               6, Platform::EngineConfig{.targetFrameRate = 10}) {
        // The process id in the name keeps test runs that go on side by side out of each other's
        // files.
        dir_ = std::filesystem::temp_directory_path() / ("dr-coins-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "templates");
        // The stream is a temporary, closed at the end of this statement, so the template is
        // complete on disk before a pool asks for it.
        std::ofstream(dir_ / "templates" / "Coin.json") << R"({"name": "Coin", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [60, 60]}}, {"type": "Image"}, {"type": "FlyingUIPoolMember"}]})";
        // The data directory is global state. The old one is kept so that the destructor can put
        // it back for the tests that follow.
        saved_ = Platform::Data::Directory();
        Platform::Data::SetDirectory(dir_.string());
        Platform::TypeRegistry& reg = Platform::TypeRegistry::Global();
        Platform::RegisterUiTypes(reg);
        reg.Component<Tessel::FlyingUIPoolMember>("FlyingUIPoolMember");
        game.Engine().AddSystem<Platform::UiSystem>();
        Tessel::Animations::TweenSettings::SetInstance(&tweens_);
        auto& flight = game.Settings().flyingUISettings;
        flight.claimCount = {4, 6};
        // The credit at 0.6 s comes before the landing at 0.8 s, which lets a test see the two
        // payments apart.
        flight.updateMoneyDbDelay = 0.6f;
        flight.animationsDuration = 0.8f;
        flight.startScale = 1;
        flight.endScale = 0.5f;
        game.Settings().winReward._startOffset = 100;
        game.Settings().winReward._chunks = {{10, 1}};
        game.Settings().loadNextSceneDelayForClaimButton = 0.5f;
        coinType_.poolName = "Coins";
        coinType_.template_ = "Coin";
        coinType_.size = 12;
        coinType_.lifetime = 2;
    }
    ~CoinFlight() override {
        // The global instance points to a member of this fixture, so it is cleared before that
        // member is destroyed.
        Tessel::Animations::TweenSettings::SetInstance(nullptr);
        Platform::Data::SetDirectory(saved_);
        std::filesystem::remove_all(dir_);
    }

    static SceneObject* Element(const std::string& name, Vector2 center, Platform::Transform* parent) {
        SceneObject* o = SceneObject::Create(name, parent);
        auto* rt = o->AddComponent<Platform::RectTransform>();
        // Both anchors sit in the parent's lower left corner, so the position given is measured
        // from there in canvas units.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = center;
        rt->sizeDelta = {300, 150};
        return o;
    }

    void BuildScene() {
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Platform::Canvas>();
        canvas->AddComponent<Platform::RectTransform>()->SetAnchors({0, 0}, {1, 1});
        SceneObject* poolObject = Element("CoinPool", {540, 960}, &canvas->GetTransform());
        auto* pool = poolObject->AddComponent<Tessel::Pool>();
        // The pool is set up before the spawner receives it. It keeps only the address of the
        // type, which therefore has to outlive the scene.
        pool->Init(&coinType_);
        SceneObject* icon = Element("CoinIcon", {900, 1700}, &canvas->GetTransform());
        icon->AddComponent<Tessel::FlyingUIIcon>();
        SceneObject* spawnerObject = SceneObject::Create("Coins");
        auto* spawner = spawnerObject->AddComponent<FlyingUISpawner>();
        spawner->_flyingUIPool = pool;
        SceneObject* claim = Element("Claim", kClaim, &canvas->GetTransform());
        claim->AddComponent<Platform::Image>();
        claim->AddComponent<Tessel::UI::DButton>();
        claim->AddComponent<Tessel::ClaimRewardOnClick>();
        SceneObject* next = Element("Next", kNext, &canvas->GetTransform());
        next->AddComponent<Platform::Image>();
        next->AddComponent<Tessel::UI::DButton>();
        next->AddComponent<Tessel::UI::GoNextLevelOnClick>()->_isButton = true;
    }

    void Win(int scene) {
        // Saved before the game begins, so the level starts with two passed levels. The win makes
        // it three, which is where the 3 x 10 in the reward comes from.
        Platform::SaveStore::Save<int>("PassedLevels", 2);
        game.Begin(scene);
        game.Machine()->Push<Tessel::Core::RunningState>();
        game.Machine()->Push<Tessel::Core::WinState>();  // counts the level: reward 100 + 3 x 10
        game.Host().Step();
    }
    void Tap(Vector2 canvasUnits) {
        // The canvas has twice as many units as the screen has pixels, so kClaim at (540, 600) is
        // tapped at (270, 300).
        game.Host().Tap(canvasUnits * 0.5f);
        game.Host().Step();
    }
    float Money() { return game.Db()->Money.Value(); }
    FlyingUISpawner* Spawner() { return Platform::FindObjectOfType<FlyingUISpawner>(); }
    Tessel::ClaimRewardOnClick* Claim() { return Platform::FindObjectOfType<Tessel::ClaimRewardOnClick>(); }
    int Flying() {
        int n = 0;
        // A landed coin can still be active, so active coins are counted by whether they move.
        for (auto* coin : Platform::FindObjectsOfType<Tessel::FlyingUIPoolMember>()) n += coin->IsMoving();
        return n;
    }

    static constexpr Vector2 kClaim{540, 600};
    static constexpr Vector2 kNext{540, 300};
    std::filesystem::path dir_;
    std::string saved_;
    Tessel::Animations::TweenSettings tweens_;
    Tessel::PoolType coinType_;
    // Declared last, so it is destroyed first, while the tween settings and the pool type its
    // scenes point to still exist.
    FlowTests::LevelGame game;
};

TEST_F(CoinFlight, TenCoinsCreditTenAfterTheDelayAndEachAddsItsShareAsItLands) {
    game.Begin(1);
    Tessel::FlyingUISpawnSettings settings;
    settings.amplitude = {10, 40};
    settings.moneyAddPerEach = 2;
    settings.needMoneyChange = true;
    const float before = Money();
    Spawner()->Spawn({100, 100, 0}, 10, true, &settings);
    EXPECT_EQ(Flying(), 10);
    // At ten frames per second the three waits end near 0.5, 0.7 and 0.9 s: before the credit,
    // between credit and landing, and after the landing at 0.8 s.
    game.Host().StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Money(), before);
    game.Host().StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(Money(), before + 10) << "the spawner's credit, in real time";
    game.Host().StepSeconds(0.2f);
    // Both payments add up: 10 for the coins spawned and 10 * 2 for their landings, 30 in all.
    EXPECT_FLOAT_EQ(Money(), before + 10 + 10 * 2) << "plus each landed coin's share";
    EXPECT_EQ(Flying(), 0);
    auto* icon = Platform::FindObjectOfType<Tessel::FlyingUIIcon>();
    EXPECT_EQ(icon->PunchCount(), 10);
    for (auto* coin : Platform::FindObjectsOfType<Tessel::FlyingUIPoolMember>()) {
        // The icon stands at (900, 1700) in canvas units, which is (450, 850) in screen pixels.
        const Vector2 at = coin->GetComponent<Platform::RectTransform>()->ScreenPivot();
        EXPECT_NEAR(at.x, 450, 0.5f) << "landed on the icon";
        EXPECT_NEAR(at.y, 850, 0.5f);
    }
}

TEST_F(CoinFlight, TheClaimsCoinsAddExactlyTheRewardOnceAndTheNextLevelFollowsTheirLanding) {
    Win(2);
    const float reward = game.Level()->Reward();
    ASSERT_FLOAT_EQ(reward, 130);
    const float before = Money();
    Tap(kClaim);
    game.Host().StepSeconds(0.35f);
    // The number of coins is drawn from the claim range, so only its bounds can be checked.
    const int coins = Flying();
    EXPECT_GE(coins, 4);
    EXPECT_LE(coins, 6);
    EXPECT_FLOAT_EQ(Money(), before) << "the coins carry the reward";
    // This brings the time to about 1.05 s after the tap, past the flight but before the level
    // changes.
    game.Host().StepSeconds(0.7f);
    EXPECT_FLOAT_EQ(Money(), before + reward);
    EXPECT_TRUE(Claim()->IsRewarded);
    EXPECT_EQ(game.ActiveName(), "Level_2") << "the next level waits for the landing";
    game.Host().StepSeconds(1.0f);
    EXPECT_EQ(game.ActiveName(), "Level_3");
    // Checked again in the new level, because a payment that arrives late would show only now. The
    // stored value must match as well.
    EXPECT_FLOAT_EQ(Money(), before + reward);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Money"), static_cast<int>(before + reward));
}

TEST_F(CoinFlight, LeavingWhileTheCoinsFlyPaysTheRewardOnceAndTheLateCreditAddsNothing) {
    Win(2);
    const float before = Money();
    Tap(kClaim);
    game.Host().StepSeconds(0.35f);
    // Makes sure the reward is really still in the air; if it had landed, the rest of the test
    // would prove nothing about leaving early.
    ASSERT_TRUE(Spawner()->IsPending(Claim()->RewardFlight()));
    Tap(kNext);  // the claim's own tap is swallowed once by the loader
    Tap(kNext);  // leaves at once: the level is being left with the coins in the air
    EXPECT_FLOAT_EQ(Money(), before + 130);
    // Two seconds outlast both the credit delay and the flight, so a second payment would have
    // arrived by the last check.
    game.Host().StepSeconds(2.0f);
    EXPECT_EQ(game.ActiveName(), "Level_3");
    EXPECT_FLOAT_EQ(Money(), before + 130);
}

TEST_F(CoinFlight, ACoinHandedOutWhileStillFlyingIsCutShortAndItsEarlierFlightCreditedAtOnce) {
    game.Begin(1);
    Tessel::FlyingUISpawnSettings settings;
    settings.needMoneyChange = true;
    settings.moneyAddPerEach = 5;
    // Coins waiting in the pool are inactive, so the search includes them. The coin is then
    // switched on by hand, since this test goes around the pool.
    auto* coin = Platform::FindObjectsOfType<Tessel::FlyingUIPoolMember>(true).front();
    coin->GetSceneObject()->SetActive(true);
    const float before = Money();
    Platform::LogCapture logs;
    coin->OnStartMove({}, {}, 1.0f, nullptr, &settings);
    // Started again with no frame in between, as happens when more coins are wanted than the pool
    // has. The first flight pays its 5 at once, and the second pays its own 5 after its full
    // second, 10 in all.
    coin->OnStartMove({}, {}, 1.0f, nullptr, &settings);
    EXPECT_EQ(logs.Count(Platform::LogLevel::Warning, "You should increase number of ui coins in pool"), 1);
    EXPECT_FLOAT_EQ(Money(), before + 5);
    game.Host().StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(Money(), before + 10);
}

}  // namespace
}  // namespace FeedbackTests
