// The finish screens of a level: the win and lose windows, the reward claim with its swallowed tap, the
// level-loading buttons and taps, and the labels for reward, multiplier, money and level number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/ClaimRewardOnClick.h"
#include "flow/FinishScreen.h"
#include "flow/GameFinishWindowsSwitcher.h"
#include "flow/LevelLabels.h"
#include "kit/ui/DButton.h"
#include "kit/ui/UISettings.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveStore.h"
#include "platform/ui/UI.h"
#include "tests/flow/LevelTestSupport.h"

namespace FlowTests {
namespace {
using Platform::SceneObject;
using Platform::Vector2;
using Tessel::ClaimRewardOnClick;
using Tessel::UI::DButton;

// Canvas units (1080 x 1920 on the 540 x 960 test screen) to pixels.
Vector2 Px(Vector2 canvasUnits) { return canvasUnits * 0.5f; }
// Buttons are 300 x 150 around these centres. This one covers y 525 to 675 and the next-level
// button y 225 to 375, so they do not overlap. Both cover x 390 to 690, which leaves the empty
// spot at x 100 clear of them.
constexpr Vector2 kClaimButton{540, 600};
constexpr Vector2 kNextButton{540, 300};
constexpr Vector2 kEmptySpot{100, 1800};

// Places an element by its centre, measured from the parent's lower-left corner. A child at {150,
// 75} therefore sits in the middle of a 300 x 150 button.
SceneObject* Element(const std::string& name, Vector2 center, Vector2 size, Platform::Transform* parent) {
    SceneObject* o = SceneObject::Create(name, parent);
    auto* rt = o->AddComponent<Platform::RectTransform>();
    // With both anchors on one point, sizeDelta is the element's full size and does not depend on
    // the size of the parent.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = center;
    rt->sizeDelta = size;
    return o;
}

// A clickable element: an image with a house button.
SceneObject* ButtonAt(const std::string& name, Vector2 center, Platform::Transform* parent) {
    SceneObject* o = Element(name, center, {300, 150}, parent);
    o->AddComponent<Platform::Image>();
    o->AddComponent<DButton>();
    return o;
}

// A finish loader that only counts what it would load.
class CountingLoader : public Tessel::FinishScreenSceneLoader {
public:
    // Replaces the actual load, so the scene and its button stay alive and the test can click
    // again after the first accepted click.
    void LoadScene() override { ++loads; }
    int loads = 0;
};

// What each level scene's finish screen carries; filled by the scene builder.
struct Screen {
    // These objects die with their scene, so they are held as Refs, which turn empty when that
    // happens and do not dangle.
    Platform::Ref<SceneObject> canvas, winWindow, loseWindow, body, popup, effect, rawImage;
    Platform::Ref<ClaimRewardOnClick> claim;
    Platform::Ref<Platform::Text> popupLabel;
};

// Level scenes with a canvas, a win window holding the claim button (with a body of an image and a text,
// a popup, an effect and a raw image), a lose window and the window switcher.
class FinishScreens : public ::testing::Test {
protected:
    // The builder reads the fixture's flags when a scene is built, so a test must set them before
    // Begin. The boot scene, index 0, gets no screen. At 8 frames a second each step is 0.125 s,
    // which adds up without rounding error.
    FinishScreens()
        : game([this](int index, const std::string&) {
                   if (index > 0) BuildScreen();
               },
               10, Platform::EngineConfig{.targetFrameRate = 8}) {
        game.Engine().AddSystem<Platform::UiSystem>();
        uiSettings.winWindowOpenDelay = 0.5f;
        // The lose delay falls between two frames: 0.3 s is over at the third step, 0.375 s. The
        // win delay of 0.5 s is exactly four steps.
        uiSettings.loseWindowOpenDelay = 0.3f;
        Tessel::UI::UISettings::SetInstance(&uiSettings);
        game.Settings().winReward._startOffset = 100;
        // The sums expected below fit 10 more for each level from the first and 25 for each from
        // the fifth: 110 after one win, 100 + 4 x 10 + 25 = 165 after five, and 190 after six.
        game.Settings().winReward._chunks = {{10, 1}, {25, 5}};
        game.Settings().loadNextSceneDelayForClaimButton = 0.5f;
    }
    // The settings are a member of this fixture and are installed by address, so the shared
    // pointer is cleared before the member goes away.
    ~FinishScreens() override { Tessel::UI::UISettings::SetInstance(nullptr); }

    void BuildScreen() {
        // Drops the references to the previous scene's screen before the new ones are filled in.
        screen = Screen{};
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Platform::Canvas>();
        screen.canvas = canvas;
        SceneObject* win = Element("WinWindow", {540, 960}, {1080, 1920}, &canvas->GetTransform());
        SceneObject* lose = Element("LoseWindow", {540, 960}, {1080, 1920}, &canvas->GetTransform());
        // Saved hidden, as window scenes are: what they hold wakes up when they first open.
        win->SetActive(windowsSavedOpen);
        lose->SetActive(windowsSavedOpen);
        screen.winWindow = win;
        screen.loseWindow = lose;
        SceneObject* claimButton = ButtonAt("Claim", kClaimButton, &win->GetTransform());
        SceneObject* body = Element("Body", {150, 75}, {300, 150}, &claimButton->GetTransform());
        // The body and its caption cover the whole button. They are kept out of hit testing so
        // that a tap lands on the button's own image.
        body->AddComponent<Platform::Image>()->raycastTarget = false;
        SceneObject* caption = Element("Caption", {150, 75}, {300, 150}, &body->GetTransform());
        caption->AddComponent<Platform::Text>()->raycastTarget = false;
        SceneObject* popup = Element("Popup", {540, 900}, {200, 100}, &win->GetTransform());
        auto* popupText = popup->AddComponent<Platform::Text>();
        popupText->raycastTarget = false;
        popup->SetActive(false);
        // The effect and the raw image stand outside the window and start switched off, so finding
        // them active later shows that the claim turned them on.
        SceneObject* effect = SceneObject::Create("Effect");
        effect->SetActive(false);
        SceneObject* rawImage = SceneObject::Create("RawImage");
        rawImage->SetActive(false);
        // While the window is saved hidden, the component does not wake here, so the references
        // below are in place before it first runs.
        auto* claim = claimButton->AddComponent<ClaimRewardOnClick>();
        claim->_body = body;
        claim->_popup = popup;
        claim->_popupLabel = popupText;
        claim->_rewardEffect = effect;
        claim->_rawImage = rawImage;
        claim->_pickWithAnimation = true;
        screen.body = body;
        screen.popup = popup;
        screen.popupLabel = popupText;
        screen.effect = effect;
        screen.rawImage = rawImage;
        screen.claim = claim;
        // Sits on an active object of its own. Inside one of the hidden windows it would not be
        // awake to open them.
        auto* switcher = SceneObject::Create("Windows")->AddComponent<Tessel::UI::GameFinishWindowsSwitcher>();
        switcher->_winWindow = win;
        switcher->_loseWindow = lose;
        if (addNextButton) {
            // Belongs to the win window, so it can be tapped only once that window is open. With
            // _isButton set it answers its own button and not taps elsewhere.
            SceneObject* next = ButtonAt("Next", kNextButton, &win->GetTransform());
            next->AddComponent<Tessel::UI::GoNextLevelOnClick>()->_isButton = true;
        }
        if (addTapAnywhere) SceneObject::Create("TapToContinue")->AddComponent<Tessel::UI::GoNextLevelOnClick>();
    }

    // Plays level `scene` up to a win with `passedBefore` levels won before, and opens the win window.
    void WinLevel(int scene, int passedBefore) {
        // Stored before the scene starts. The win then raises the count by one, so the reward is
        // that of level passedBefore + 1.
        Platform::SaveStore::Save<int>("PassedLevels", passedBefore);
        game.Begin(scene);
        game.Machine()->Push<Tessel::Core::RunningState>();
        game.Machine()->Push<Tessel::Core::WinState>();
        // Longer than the 0.5 s opening delay, so the window is open and the claim awake when this
        // returns.
        game.Host().StepSeconds(0.6f);
        // An ASSERT can only stand in a function returning void, and it ends this helper, not the
        // test that called it.
        ASSERT_TRUE(screen.winWindow.Get()->ActiveSelf());
    }
    void Tap(Vector2 canvasUnits) {
        game.Host().Tap(Px(canvasUnits));
        game.Host().Step();
    }
    float Money() { return game.Db()->Money.Value(); }

    bool addNextButton = false;
    bool addTapAnywhere = false;
    bool windowsSavedOpen = false;
    Tessel::UI::UISettings uiSettings;
    Screen screen;
    // Declared last, so the flags, settings and references its scene builder uses are constructed
    // before it and destroyed after it.
    LevelGame game;
};

// ---- Windows ----

TEST_F(FinishScreens, BothWindowsStartHiddenAndTheWinWindowOpensAfterItsDelay) {
    windowsSavedOpen = true;  // the switcher hides them however they were saved
    game.Begin(2);
    EXPECT_FALSE(screen.winWindow.Get()->ActiveSelf());
    EXPECT_FALSE(screen.loseWindow.Get()->ActiveSelf());
    game.Machine()->Push<Tessel::Core::WinState>();
    game.Host().Step(3);  // eighth-second frames: 0.375 s
    EXPECT_FALSE(screen.winWindow.Get()->ActiveSelf());
    // Five frames make 0.625 s, past the delay of 0.5 s.
    game.Host().Step(2);
    EXPECT_TRUE(screen.winWindow.Get()->ActiveSelf());
    EXPECT_FALSE(screen.loseWindow.Get()->ActiveSelf());
}

TEST_F(FinishScreens, TheLoseWindowOpensAfterItsOwnDelayOfUnscaledTime) {
    game.Begin(2);
    // At a tenth of the speed, four frames are 0.5 s of real time but only 0.05 s of game time.
    // The window can therefore open within them only if its delay of 0.3 s ignores the time scale.
    Platform::Time::SetTimeScale(0.1f);
    game.Machine()->Push<Tessel::Core::LoseState>();
    game.Host().Step(2);
    EXPECT_FALSE(screen.loseWindow.Get()->ActiveSelf());
    game.Host().Step(2);
    EXPECT_TRUE(screen.loseWindow.Get()->ActiveSelf());
    EXPECT_FALSE(screen.winWindow.Get()->ActiveSelf());
    // The scale is shared by the process and must be put back. The checks above are EXPECTs, which
    // do not end the test, so this line is reached even when one fails.
    Platform::Time::SetTimeScale(1.0f);
}

TEST(GameFinishWindowsSwitcher, MissingWindowsAreSkippedWithoutAMessage) {
    LevelGame game([](int index, const std::string&) {
        // Both window references stay null, as in a scene that has no finish windows.
        if (index > 0) SceneObject::Create("Windows")->AddComponent<Tessel::UI::GameFinishWindowsSwitcher>();
    });
    game.Begin(2);
    game.Machine()->Push<Tessel::Core::WinState>();
    game.Host().StepSeconds(1.5f);
    EXPECT_EQ(game.Logs().Count(Platform::LogLevel::Error), 0);
    EXPECT_EQ(game.Logs().Count(Platform::LogLevel::Warning), 0);
}

// ---- The claim ----

TEST_F(FinishScreens, AClaimShowsThePickUpPaysAfterAMomentAndGoesOnToTheNextLevel) {
    WinLevel(3, 4);  // the fifth level won: 165
    const float before = Money();
    Tap(kClaimButton);
    ClaimRewardOnClick* claim = screen.claim.Get();
    EXPECT_TRUE(claim->IsClaimed);
    EXPECT_TRUE(screen.popup.Get()->ActiveSelf());
    EXPECT_TRUE(screen.effect.Get()->ActiveSelf());
    EXPECT_TRUE(screen.rawImage.Get()->ActiveSelf());
    EXPECT_EQ(screen.popupLabel.Get()->text, "+165");
    EXPECT_EQ(Money(), before) << "paid 0.3 s after the claim";
    // Two frames after the claim is 0.25 s, still short of the 0.3 s before payment. The third
    // frame, at 0.375 s, pays.
    game.Host().Step(2);
    EXPECT_FALSE(claim->IsRewarded);

    game.Host().Step(1);
    EXPECT_TRUE(claim->IsRewarded);
    EXPECT_FLOAT_EQ(Money(), before + 165);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Money"), static_cast<int>(before) + 165) << "saved at once";

    game.Host().Step(1);  // half a second after the claim
    std::vector<Platform::Graphic*> graphics;
    // The search includes the body itself, so it finds two graphics: the body's image and the
    // caption's text. Both have to fade.
    screen.body.Get()->GetComponentsInChildren(graphics);
    ASSERT_EQ(graphics.size(), 2u);
    for (Platform::Graphic* g : graphics) EXPECT_NEAR(g->color.a, 0.0f, 1e-4f);
    EXPECT_NEAR(screen.body.Get()->GetTransform().LocalScale().x, 1.3f, 1e-4f);
    EXPECT_EQ(game.ActiveName(), "Level_3");

    // The wait for the next level runs from the grant and not from the click. The grant came in
    // frame 3 and 0.5 s is four frames, so frame 6 is still too early and frame 7 loads.
    game.Host().Step(2);
    EXPECT_EQ(game.ActiveName(), "Level_3");
    game.Host().Step(1);  // half a second after the grant
    EXPECT_EQ(game.ActiveName(), "Level_4");
    // Leaving a level also pays a reward that is still open, so this checks that a reward already
    // granted is not paid again by the load.
    EXPECT_FLOAT_EQ(Money(), before + 165) << "the load found the reward paid";
}

TEST_F(FinishScreens, WithoutAnimationTheBodyVanishesAtOnceAndKeepsItsScale) {
    WinLevel(3, 0);
    // Changed after the window has opened, which is enough because the click is what reads it. The
    // alpha is checked with no frame stepped in between.
    screen.claim.Get()->_pickWithAnimation = false;
    screen.claim.Get()->OnClick();
    std::vector<Platform::Graphic*> graphics;
    screen.body.Get()->GetComponentsInChildren(graphics);
    for (Platform::Graphic* g : graphics) EXPECT_EQ(g->color.a, 0.0f);
    // Five frames are 0.625 s, longer than the half second in which the animated version reaches
    // its full scale, so a scale change would show by now.
    game.Host().Step(5);
    EXPECT_EQ(screen.body.Get()->GetTransform().LocalScale().x, 1.0f);
}

TEST_F(FinishScreens, ASecondClaimClickDoesNothing) {
    WinLevel(3, 0);
    const float before = Money();
    screen.claim.Get()->OnClick();
    screen.claim.Get()->OnClick();
    // By now the reward has been paid, so the third click tests the state after the grant, while
    // the second tested the time before it. One payment of 110 must remain.
    game.Host().StepSeconds(0.5f);
    screen.claim.Get()->OnClick();
    game.Host().StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(Money(), before + 110);
}

TEST_F(FinishScreens, LeavingThroughTheNextLevelButtonWithoutClaimingPaysOnce) {
    addNextButton = true;
    // Two frames. The payment is checked at once after the tap, while the old level is still
    // active, and again after the load.
    game.Settings().levelTransitionDuration = 0.25f;
    WinLevel(3, 4);
    const float before = Money();
    Tap(kNextButton);
    EXPECT_EQ(game.LastState(), "SceneLoading");
    // Starting the load pays the reward, without a claim and before the scene changes. The
    // database of the new level then shows the same sum.
    EXPECT_FLOAT_EQ(Money(), before + 165);
    game.Host().Step(2);
    EXPECT_EQ(game.ActiveName(), "Level_4");
    EXPECT_FLOAT_EQ(Money(), before + 165);
    EXPECT_EQ(Platform::PlayerPrefs::GetInt("Money"), static_cast<int>(before) + 165);
}

TEST_F(FinishScreens, LeavingALostLevelPaysNothingBecauseTheClaimWasNeverShown) {
    game.Begin(3);
    // Only the lose window opens, so the claim inside the win window never wakes and has no reward
    // to settle when the level is left.
    game.Machine()->Push<Tessel::Core::LoseState>();
    game.Host().StepSeconds(1.0f);
    const float before = Money();
    game.Loader()->LoadLevel(4);
    game.Host().Step(2);
    EXPECT_EQ(game.ActiveName(), "Level_4");
    EXPECT_FLOAT_EQ(Money(), before);
}

TEST_F(FinishScreens, TheClaimTapIsSwallowedOnceByATapAnywhereLoaderAndTheNextTapLoads) {
    addTapAnywhere = true;
    // Puts the claim's own move to the next level far out of reach, so any load seen in this test
    // was started by a tap.
    game.Settings().loadNextSceneDelayForClaimButton = 5;
    game.Settings().levelTransitionDuration = 0.25f;
    WinLevel(3, 0);
    auto* loader = game.Engine().FindObjectOfType<Tessel::UI::GoNextLevelOnClick>();
    ASSERT_NE(loader, nullptr);
    const float before = Money();

    // This tap reaches both the claim button and the tap-anywhere loader. If the loader acted on
    // it, the level would change before the pick-up could be seen.
    Tap(kClaimButton);
    EXPECT_TRUE(screen.claim.Get()->IsClaimed);
    EXPECT_FALSE(loader->Was) << "re-armed";
    // Records that the one free tap has been used, so the next tap counts as a wish to go on.
    EXPECT_TRUE(loader->_isClaimClickMissed);
    EXPECT_EQ(game.LastState(), "WinState") << "the claim tap started no load";

    Tap(kEmptySpot);
    EXPECT_EQ(game.LastState(), "SceneLoading");
    EXPECT_FLOAT_EQ(Money(), before + 110) << "leaving paid the reward not yet granted";
    // Long enough for the transition and for the time at which the claim would have paid by
    // itself. The total still holds one reward of 110.
    game.Host().StepSeconds(1.0f);
    EXPECT_EQ(game.ActiveName(), "Level_4");
    EXPECT_FLOAT_EQ(Money(), before + 110) << "once";
}

TEST_F(FinishScreens, BeforeAnyClaimTheFirstTapAnywhereLoadsAtOnce) {
    addTapAnywhere = true;
    game.Settings().levelTransitionDuration = 0.25f;
    WinLevel(3, 0);
    Tap(kEmptySpot);
    EXPECT_EQ(game.LastState(), "SceneLoading");
    game.Host().StepSeconds(0.25f);
    EXPECT_EQ(game.ActiveName(), "Level_4");
}

TEST_F(FinishScreens, AFingerLiftedAnywhereLoadsAsAClickDoes) {
    addTapAnywhere = true;
    game.Settings().levelTransitionDuration = 0.25f;
    WinLevel(3, 0);
    // A real touch: no mouse event comes with it.
    auto& input = game.Engine().GetInput();
    // Press and lift are queued in separate frames, so the input system sees a touch begin and
    // then end.
    input.QueueTouch(0, Platform::TouchPhase::Began, Px(kEmptySpot));
    game.Host().Step();
    input.QueueTouch(0, Platform::TouchPhase::Ended, Px(kEmptySpot));
    game.Host().Step();
    EXPECT_EQ(game.LastState(), "SceneLoading");
}

// ---- Finish loaders ----

class Loaders : public ::testing::Test {
protected:
    // The boot scene always runs build and the level scenes run it while buildLevel is true. A
    // test assigns build before Begin, since that is when scenes call it.
    Loaders()
        : game([this](int index, const std::string&) {
              SceneObject* canvas = SceneObject::Create("Canvas");
              canvas->AddComponent<Platform::Canvas>();
              if (index == 0) build(canvas);
              else if (buildLevel) build(canvas);
          }) {
        game.Engine().AddSystem<Platform::UiSystem>();
    }
    void Tap(Vector2 canvasUnits) {
        game.Host().Tap(Px(canvasUnits));
        game.Host().Step();
    }
    // Starts as a function that does nothing, because calling an empty std::function would throw.
    std::function<void(SceneObject*)> build = [](SceneObject*) {};
    bool buildLevel = true;
    LevelGame game;
};

TEST_F(Loaders, ASecondClickAfterTheFirstStartedLoadingDoesNothing) {
    CountingLoader* counting = nullptr;
    build = [&counting](SceneObject* canvas) {
        SceneObject* button = ButtonAt("Next", kNextButton, &canvas->GetTransform());
        // The pointer is a local captured by reference, so it ends up at the loader of the scene
        // built last.
        counting = button->AddComponent<CountingLoader>();
        counting->_isButton = true;
    };
    game.Begin(2);
    Tap(kNextButton);
    Tap(kNextButton);
    // Goes round the button and calls the loader directly, which shows that the loader itself
    // refuses a second click through its Was flag.
    counting->OnClick();
    EXPECT_EQ(counting->loads, 1);
    EXPECT_TRUE(counting->Was);
}

TEST_F(Loaders, AButtonLoaderIgnoresTapsBesideIt) {
    CountingLoader* counting = nullptr;
    build = [&counting](SceneObject* canvas) {
        SceneObject* button = ButtonAt("Next", kNextButton, &canvas->GetTransform());
        counting = button->AddComponent<CountingLoader>();
        counting->_isButton = true;
    };
    game.Begin(2);
    Tap(kEmptySpot);
    EXPECT_EQ(counting->loads, 0);
    // Shows that the loader does work, so the zero above comes from the place of the tap and not
    // from a dead button.
    Tap(kNextButton);
    EXPECT_EQ(counting->loads, 1);
}

TEST_F(Loaders, TheNextLevelButtonLoadsTheFollowingSceneOnce) {
    build = [](SceneObject* canvas) {
        ButtonAt("Next", kNextButton, &canvas->GetTransform())->AddComponent<Tessel::UI::GoNextLevelOnClick>()->_isButton = true;
    };
    game.Settings().levelTransitionDuration = 0.5f;
    game.Begin(5);
    Tap(kNextButton);
    Tap(kNextButton);
    // The second tap falls within the 0.5 s transition, while the first load is still pending, and
    // must not push another SceneLoading state.
    EXPECT_EQ(game.Machine()->Count<Tessel::Core::SceneLoading>(), 1);
    game.Host().StepSeconds(0.5f);
    EXPECT_EQ(game.ActiveName(), "Level_6");
}

TEST_F(Loaders, TheReloadButtonLoadsTheActiveSceneAgain) {
    build = [](SceneObject* canvas) {
        ButtonAt("Retry", kNextButton, &canvas->GetTransform())->AddComponent<Tessel::UI::ReloadCurrentLevelOnClick>()->_isButton =
            true;
    };
    game.Begin(5);
    Tap(kNextButton);
    game.Host().Step();
    EXPECT_EQ(game.ActiveName(), "Level_5");
    // The active name is the same before and after a reload, so the build count is what proves it:
    // once for Begin and once for the button.
    EXPECT_EQ(game.Builds("Level_5"), 2);
}

TEST_F(Loaders, TheRecentLevelButtonLoadsTheLevelStartedLast) {
    // Only the boot scene gets the button, so the level that gets loaded holds just its canvas.
    buildLevel = false;
    build = [](SceneObject* canvas) {
        ButtonAt("Continue", kNextButton, &canvas->GetTransform())->AddComponent<Tessel::UI::GoRecentLevelOnClick>();
    };
    // Stored before the boot scene starts, as a previous session would have left it.
    Platform::SaveStore::Save<int>("LastSceneNumber", 7);
    game.Begin(0);
    Tap(kNextButton);
    EXPECT_EQ(game.ActiveName(), "Level_7");
}

TEST_F(Loaders, TheFixedLevelButtonLoadsItsLevelWithTheUsualCorrection) {
    buildLevel = false;
    int number = 4;
    build = [&number](SceneObject* canvas) {
        ButtonAt("Level", kNextButton, &canvas->GetTransform())->AddComponent<Tessel::UI::LoadLevelOnClick>()->levelNumber = number;
    };
    game.Begin(0);
    Tap(kNextButton);
    EXPECT_EQ(game.ActiveName(), "Level_4");

    // The builder captured number by reference, so the boot scene built next gives its button 12.
    // That lies beyond the last level, and the loader falls back to level 1 with one error.
    number = 12;
    game.Begin(0);
    game.Logs().Clear();
    Tap(kNextButton);
    EXPECT_EQ(game.ActiveName(), "Level_1");
    EXPECT_EQ(game.Logs().Count(Platform::LogLevel::Error, Tessel::Core::SceneLoader::MoreThanCountMessage), 1);
}

TEST_F(Loaders, AButtonLoaderWithoutAButtonFailsNamingTheButton) {
    build = [](SceneObject* canvas) {
        // In button mode the loader needs a DButton on its own object. This one has none, and the
        // error must name the missing type so that the scene can be corrected.
        SceneObject::Create("Broken", &canvas->GetTransform())->AddComponent<Tessel::UI::GoNextLevelOnClick>()->_isButton = true;
    };
    game.Begin(2);
    EXPECT_GE(game.Logs().Count(Platform::LogLevel::Error, "DButton"), 1);
}

TEST_F(Loaders, ATapAnywhereLoaderOutsideALevelFailsNamingTheLevel) {
    buildLevel = false;
    build = [](SceneObject*) { SceneObject::Create("Tap")->AddComponent<Tessel::UI::GoNextLevelOnClick>(); };
    game.Begin(0);
    // Cleared after the scene has started, so that only messages caused by the tap are counted.
    game.Logs().Clear();
    Tap(kEmptySpot);
    EXPECT_GE(game.Logs().Count(Platform::LogLevel::Error, "Level"), 1);
    EXPECT_EQ(game.ActiveName(), "Boot");
}

// ---- Labels ----

class Labels : public ::testing::Test {
protected:
    Labels()
        : game([this](int index, const std::string&) {
              if (index == 0) return;
              SceneObject* canvas = SceneObject::Create("Canvas");
              canvas->AddComponent<Platform::Canvas>();
              // Makes the text element first. The label component then goes on the same object,
              // which is how Text() below can find the wording through any label.
              auto label = [&canvas](const char* name) {
                  return Element(name, {540, 960}, {400, 100}, &canvas->GetTransform())->AddComponent<Platform::Text>();
              };
              auto* money = label("Money")->GetSceneObject()->AddComponent<Tessel::UI::MoneyLabel>();
              money->_label = money->GetComponent<Platform::Text>();
              money->_punchMode = PunchMode::None;
              moneyLabel = money;
              auto* reward = label("Reward")->GetSceneObject()->AddComponent<Tessel::UI::LevelRewardLabel>();
              reward->_label = reward->GetComponent<Platform::Text>();
              reward->_preText = "Reward: ";
              rewardLabel = reward;
              auto* multiplier = label("Multiplier")->GetSceneObject()->AddComponent<Tessel::LevelMultiplierLabel>();
              multiplier->_label = multiplier->GetComponent<Platform::Text>();
              multiplierLabel = multiplier;
              auto* level = label("Level")->GetSceneObject()->AddComponent<Tessel::UI::LevelLabel>();
              level->_label = level->GetComponent<Platform::Text>();
              level->_preText = "Level ";
              levelLabel = level;
          }) {
        game.Settings().winReward._startOffset = 100;
        game.Settings().winReward._chunks = {{10, 1}, {25, 5}};
    }
    std::string Text(Platform::Component* c) { return c->GetComponent<Platform::Text>()->text; }

    Platform::Ref<Tessel::UI::MoneyLabel> moneyLabel;
    Platform::Ref<Tessel::UI::LevelRewardLabel> rewardLabel;
    Platform::Ref<Tessel::LevelMultiplierLabel> multiplierLabel;
    Platform::Ref<Tessel::UI::LevelLabel> levelLabel;
    LevelGame game;
};

TEST_F(Labels, TheMoneyLabelRoundsHalfToEvenAndAddsTheDollarSign) {
    game.Begin(2);
    // Both amounts are exact halves in a float, so they test the tie: 1234.5 goes down to the even
    // 1234 and 1235.5 up to the even 1236.
    game.Db()->Money.SetValue(1234.5f);
    EXPECT_EQ(Text(moneyLabel.Get()), "1234$");
    game.Db()->Money.SetValue(1235.5f);
    EXPECT_EQ(Text(moneyLabel.Get()), "1236$");
    moneyLabel.Get()->_useDollarPostfix = false;
    // The postfix flag is only read when the label redraws, so a new amount is needed for the
    // change to show.
    game.Db()->Money.SetValue(99.0f);
    EXPECT_EQ(Text(moneyLabel.Get()), "99");
}

TEST_F(Labels, TheMoneyLabelShowsTheStoredMoneyWhenItAppears) {
    Platform::PlayerPrefs::SetInt("Money", 5000);
    game.Begin(2);
    EXPECT_EQ(Text(moneyLabel.Get()), "5000$");
}

TEST_F(Labels, TheRewardLabelShowsTheRewardWhenSwitchedOnAndDoesNotFollowLaterChanges) {
    Platform::SaveStore::Save<int>("PassedLevels", 5);
    game.Begin(2);
    EXPECT_EQ(Text(rewardLabel.Get()), "Reward: 165");
    // Six passed levels would give 190. The label keeps 165, because it reads the reward when it
    // is enabled and does not subscribe to the count.
    game.Db()->PassedLevels.SetValue(6);
    game.Host().Step();
    EXPECT_EQ(Text(rewardLabel.Get()), "Reward: 165");
    rewardLabel.Get()->GetSceneObject()->SetActive(false);
    rewardLabel.Get()->GetSceneObject()->SetActive(true);
    EXPECT_EQ(Text(rewardLabel.Get()), "Reward: 190") << "read again when shown again";
}

TEST_F(Labels, TheRewardLabelRoundsHalfToEven) {
    game.Settings().winReward._startOffset = 100.5f;
    // Without chunks the reward is the start offset alone, so the label has to round exactly
    // 100.5.
    game.Settings().winReward._chunks.clear();
    game.Begin(2);
    EXPECT_EQ(Text(rewardLabel.Get()), "Reward: 100");
    EXPECT_EQ(rewardLabel.Get()->FloatToText(101.5f), "Reward: 102");
}

TEST_F(Labels, TheMultiplierLabelReadsXOne) {
    game.Begin(2);
    EXPECT_EQ(Text(multiplierLabel.Get()), "x1");
    game.Level()->RewardMultiplier.SetValue(2.5f);
    // The label follows this value without a frame in between, and it shows a fraction only when
    // there is one: x1 but x2.5.
    EXPECT_EQ(Text(multiplierLabel.Get()), "x2.5");
}

TEST_F(Labels, TheLevelLabelShowsTheLevelThePlayerSeesAndRedrawsATenthOfASecondLater) {
    Platform::SaveStore::Save<int>("PassedLevels", 6);
    game.Begin(2);
    EXPECT_EQ(Text(levelLabel.Get()), "Level 7");
    EXPECT_FLOAT_EQ(levelLabel.Get()->UpdateRate(), 999.0f);
    EXPECT_FLOAT_EQ(levelLabel.Get()->StartRate(), 0.1f);
    // The label redraws on a timer and not on change: first after 0.1 s, then every 999 s. The new
    // count stays unseen until the first redraw, and the count set after that is not shown within
    // the test.
    game.Db()->PassedLevels.SetValue(7);
    EXPECT_EQ(Text(levelLabel.Get()), "Level 7");
    game.Host().StepSeconds(0.15f);
    EXPECT_EQ(Text(levelLabel.Get()), "Level 8");
    game.Db()->PassedLevels.SetValue(8);
    game.Host().StepSeconds(5.0f);
    EXPECT_EQ(Text(levelLabel.Get()), "Level 8") << "the next redraw is 999 s away";
}

}  // namespace
}  // namespace FlowTests
