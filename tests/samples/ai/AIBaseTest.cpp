// The AI component base, the key-switched sample and the chase state, in small scenes.
#include "samples/ai/AIBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/GameStateMachine.h"
#include "kit/health/UnitHasher.h"
#include "platform/data/Data.h"
#include "platform/engine/Errors.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/Render.h"
#include "runtime/CoreSettings.h"
#include "platform/render/WorldText.h"
#include "samples/ai/GeneralAISettings.h"
#include "samples/ai/LambdaState.h"
#include "samples/ai/MoveTowardsTargetState.h"
#include "samples/ai/SampleAI.h"
#include "tests/host/TestHost.h"

namespace {
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::TestHost;
using Tessel::AIBase;
using Tessel::LambdaState;

// Settings of one test (lazy services made on demand), put back afterwards.
struct ScopedAiSettings {
    // The services are given the addresses of these members, so a test can change a field in
    // mid-run and the AIs see it in the next frame.
    AI::GeneralAISettings record;
    Tessel::Utils::CoreSettings core;
    ScopedAiSettings() {
        AI::GeneralAISettings::SetInstance(&record);
        Tessel::Utils::CoreSettings::SetInstance(&core);
    }
    // Clears both pointers before the members they refer to are destroyed.
    ~ScopedAiSettings() {
        AI::GeneralAISettings::SetInstance(nullptr);
        Tessel::Utils::CoreSettings::SetInstance(nullptr);
    }
};

// Counts the machine's ticks (through its one state) and its own periodic ticks.
class CountingAI : public AIBase {
public:
    int machineTicks = 0;
    int ownTicks = 0;
    std::string extra;
    // Kept so that a test which puts in a state of its own can return the machine to this one.
    AIState* state = nullptr;

protected:
    void InitStateMachine() override {
        _fsm = std::make_unique<::StateMachine>(0.0f);
        state = MakeState<LambdaState>([this] { ++machineTicks; });
        _fsm->SetState(state);
    }
    // Counted apart from the machine's ticks, because the two run at different rates: this one
    // follows _tickDelay.
    void Tick() override { ++ownTicks; }
    std::string GetAdditionalFsmDebugInfo() override { return extra; }
};

// Gives no commentary text, so the state label has to fall back to the type's name; the class name
// is therefore part of an expectation below.
class Unnamed : public AIState {
public:
    void OnEnter() override {}
    void Tick() override {}
    void OnExit() override {}
};

// Member order matters: the settings are in place before the host exists and are cleared after it
// has gone, and `machine` is created through `host`, so it must come after it.
struct AiScene {
    ScopedAiSettings settings;
    TestHost host;
    Tessel::Core::GameStateMachine* machine = host.CreateObject("GameStateMachine")->AddComponent<Tessel::Core::GameStateMachine>();

    CountingAI* Ai(float tickDelay) {
        SceneObject* o = host.CreateObject("AI");
        auto* ai = o->AddComponent<CountingAI>();
        // Set after AddComponent but before the first frame, so the delay already applies when
        // ticking begins.
        ai->_tickDelay = tickDelay;
        return ai;
    }
};

TEST(AIBase, TheMachineTicksEveryFrameAndTheOwnTickFollowsTheTickDelay) {
    struct Case {
        float tickDelay;
        int minOwn, maxOwn;
    };
    // A delay of -1 means a tick in every frame, hence exactly 225. With 1 s, three seconds give 3
    // or 4 ticks, depending on whether one falls at the very start; with 0.5 s, 6 or 7.
    for (const Case& c : {Case{-1, 225, 225}, Case{1, 3, 4}, Case{0.5f, 6, 7}}) {
        AiScene s;
        CountingAI* ai = s.Ai(c.tickDelay);
        s.host.Step(225);  // 3 s
        EXPECT_EQ(ai->machineTicks, 225) << c.tickDelay;
        EXPECT_GE(ai->ownTicks, c.minOwn) << c.tickDelay;
        EXPECT_LE(ai->ownTicks, c.maxOwn) << c.tickDelay;
    }
}

TEST(AIBase, StopsForGoodWhenTheGameFinishesAndWhileAIsAreSwitchedOff) {
    AiScene s;
    CountingAI* ai = s.Ai(-1);
    s.host.Step(2);
    s.settings.record.isAIEnabled = false;
    s.host.Step(3);
    // Two frames ran with AIs on and three with them off, so the count stays at 2. The switch
    // merely pauses: turning it back on gives the third tick.
    EXPECT_EQ(ai->machineTicks, 2);
    s.settings.record.isAIEnabled = true;
    s.host.Step(1);
    EXPECT_EQ(ai->machineTicks, 3);
    // The lost game, unlike the switch, ends the AI for good: isAIEnabled is still true here, yet
    // the component has disabled itself.
    s.machine->Push<Tessel::Core::LoseState>();
    s.host.Step(3);
    EXPECT_EQ(ai->machineTicks, 3);
    EXPECT_FALSE(ai->Enabled());
}

TEST(AIBase, GetNearestReturnsTheFirstOfTheScenesEnemiesInRangeInTheirOrderNotTheClosest) {
    AiScene s;
    CountingAI* ai = s.Ai(-1);
    ai->GetSceneObject()->AddComponent<Tessel::Enemy>();  // itself: skipped
    // Created from far to near, so the list order is the opposite of the distance order. With
    // range 10, 30 is too far and 8 is the first match, although 5 and 1 are closer.
    for (float z : {30.0f, 8.0f, 5.0f, 1.0f}) {
        SceneObject* o = s.host.CreateObject("Unit" + std::to_string(int(z)));
        o->GetTransform().SetPosition({0, 0, z});
        o->AddComponent<Tessel::Enemy>();
    }
    ASSERT_NE(ai->Hasher(), nullptr);
    s.host.Step();
    const std::vector<Tessel::Enemy*>& units = ai->Hasher()->Enemies();
    // The four units and the AI's own Enemy, which is in the list as well.
    ASSERT_EQ(units.size(), 5u);
    auto any = [](Tessel::Enemy*) { return true; };
    EXPECT_EQ(ai->GetNearest(units, 10, any)->GetSceneObject()->Name(), "Unit8");
    auto notEight = [](Tessel::Enemy* u) { return u->GetSceneObject()->Name() != "Unit8"; };
    EXPECT_EQ(ai->GetNearest(units, 10, notEight)->GetSceneObject()->Name(), "Unit5");
    EXPECT_EQ(ai->GetNearest(units, 8, any)->GetSceneObject()->Name(), "Unit5");  // strictly below d
    // The nearest unit is at distance 1. The AI's own Enemy is at distance 0 and would match if it
    // were not skipped.
    EXPECT_EQ(ai->GetNearest(units, 0.5f, any), nullptr);
}

TEST(AIBase, TheStateLabelShowsTheCommentaryOrTheTypeWithTheExtraInfoWhileTheOverlayShows) {
    AiScene s;
    // The types, the debug flag and the template must all be set before the AI is created, since
    // its label is expected to exist straight away, without a frame.
    Platform::RegisterRenderTypes(Platform::TypeRegistry::Global());
    s.settings.record.fsmDebugEnabled = true;
    s.settings.record.debugCanvasTemplate = "AI/StateLabel";
    CountingAI* ai = s.Ai(-1);
    ASSERT_TRUE(ai->StateLabel().Exists());
    auto* label = ai->GetSceneObject()->GetComponentInChildren<Platform::WorldText>(true);
    ASSERT_NE(label, nullptr);
    // The label sits on an object of its own below the AI, so it can be hidden without switching
    // the AI off.
    EXPECT_NE(label->GetSceneObject(), ai->GetSceneObject());
    EXPECT_EQ(label->GetTransform()->LocalPosition(), Vector3(0, 0, 0));

    // The machine gets just the address of this state and of `named`. Both are destroyed before
    // the scene, so the machine must be on another state by the end of the test.
    Unnamed unnamed;
    ai->Fsm()->SetState(&unnamed);
    ai->extra = " (3)";
    s.host.Step();
    EXPECT_EQ(label->text, "Unnamed (3)");
    // Has a commentary text but no tick action; the machine still ticks it in the following
    // frames, so a null action must be tolerated.
    LambdaState named(nullptr, "Harvesting");
    ai->Fsm()->SetState(&named);
    s.host.Step();
    EXPECT_EQ(label->text, "Harvesting (3)");

    // With an overlay, the label follows its visibility.
    auto* overlay = s.host.GetEngine().AddSystem<Platform::DevOverlay>();
    s.host.Step();
    // A newly added overlay is not visible, so the label that showed without any overlay is now
    // hidden.
    EXPECT_FALSE(label->GetSceneObject()->ActiveInHierarchy());
    overlay->SetVisible(true);
    ai->extra = "";
    s.host.Step();
    EXPECT_TRUE(label->GetSceneObject()->ActiveInHierarchy());
    EXPECT_EQ(label->text, "Harvesting");
    ai->Fsm()->SetState(ai->state);  // back to its own state before `named` goes
}

TEST(AIBase, AMissingLabelTemplateIsLoggedAndTheAIStillRuns) {
    AiScene s;
    s.settings.record.fsmDebugEnabled = true;
    s.settings.record.debugCanvasTemplate = "AI/NoSuchLabel";
    CountingAI* ai = s.Ai(-1);
    EXPECT_FALSE(ai->StateLabel().Exists());
    // Checked before any frame has run: the error comes from creating the AI, and the tick below
    // shows that its start-up was completed all the same.
    EXPECT_EQ(s.host.Logs().Count(Platform::LogLevel::Error, "AI: no state label"), 1);
    s.host.Step();
    EXPECT_EQ(ai->machineTicks, 1);
}

TEST(GeneralAISettings, AMissingFileIsLoggedOnceAndTheBuiltInSettingsServe) {
    TestHost host;
    const std::string empty = ::testing::TempDir() + "/no_ai_settings";
    Platform::Data::SetDirectory(empty);
    // Clears any installed instance, so that Current() has to try the file.
    AI::GeneralAISettings::SetInstance(nullptr);
    const AI::GeneralAISettings& first = AI::GeneralAISettings::Current();
    const AI::GeneralAISettings& second = AI::GeneralAISettings::Current();
    Platform::Data::SetDirectory("");
    AI::GeneralAISettings::SetInstance(nullptr);
    // The second call must return the settings kept from the first; loading again would also log a
    // second error and break the count below.
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(first.isAIEnabled);
    EXPECT_FALSE(first.fsmDebugEnabled);
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "GeneralAISettings.json is missing or bad"), 1);
}

TEST(SampleAI, KeysSwitchItsStatesAndEachStateWatchesTheFrameTime) {
    AiScene s;
    // Watched texts are static and outlive a test, so old entries are removed first; otherwise the
    // checks at the end could pass on leftovers.
    Platform::DevOverlay::Unwatch("Idle");
    Platform::DevOverlay::Unwatch("Rush");
    auto* ai = s.host.CreateObject("Sample")->AddComponent<Tessel::SampleAI>();
    using Platform::KeyCode;
    struct Step {
        KeyCode key;
        LambdaState* expected;
    };
    const std::vector<Step> steps{{KeyCode::I, ai->Idle()}, {KeyCode::O, ai->Run()},  {KeyCode::O, ai->Run()},
                                  {KeyCode::Y, ai->Rush()}, {KeyCode::I, ai->Rush()}, {KeyCode::Q, ai->Run()},
                                  {KeyCode::I, ai->Idle()}};
    for (const Step& step : steps) {
        s.host.PressKey(step.key);
        EXPECT_EQ(ai->Fsm()->CurrentState(), step.expected) << Platform::KeyCodeName(step.key);
    }
    // One frame at 75 frames per second, 1/75 s, printed as a float. Rush was left two steps
    // earlier, so its last text remains after the state ends.
    EXPECT_EQ(Platform::DevOverlay::WatchedText("Rush"), "0.013333334");
    EXPECT_EQ(Platform::DevOverlay::WatchedText("Idle"), "0.013333334");
}

TEST(Samples, LogsAMissingBodyOnceItStarts) {
    TestHost host;
    host.GetEngine().AddSystem<Platform::PhysicsWorld>();
    // AddComponent returns the body, and GetSceneObject leads back to its object, so both
    // components end up on the same one, the body first.
    host.CreateObject("WithBody")->AddComponent<Platform::Rigidbody>()->GetSceneObject()->AddComponent<Tessel::Samples>();
    host.CreateObject("WithoutBody")->AddComponent<Tessel::Samples>();
    host.Step(2);
    // One entry for two objects over two frames: the object with a body logs nothing, and the
    // other does not repeat its error.
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error, "Platform::Rigidbody not found!"), 1);
}

TEST(MoveTowardsTargetState, RunsTowardOrAwayFromItsTargetAtASpeedInItsRange) {
    for (int direction : {1, -1}) {
        TestHost host;
        host.GetEngine().AddSystem<Platform::PhysicsWorld>();
        SceneObject* mover = host.CreateObject("Mover");
        auto* body = mover->AddComponent<Platform::Rigidbody>();
        body->useGravity = false;
        SceneObject* target = host.CreateObject("Target");
        // The offset is 10 along x and 3 up. Flattened, the direction is exactly x; with the
        // height included, x would get only about 0.96 of the speed and the check below would
        // fail.
        target->GetTransform().SetPosition({10, 3, 0});
        Tessel::AI::Hunter::MoveTowardsTargetState chase(&mover->GetTransform(), body,
                                                         [&] { return &target->GetTransform(); }, {2, 4}, direction);
        chase.OnEnter();
        chase.Tick();
        // The speed may be anywhere in the range, so the test checks its bounds and then derives
        // the expected velocity from the actual value.
        EXPECT_GE(chase.RunSpeed(), 2);
        EXPECT_LE(chase.RunSpeed(), 4);
        const Vector3 v = chase.Velocity();
        EXPECT_NEAR(v.x, direction * chase.RunSpeed(), 1e-4f);  // level: the height difference is ignored
        EXPECT_NEAR(v.y, 0, 1e-4f);
        EXPECT_NEAR(v.z, 0, 1e-4f);
        chase.OnExit();
        // Leaving the state has to stop the body, or it would keep drifting after the chase.
        EXPECT_EQ(chase.Velocity(), Vector3(0, 0, 0));
    }
}

TEST(MoveTowardsTargetState, WithoutATargetItPicksAgainAndFacingItselfFails) {
    TestHost host;
    host.GetEngine().AddSystem<Platform::PhysicsWorld>();
    SceneObject* mover = host.CreateObject("Mover");
    auto* cc = mover->AddComponent<Platform::CharacterController>();
    Platform::Transform* pick = nullptr;
    int picks = 0;
    // The comma expression counts the call and then returns `pick`. Both are captured by
    // reference, so a target set later is seen by the next call.
    Tessel::AI::Hunter::MoveTowardsTargetState chase(&mover->GetTransform(), cc, [&] { return ++picks, pick; }, {1, 1}, 1,
                                                     "Chase");
    chase.OnEnter();
    chase.Tick();  // nothing to chase: picks again, stays put
    // One pick comes from OnEnter and one from the Tick that found no target.
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(mover->GetTransform().Position(), Vector3(0, 0, 0));
    // The chase still has no target, so the next Tick picks again, receives the mover's own
    // transform and has no direction to face.
    pick = &mover->GetTransform();
    EXPECT_THROW(
        {
            try {
                chase.Tick();
            } catch (const Platform::InvalidOperationException& e) {
                EXPECT_STREQ(e.what(), "Face to yourself!");
                // Rethrown after the message check, because EXPECT_THROW has to see the exception
                // leave the block to verify its type.
                throw;
            }
        },
        Platform::InvalidOperationException);
}

}  // namespace
