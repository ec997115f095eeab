// The animator: transitions on each parameter kind, triggers consumed once, clips, cross-fades,
// layers, events, and controllers with mistakes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/Animation.h"
#include "platform/data/Resources.h"
#include "platform/engine/TypeRegistry.h"
#include "tests/host/TestHost.h"

namespace {
using namespace Platform;

// Builds a controller from JSON held in the test. The type is looked up by C++ type in the global
// registry, so RegisterAnimatorTypes has to run first, which the fixture's SetUp does. The path
// decides how errors name the record: "Test/Controller" appears in messages as
// resources/Test/Controller.json.
std::unique_ptr<AnimatorController> Controller(const std::string& json, const char* path = "Test/Controller") {
    auto* type = TypeRegistry::Global().TypeOf<AnimatorController>();
    auto record = Resources::Parse(json, "controller", type);
    // Ownership leaves the base-typed pointer here and is taken up again by the AnimatorController
    // pointer that is returned. The caller has to keep that pointer, because the animators are
    // handed the bare address.
    auto* c = dynamic_cast<AnimatorController*>(record.release());
    c->SetResourcePath(path);
    return std::unique_ptr<AnimatorController>(c);
}

// Idle leads to one state per parameter kind; Shot (0.2 s) returns to Idle when it ends.
const char* kMachine = R"({"fields": {
  "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Mode", "type": "Int"},
                 {"name": "Armed", "type": "Bool"}, {"name": "Fire", "type": "Trigger"},
                 {"name": "Calm", "type": "Bool", "defaultBool": true}],
  "layers": [{"name": "Base", "states": [
    {"name": "Idle", "clip": {"loop": true, "length": 1}, "transitions": [
      {"destination": "Run",   "duration": 0, "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]},
      {"destination": "Back",  "duration": 0, "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": -0.5}]},
      {"destination": "Mode2", "duration": 0, "conditions": [{"parameter": "Mode", "mode": "Equals", "threshold": 2}]},
      {"destination": "Other", "duration": 0, "conditions": [{"parameter": "Mode", "mode": "NotEqual", "threshold": 0},
                                                             {"parameter": "Mode", "mode": "Less", "threshold": 0}]},
      {"destination": "Guard", "duration": 0, "conditions": [{"parameter": "Armed", "mode": "If"}]},
      {"destination": "Angry", "duration": 0, "conditions": [{"parameter": "Calm", "mode": "IfNot"}]},
      {"destination": "Shot",  "duration": 0, "conditions": [{"parameter": "Fire", "mode": "If"}]}]},
    {"name": "Run"}, {"name": "Back"}, {"name": "Mode2"}, {"name": "Other"}, {"name": "Guard"}, {"name": "Angry"},
    {"name": "Shot", "clip": {"length": 0.2}, "transitions": [{"destination": "Idle", "hasExitTime": true, "duration": 0}]}]}]}})";

// Registers the tween and animator types before a test body runs, then gives tests a host to step
// frame by frame. The host runs at 75 frames per second, so 15 steps are 0.2 s.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTweenTypes(TypeRegistry::Global());
        RegisterAnimatorTypes(TypeRegistry::Global());
    }
    // Puts an animator on the given object, or on a new "unit" object when none is passed. The
    // component exists before it has a controller, so Rebind comes after the assignment.
    Animator* Make(AnimatorController* c, SceneObject* o = nullptr) {
        if (!o) o = host.CreateObject("unit");
        auto* a = o->AddComponent<Animator>();
        a->controller = c;
        a->Rebind();
        return a;
    }
    // State infos carry the hash of the state name rather than the text, so the expected name is
    // hashed the same way before comparing.
    static bool In(const Animator* a, const char* state, int layer = 0) {
        return a->GetCurrentAnimatorStateInfo(layer).nameHash == Animator::StringToHash(state);
    }
    Testing::TestHost host;
};

// Runs one parameter change per case against the Idle state. The transitions have duration 0, so a
// single frame after the change is enough to be in the new state. Mode -3 passes both conditions
// of the transition to Other (not 0, and below 0), while Mode 5 passes just the first and stays in
// Idle, so the conditions of one transition must hold together. Speed 0.5 against a threshold of
// 0.5 also stays, as Greater is strict.
TEST_F(AnimatorTest, TransitionsFireOnEachKindOfParameter) {
    auto c = Controller(kMachine);
    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*set)(Animator&);
        const char* expected;
    } cases[] = {
        {"float above", [](Animator& a) { a.SetFloat("Speed", 0.6f); }, "Run"},
        {"float below", [](Animator& a) { a.SetFloat(Animator::StringToHash("Speed"), -0.6f); }, "Back"},
        {"float at the threshold", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, "Idle"},
        {"int equal", [](Animator& a) { a.SetInteger("Mode", 2); }, "Mode2"},
        {"int not equal and below", [](Animator& a) { a.SetInteger("Mode", -3); }, "Other"},
        {"int neither", [](Animator& a) { a.SetInteger("Mode", 5); }, "Idle"},
        {"bool set", [](Animator& a) { a.SetBool("Armed", true); }, "Guard"},
        {"bool cleared", [](Animator& a) { a.SetBool("Calm", false); }, "Angry"},
        {"trigger", [](Animator& a) { a.SetTrigger("Fire"); }, "Shot"},
        {"trigger reset before the frame", [](Animator& a) { a.SetTrigger("Fire"); a.ResetTrigger("Fire"); }, "Idle"},
        {"nothing", [](Animator&) {}, "Idle"},
    };
    // The cases share one controller, so parameter values have to live in the animator. "float
    // above" leaves Speed at 0.6, and the next animator must still begin in Idle with Speed at its
    // default.
    for (const Case& k : cases) {
        Animator* a = Make(c.get());
        // The first frame runs with the defaults. Speed, Mode, Armed and Fire are at rest and Calm
        // starts true, so no condition holds and Idle stays.
        host.Step();
        ASSERT_TRUE(In(a, "Idle")) << k.what;
        k.set(*a);
        host.Step();
        EXPECT_TRUE(In(a, k.expected)) << k.what;
        // The object goes at once, so the next case steps its own animator alone.
        host.GetEngine().DestroyImmediate(a->GetSceneObject());
    }
}

TEST_F(AnimatorTest, ATriggerIsConsumedOnceByTheTransitionItFires) {
    auto c = Controller(kMachine);
    Animator* a = Make(c.get());
    int shots = 0;
    // The comparison binds tighter than +=, so this adds 1 on entering Shot and 0 on entering
    // another state.
    a->OnStateEntered.Subscribe([&](int, int hash) { shots += hash == Animator::StringToHash("Shot"); });
    a->SetTrigger("Fire");
    a->SetTrigger("Fire");  // twice before a frame: still one shot
    host.Step();
    EXPECT_TRUE(In(a, "Shot"));
    // GetBool also reads triggers; false here means the transition has used it up.
    EXPECT_FALSE(a->GetBool("Fire"));
    // Shot lasts 0.2 s, so one second covers its exit and a long stay in Idle. Had the second
    // SetTrigger been queued, Idle would have fired again and the count below would be 2.
    host.StepSeconds(1);
    EXPECT_TRUE(In(a, "Idle"));
    EXPECT_EQ(shots, 1);
    // A trigger set where no transition tests it waits until one does.
    a->Play("Run");
    a->SetTrigger("Fire");
    // Run has no transitions, so ten frames pass without the trigger being tested or cleared.
    host.Step(10);
    EXPECT_TRUE(a->GetBool("Fire"));
    // Back in Idle, the waiting trigger meets its condition on the next frame.
    a->Play("Idle");
    host.Step();
    EXPECT_TRUE(In(a, "Shot"));
    EXPECT_EQ(shots, 2);
    EXPECT_FALSE(a->GetBool("Fire"));
}

TEST_F(AnimatorTest, ParametersAreSetBeforeTheFirstFrameAndARebindKeepsThem) {
    auto c = Controller(kMachine);
    // Make is not used here because it calls Rebind, and the point is that a parameter can be set
    // before either a Rebind or a frame.
    auto* a = host.CreateObject("unit")->AddComponent<Animator>();
    a->controller = c.get();
    a->SetBool("Armed", true);  // no frame has run yet
    EXPECT_TRUE(a->GetBool("Armed"));
    // The rebind must keep the stored value instead of going back to the default of false;
    // otherwise the first frame would stay in Idle and not reach Guard.
    a->Rebind();
    EXPECT_TRUE(a->GetBool("Armed"));
    host.Step();
    EXPECT_TRUE(In(a, "Guard"));
}

// Mistyped names are reported through the log and otherwise ignored. Two writes to "Sped" give one
// warning, so code that repeats a mistake in each frame does not flood the log.
TEST_F(AnimatorTest, UnknownParametersAndStatesWarnOncePerName) {
    auto c = Controller(kMachine);
    Animator* a = Make(c.get());
    a->SetFloat("Sped", 1);
    a->SetFloat("Sped", 2);
    a->SetBool("Speed", true);  // a float, not a bool
    a->Play("Nowhere");
    host.Step();
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning, "no float parameter 'Sped'"), 1);
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning, "no bool parameter 'Speed'"), 1);
    EXPECT_EQ(host.Logs().Count(LogLevel::Warning, "no state"), 1);
    // The rejected SetBool must not have written through to the float of the same name.
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0);
    EXPECT_TRUE(In(a, "Idle"));
}

// A body that bobs on the base layer and an arm the upper layer swings.
const char* kPoses = R"({"fields": {
  "parameters": [{"name": "Walk", "type": "Bool"}],
  "layers": [
    {"name": "Base", "states": [
      {"name": "Stand", "transitions": [{"destination": "Walk", "duration": 0.4,
                                         "conditions": [{"parameter": "Walk", "mode": "If"}]}]},
      {"name": "Walk", "clip": {"loop": true, "length": 0.8, "tracks": [
         {"path": "Body", "channel": "PositionY", "curve": [[0, 0, 0, 0], [0.4, 1, 0, 0], [0.8, 0, 0, 0]]},
         {"path": "Body/Arm", "channel": "RotationX", "from": 0, "to": 40, "duration": 0.8, "yoyo": true}]},
       "events": [{"name": "Step", "time": 0.1}]}]},
    {"name": "Upper", "defaultWeight": 0.5, "states": [
      {"name": "Empty"},
      {"name": "Wave", "clip": {"tracks": [
         {"path": "Body/Arm", "channel": "RotationZ", "from": 80, "to": 80, "duration": 1},
         {"path": "Body/Arm", "channel": "ScaleY", "from": 2, "to": 2, "duration": 1}]}}]}]}})";

// Adds a small hierarchy whose names match the track paths "Body" and "Body/Arm", read from the
// object that carries the animator. The rest offsets, 2 for the body and 0.5 for the arm, are not
// zero, so a clip that replaced the rest pose instead of moving from it would show up.
class AnimatorPose : public AnimatorTest {
protected:
    void SetUp() override {
        AnimatorTest::SetUp();
        c = Controller(kPoses);
        SceneObject* root = host.CreateObject("unit");
        body = host.CreateObject("Body", &root->GetTransform());
        body->GetTransform().SetLocalPosition({0, 2, 0});
        arm = host.CreateObject("Arm", &body->GetTransform());
        arm->GetTransform().SetLocalPosition({0.5f, 0, 0});
        // The animator is made last, when the children already exist and stand in their rest
        // positions.
        a = Make(c.get(), root);
    }
    float BodyY() const { return body->GetTransform().LocalPosition().y; }
    Vector3 ArmEuler() const { return arm->GetTransform().LocalEulerAngles(); }
    std::unique_ptr<AnimatorController> c;
    SceneObject* body = nullptr;
    SceneObject* arm = nullptr;
    Animator* a = nullptr;
};

TEST_F(AnimatorPose, ClipsMoveFromTheRestPoseAndCrossFadesBlend) {
    host.Step(5);
    EXPECT_FLOAT_EQ(BodyY(), 2);  // standing: the rest pose
    a->SetBool("Walk", true);
    host.Step();  // the transition fires: the walk starts at 0 s and fades in over 0.4 s (30 frames)
    ASSERT_TRUE(a->IsInTransition(0));
    host.Step(15);
    // 0.2 s in, half faded: the keyed bob is halfway up (0.5) and counts half; the arm's yoyo swing is
    // at 20 degrees, half of it shown since standing does not animate the arm.
    EXPECT_NEAR(BodyY(), 2.25f, 1e-3f);
    EXPECT_NEAR(ArmEuler().x, 10, 0.01f);
    host.Step(16);  // 0.4133 s: faded in, just past the top of the bob and of the swing
    EXPECT_FALSE(a->IsInTransition(0));
    // The bob is 0.0133 s into its 0.4 s way down, a fraction t of 0.0333. With flat tangents the
    // curve gives 1 - 3t² + 2t³ = 0.9967, added to the rest height of 2.
    EXPECT_NEAR(BodyY(), 2.9967f, 1e-3f);
    // The swing covers 40 degrees in 0.4 s, that is 100 degrees per second. 0.0133 s after the top
    // it has come back by 1.33 degrees.
    EXPECT_NEAR(ArmEuler().x, 38.67f, 0.01f);
    host.Step(29);  // 0.8 s: the loop comes round to the start
    EXPECT_NEAR(BodyY(), 2, 1e-3f);
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.loop);
    // Normalized time counts loops since the state began and is not wrapped: 60 frames are 0.8 s,
    // one full length, and read 1 rather than 0.
    EXPECT_NEAR(info.normalizedTime, 1.0f, 1e-3f);
    // Standing again, every channel returns to rest.
    a->SetBool("Walk", false);
    // Walk had to be cleared before this, since Stand would otherwise start the transition back to
    // Walk at once.
    a->Play("Stand");
    host.Step();
    EXPECT_FLOAT_EQ(BodyY(), 2);
    EXPECT_NEAR(ArmEuler().x, 0, 1e-3f);
    // No track moves the arm's position, so its rest offset must come through the blending
    // unchanged.
    EXPECT_FLOAT_EQ(arm->GetTransform().LocalPosition().x, 0.5f);
}

TEST_F(AnimatorPose, AnUpperLayerBlendsByItsWeightOnlyWhereItAnimates) {
    a->Play("Walk");
    // The second argument selects the layer; the upper layer would otherwise stay in Empty.
    a->Play("Wave", 1);
    host.StepSeconds(0.4f);
    EXPECT_NEAR(ArmEuler().z, 40, 0.1f);  // 80 at weight 0.5
    // Scale blends from the rest value as well: 1 + (2 - 1) * 0.5 = 1.5, not 2 * 0.5.
    EXPECT_NEAR(arm->GetTransform().LocalScale().y, 1.5f, 1e-3f);
    EXPECT_NEAR(ArmEuler().x, 40, 1.0f);  // the base layer's swing goes on under it
    a->SetLayerWeight(1, 1);
    host.Step();
    EXPECT_NEAR(ArmEuler().z, 80, 0.1f);
    a->SetLayerWeight(1, 0);
    host.Step();
    EXPECT_NEAR(ArmEuler().z, 0, 0.1f);
    // The controller has layers 0 and 1, so 2 is the first index out of range. Unlike an unknown
    // name, a bad index throws.
    EXPECT_THROW(a->SetLayerWeight(2, 1), ArgumentOutOfRangeException);
    EXPECT_EQ(a->GetLayerIndex("Upper"), 1);
}

// The Step event sits 0.1 s into a 0.8 s loop, so it is due at 0.1, 0.9 and 1.7 s of walking. The
// stops fall at about 0.05, 0.15 and 0.95 s, and at 1.75 s after the pause, clear of those moments
// by several frames.
TEST_F(AnimatorPose, EventsFireEachLoopAndADisabledAnimatorHoldsItsPose) {
    int steps = 0;
    a->OnAnimationEvent.Subscribe([&](const AnimatorEventInfo& e) {
        // These checks run for the events of each loop, not just for the first one.
        EXPECT_EQ(e.name, "Step");
        EXPECT_EQ(e.stateHash, Animator::StringToHash("Walk"));
        ++steps;
    });
    a->Play("Walk");
    host.StepSeconds(0.05f);
    EXPECT_EQ(steps, 0);
    host.StepSeconds(0.1f);
    EXPECT_EQ(steps, 1);
    host.StepSeconds(0.8f);
    EXPECT_EQ(steps, 2);
    a->SetEnabled(false);
    const float held = BodyY();
    host.StepSeconds(1);
    EXPECT_EQ(steps, 2);
    EXPECT_FLOAT_EQ(BodyY(), held);
    a->SetEnabled(true);
    // The second spent disabled is not caught up. Walking goes on from 0.95 s to 1.75 s and passes
    // 1.7 s once; had the clock kept running, more events would have fired.
    host.StepSeconds(0.8f);
    EXPECT_EQ(steps, 3);
}

// Compiled throws on the first mistake it meets. The longer messages pin the whole location, from
// the record path down to the transition index, and the shorter ones leave out the leading part
// because the check looks for a substring.
TEST_F(AnimatorTest, ControllerMistakesNameTheRecordLayerStateAndTransition) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"fields": {"layers": [{"name": "Base", "states": [{"name": "A", "transitions": [{"destination": "B"}]}]}]}})",
         "resources/Test/Controller.json: layer 'Base', state 'A', transitions[0]: no state 'B' in this layer"},
        {R"({"fields": {"layers": [{"name": "Base", "states": [{"name": "A", "transitions": [{"destination": "A"}]}]}]}})",
         "resources/Test/Controller.json: layer 'Base', state 'A', transitions[0]: a transition without conditions needs an exit time"},
        {R"({"fields": {"layers": [{"name": "Base", "states": [{"name": "A"}],
              "anyStateTransitions": [{"destination": "A", "conditions": [{"parameter": "Go"}]}]}]}})",
         "resources/Test/Controller.json: layer 'Base', anyStateTransitions[0]: no parameter 'Go'"},
        {R"({"fields": {"parameters": [{"name": "Go", "type": "Float"}], "layers": [{"name": "Base", "states": [{"name": "A",
              "transitions": [{"destination": "A", "conditions": [{"parameter": "Go", "mode": "If"}]}]}]}]}})",
         "transitions[0]: the condition on 'Go' does not fit a float parameter"},
        {R"({"fields": {"layers": [{"name": "Base", "states": [{"name": "A"}, {"name": "A"}]}]}})",
         "layer 'Base': a second state named 'A'"},
        {R"({"fields": {"layers": [{"name": "Base", "defaultState": "Z", "states": [{"name": "A"}]}]}})",
         "layer 'Base': no default state 'Z'"},
        {R"({"fields": {"layers": [{"name": "Base"}]}})", "layer 'Base': a layer needs at least one state"},
    };
    for (const Case& k : cases) {
        auto c = Controller(k.json);
        try {
            c->Compiled();
            // ADD_FAILURE records the problem without leaving the test, so the remaining cases are
            // still tried.
            ADD_FAILURE() << "no error for " << k.message;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
        }
    }
    // On an animator the error is logged with its object, and the animator stays still.
    auto bad = Controller(cases[0].json);
    SceneObject* o = host.CreateObject("broken");
    auto* a = o->AddComponent<Animator>();
    a->controller = bad.get();
    // Rebind is not called here: ordinary frames have to bring the mistake to light, and no
    // exception may escape from Step.
    host.Step(3);
    // At least one, because the test does not fix how often the error is repeated over the three
    // frames.
    EXPECT_GE(host.Logs().Count(LogLevel::Error, "no state 'B' in this layer"), 1);
    EXPECT_EQ(a->LayerCount(), 0);
}

}  // namespace
