// The level components are placed by scene data: names, bases and fields through the type registry,
// and a level scene written as data that runs to its win window and pays its reward.
#include "flow/FinishScreenTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/ClaimRewardOnClick.h"
#include "flow/FinishScreen.h"
#include "flow/FlowTypes.h"
#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateMachine.h"
#include "flow/LevelLabels.h"
#include "flow/LevelLoaders.h"
#include "flow/LevelTypes.h"
#include "kit/ui/UISettings.h"
#include "kit/ui/UiKitTypes.h"
#include "platform/data/Data.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/save/SaveDatabase.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"
#include "runtime/RuntimeTypes.h"
#include "tests/flow/FlowTestSupport.h"
#include "tests/host/TestHost.h"

namespace FlowTests {
namespace {
using Platform::TypeRegistry;

// Both tests call this first, so either one can run alone. The registry is global to the process,
// so when both run, the same types are registered twice, and each register function has to accept
// a repeated call.
void RegisterAll() {
    TypeRegistry& reg = TypeRegistry::Global();
    Platform::RegisterTweenTypes(reg);
    Platform::RegisterUiTypes(reg);
    Kavo::Global::RegisterRuntimeTypes(reg);
    Tessel::Core::RegisterFlowTypes(reg);
    Tessel::Core::RegisterLevelTypes(reg);
    Tessel::UI::RegisterKitUiTypes(reg);
    Tessel::UI::RegisterFinishScreenTypes(reg);
}

TEST(LevelTypes, RegistersEveryComponentWithItsBaseAndNoMistakes) {
    RegisterAll();
    const TypeRegistry& reg = TypeRegistry::Global();
    // These names are what scene data puts in its "type" field, so renaming one breaks the scenes
    // that use it. The null assert ends the test before t is dereferenced, while a type that is
    // merely not creatable is reported and the loop goes on.
    for (const char* name : {"SceneLoader", "LastLevelSceneLoader", "SceneTransitionAnimations", "GiveMeMoney", "Analytics",
                             "PlayTimeCounter", "GoNextLevelOnClick", "ReloadCurrentLevelOnClick", "GoRecentLevelOnClick",
                             "LoadLevelOnClick", "ClaimRewardOnClick", "GameFinishWindowsSwitcher", "LevelRewardLabel",
                             "LevelMultiplierLabel", "MoneyLabel", "LevelLabel"}) {
        const Platform::TypeInfo* t = reg.FindType(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->IsCreatable()) << name;
    }
    // Checked for presence only, outside the loop, so the test makes no demand that this base can
    // be created from data.
    EXPECT_NE(reg.FindType("FinishScreenSceneLoader"), nullptr);
    // Together with the next check this covers a chain of two links: GoNextLevelOnClick to
    // FinishScreenSceneLoader to ButtonListener.
    EXPECT_TRUE(reg.IsA("GoNextLevelOnClick", "FinishScreenSceneLoader"));
    EXPECT_TRUE(reg.IsA("FinishScreenSceneLoader", "ButtonListener"));
    // A template base is looked up by its full text, so the registered name has to include
    // "<float>" exactly.
    EXPECT_TRUE(reg.IsA("MoneyLabel", "TrackableValueUI<float>"));
    EXPECT_TRUE(reg.IsA("LevelLabel", "LabelBase"));
    EXPECT_TRUE(reg.IsA("Analytics", "GameStateMachineUser"));
    EXPECT_TRUE(reg.IsA("GameFinishWindowsSwitcher", "GameStateMachineUser"));
    EXPECT_NE(reg.FindEnum("LevelFinishedResult"), nullptr);
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // messages themselves.
    EXPECT_EQ(reg.Check(), std::vector<std::string>{});
}

TEST(LevelTypes, ALevelSceneWrittenAsDataOpensItsWinWindowAndPaysTheClaim) {
    RegisterAll();
    ScopedCoreSettings settings;
    // This is the amount expected further down: after one win the reward label shows "+150" and
    // the money label "150$".
    settings.Get().winReward._startOffset = 150;
    // Longer than the time stepped after the tap (one step plus 0.4 seconds), so the next scene is
    // not due to load before the money label is read.
    settings.Get().loadNextSceneDelayForClaimButton = 10;
    Tessel::UI::UISettings ui;
    // Must stay below the 0.3 seconds stepped after the win, or the window would still be closed
    // when the claim button is looked up.
    ui.winWindowOpenDelay = 0.25f;
    Tessel::UI::UISettings::SetInstance(&ui);
    Platform::ScopedSaveDatabase save;
    Platform::Testing::TestHost host;
    // The tween and UI systems are added before the scene is built, so they are in place by the
    // first step.
    host.GetEngine().AddSystem<Platform::TweenManager>();
    host.GetEngine().AddSystem<Platform::UiSystem>();
    // Fields refer to objects by id, and an id may be declared later in the text: "fade" and "win"
    // are both used before their objects appear. The window starts inactive with the claim button
    // inside it. Popup and Reward come after that button in the window and turn raycastTarget off,
    // so neither text takes the tap meant for it.
    Platform::Data::BuildSceneFromText(R"({"objects": [
        {"name": "Systems", "components": [
            {"type": "GameStateMachine", "fields": {"_startState": "Running"}},
            {"type": "GameProgressionDatabase"}, {"type": "SceneLoader"}]},
        {"name": "Level", "components": [{"type": "Level", "fields": {"_sceneNumber": 1}}]},
        {"name": "Transition", "components": [{"type": "SceneTransitionAnimations", "fields": {"_fadeOut": "fade"}}]},
        {"name": "FadeOut", "id": "fade", "active": false},
        {"name": "Windows", "components": [
            {"type": "GameFinishWindowsSwitcher", "fields": {"_winWindow": "win", "_loseWindow": null}}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Money", "id": "moneyText", "components": [{"type": "RectTransform"}, {"type": "Text"},
                {"type": "MoneyLabel", "fields": {"_label": "moneyText", "_punchMode": "None"}}]},
            {"name": "WinWindow", "id": "win", "active": false,
             "components": [{"type": "RectTransform", "fields": {"sizeDelta": [1080, 1920]}}], "children": [
                {"name": "Claim", "components": [
                    {"type": "RectTransform", "fields": {"sizeDelta": [1080, 1920]}},
                    {"type": "Image"}, {"type": "DButton"},
                    {"type": "ClaimRewardOnClick", "fields": {"_body": "body", "_popupLabel": "popup", "_pickWithAnimation": true}}],
                 "children": [{"name": "Body", "id": "body", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
                {"name": "Popup", "id": "popup", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"raycastTarget": false}}]},
                {"name": "Reward", "id": "rewardText", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"raycastTarget": false}},
                    {"type": "LevelRewardLabel", "fields": {"_label": "rewardText", "_preText": "+"}}]}]}]}]})",
                                       "level scene");
    // The first step enters the start state Running, so the win below is pushed onto a machine
    // that is already running.
    host.Step();
    auto* machine = host.GetEngine().FindObjectOfType<Tessel::Core::GameStateMachine>();
    ASSERT_NE(machine, nullptr);
    machine->Push<Tessel::Core::WinState>();
    host.StepSeconds(0.3f);
    // The button sits under the inactive window, so finding it is the evidence that the window has
    // opened.
    auto* claim = host.GetEngine().FindObjectOfType<Tessel::ClaimRewardOnClick>();
    ASSERT_NE(claim, nullptr) << "the win window opened";
    auto* reward = host.GetEngine().FindObjectOfType<Tessel::UI::LevelRewardLabel>();
    // The "+" comes from _preText in the scene and the 150 from _startOffset with one level won.
    EXPECT_EQ(reward->GetComponent<Platform::Text>()->text, "+150") << "one level won";

    // The claim button is given the same 1080 by 1920 size as its window, so the tap does not have
    // to aim at a small target.
    host.Tap({270, 480});
    host.Step();
    EXPECT_TRUE(claim->IsClaimed);
    // The claim flag is expected after a single step, but _pickWithAnimation is on, so time is
    // allowed for the animation before the money is read.
    host.StepSeconds(0.4f);
    auto* money = host.GetEngine().FindObjectOfType<Tessel::UI::MoneyLabel>();
    // The total equals the reward alone, so this relies on no money being left over from an
    // earlier save. No field in the scene supplies the "$".
    EXPECT_EQ(money->GetComponent<Platform::Text>()->text, "150$");
    Tessel::UI::UISettings::SetInstance(nullptr);
}

}  // namespace
}  // namespace FlowTests
