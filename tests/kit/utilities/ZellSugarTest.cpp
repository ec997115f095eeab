// Task waits of the core framework and activation through parents.
#include "kit/utilities/ZellSugar.h"

#include <gtest/gtest.h>

#include "platform/tween/Tween.h"
#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Development::Global::Code::System::ZellSugar;
using Platform::SceneObject;
using Platform::Testing::TestHost;

// A component runs one coroutine through four waits in turn and records the frame at which each
// ended, so the tests can step the host and see exactly which wait is still holding. The first
// three tests share it for order, frozen time and destruction. The later ones use it as a plain
// component through which ZellSugar reaches an object for activation and for the pop effect, and
// the last checks null tests on references.
struct Sequence : Platform::Component {
    bool flag = false;
    int stage = 0;
    long frameAtStage[5] = {};
    // The increment comes first, so the four marks fill slots 1 to 4 and slot 0 stays zero.
    void Mark() { frameAtStage[++stage] = Platform::Time::FrameCount(); }
    Platform::Task Run() {
        co_await ZellSugar::NextFrame();
        Mark();
        co_await ZellSugar::Delay(0.2f);
        Mark();
        co_await ZellSugar::Until([this] { return flag; });
        Mark();
        co_await ZellSugar::While([this] { return flag; });
        Mark();
    }
};

TEST(ZellSugar, WaitsResumeInOrderOncePerFrame) {
    TestHost host;
    auto* s = host.CreateObject("s")->AddComponent<Sequence>();
    Platform::Task t = s->Run();
    host.Step();
    EXPECT_EQ(s->stage, 1);
    // At 75 frames per second the 0.2 s delay takes 15 frames.
    host.Step(15);
    EXPECT_EQ(s->stage, 2);
    EXPECT_EQ(s->frameAtStage[2] - s->frameAtStage[1], 15);
    // With the flag still false, extra frames do not get past Until.
    host.Step(5);
    EXPECT_EQ(s->stage, 2);
    s->flag = true;
    host.Step();
    EXPECT_EQ(s->stage, 3);
    // The flag is now true, which releases Until but holds While.
    host.Step(3);
    EXPECT_EQ(s->stage, 3);
    s->flag = false;
    host.Step();
    EXPECT_EQ(s->stage, 4);
    EXPECT_TRUE(t.IsDone());
}

TEST(ZellSugar, DelayDoesNotAdvanceWhileTimeIsFrozen) {
    TestHost host;
    auto* s = host.CreateObject("s")->AddComponent<Sequence>();
    // The returned task is dropped, yet the coroutine goes on, as the stages below show.
    s->Run();
    host.Step();
    Platform::Time::SetTimeScale(0);
    // A hundred frames would cover the delay many times over, but at time scale 0 they add nothing
    // to it.
    host.Step(100);
    EXPECT_EQ(s->stage, 1);
    Platform::Time::SetTimeScale(1);
    // One frame more than the nominal 15 gives 16 / 75 = 0.213 s, just past the delay.
    host.Step(16);
    EXPECT_EQ(s->stage, 2);
}

TEST(ZellSugar, AWaitingTaskEndsSilentlyWhenItsComponentIsDestroyed) {
    TestHost host;
    auto* s = host.CreateObject("s")->AddComponent<Sequence>();
    Platform::Task t = s->Run();
    host.Step();
    Platform::Destroy(s->GetSceneObject());
    // Thirty frames are 0.4 s, long enough for the delay to have ended had the task survived.
    host.Step(30);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

TEST(ZellSugar, EnableAndDisableSwitchTheObject) {
    TestHost host;
    SceneObject* o = host.CreateObject("o");
    auto* s = o->AddComponent<Sequence>();
    ZellSugar::Disable(s);
    EXPECT_FALSE(o->ActiveSelf());
    ZellSugar::Enable(o);
    EXPECT_TRUE(o->ActiveSelf());
    EXPECT_NO_THROW(ZellSugar::Enable(nullptr));
}

TEST(ZellSugar, ParentActivationFallsBackToTheOwnObjectAtTheRoot) {
    TestHost host;
    SceneObject* parent = host.CreateObject("parent");
    SceneObject* child = host.CreateObject("child", &parent->GetTransform());
    auto* inChild = child->AddComponent<Sequence>();
    // The call switches the parent object; the child keeps its own flag and is inactive merely
    // through its parent.
    ZellSugar::DisableParent(inChild);
    EXPECT_FALSE(parent->ActiveSelf());
    EXPECT_TRUE(child->ActiveSelf());
    ZellSugar::EnableParent(inChild);
    EXPECT_TRUE(parent->ActiveSelf());
    auto* atRoot = parent->AddComponent<Sequence>();
    // This object has no parent, so the same call switches the object itself.
    ZellSugar::DisableParent(atRoot);
    EXPECT_FALSE(parent->ActiveSelf());
    ZellSugar::EnableParent(atRoot);
    EXPECT_TRUE(parent->ActiveSelf());
    EXPECT_NO_THROW(ZellSugar::EnableParent(nullptr));
}

// At 75 frames per second 0.1 s is 7.5 frames.
TEST(ZellSugar, PopEffectScalesUpThenBackToOne) {
    TestHost host;
    SceneObject* o = host.CreateObject("fillPanel");
    auto* s = o->AddComponent<Sequence>();
    Platform::Transform& node = o->GetTransform();
    ZellSugar::PopEffect(s);
    // Four frames are 0.053 s, about halfway through the rise.
    host.Step(4);
    const float rising = node.LocalScale().x;
    EXPECT_GT(rising, 1.0f);
    EXPECT_LT(rising, 1.1f);
    // Eight frames are 0.107 s, just past the peak at 7.5 frames, so the scale is slightly below
    // 1.1.
    host.Step(4);
    const float top = node.LocalScale().x;
    EXPECT_GT(top, 1.09f);
    EXPECT_LE(top, 1.1f + 1e-5f);
    EXPECT_EQ(node.LocalScale().y, top);
    EXPECT_EQ(node.LocalScale().z, top);
    // Eighteen frames in total are 0.24 s, longer than the rise and fall of 0.1 s each.
    host.Step(10);
    EXPECT_FLOAT_EQ(node.LocalScale().x, 1.0f);
    EXPECT_FALSE(Platform::TweenManager::Current().IsTweening(o));
}

TEST(ZellSugar, PopEffectKillsTheNodesRunningTweensFirst) {
    TestHost host;
    SceneObject* o = host.CreateObject("panel");
    auto* s = o->AddComponent<Sequence>();
    // This tween would run for ten seconds and fight over the scale if it were left active.
    Platform::Tween grow = Platform::DOScale(o->GetTransform(), 5.0f, 10.0f);
    ZellSugar::PopEffect(s, 1.5f, 0.2f);
    EXPECT_FALSE(grow.IsActive());
    host.Step(40);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1.0f);
    EXPECT_NO_THROW(ZellSugar::PopEffect(nullptr));
}

TEST(ZellSugar, NullSeesEmptyAndDestroyedReferences) {
    TestHost host;
    SceneObject* o = host.CreateObject("o");
    Platform::Ref<SceneObject> ref = o;
    EXPECT_FALSE(ZellSugar::Null(o));
    EXPECT_FALSE(ZellSugar::Null(ref));
    // A bare nullptr carries no object type, so the cast supplies one.
    EXPECT_TRUE(ZellSugar::Null(static_cast<SceneObject*>(nullptr)));
    Platform::DestroyImmediate(o);
    // The check goes through the weak reference because the raw pointer now dangles.
    EXPECT_TRUE(ZellSugar::Null(ref));
    int missing = 0;
    ZellSugar::IfNull(ref, [&](const Platform::Ref<SceneObject>&) { ++missing; });
    ZellSugar::IfNotNull(ref, [&](const Platform::Ref<SceneObject>&) { missing += 10; });
    // The result tells the callbacks apart: 1 means IfNull alone ran, 10 IfNotNull alone, and 11
    // both.
    EXPECT_EQ(missing, 1);
}

}  // namespace
}  // namespace UtilitiesTests
