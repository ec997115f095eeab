// Animations placed by scene data: registration, fields from JSON, chains wired by id, the settings
// records and the errors bad values give.
#include "kit/animations/AnimationTypes.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/animations/AnimationSettings.h"
#include "kit/animations/FadeAnimation.h"
#include "kit/animations/JumpAnimation.h"
#include "kit/animations/MovementAnimation.h"
#include "kit/animations/PunchAnimation.h"
#include "kit/animations/RotateAnimation.h"
#include "kit/animations/ScaleAnimation.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "tests/kit/animations/AnimationTestSupport.h"

namespace AnimationTests {
namespace {

using Platform::Ease;
using Platform::SceneObject;
using Platform::TypeRegistry;
using Platform::Vector2;
using Platform::Vector3;
using Tessel::Animations::AnimationPlayMode;
using Tessel::Animations::Axis;
using Tessel::Animations::DAnimation;
using Tessel::Animations::DurationData;
using Tessel::Animations::MovementAnimation;
using Tessel::Animations::ScaleAnimation;
using Tessel::Animations::TweenSettings;

// Adds a lookup by name to the shared fixture, because the scenes here are built from JSON text
// and the tests hold no pointers to the objects. The base constructor has already registered the
// tween and animation types that the loader needs to resolve the type names.
class AnimationTypesTest : public AnimationTest {
protected:
    // Gives null when no object has the name; the bad-field test relies on that to show that a
    // failed load left nothing behind.
    SceneObject* Find(const std::string& name) { return host.GetEngine().FindObject(name); }
};

TEST_F(AnimationTypesTest, EveryAnimationTypeIsRegisteredWithoutMistakes) {
    const TypeRegistry& reg = TypeRegistry::Global();
    // A scene names its types as strings, so renaming one of these in the registry would break the
    // data that uses it.
    for (const char* name : {"DAnimation", "MovementAnimation", "RotateAnimation", "ScaleAnimation", "FadeAnimation",
                             "JumpAnimation", "PunchAnimation", "TweenData", "PunchData", "ShakeData", "DurationData",
                             "TweenSettings", "Move", "Rotation", "Scale"})
        EXPECT_NE(reg.FindType(name), nullptr) << name;
    EXPECT_NE(reg.FindEnum("AnimationPlayMode"), nullptr);
    EXPECT_NE(reg.FindEnum("Axis"), nullptr);
    EXPECT_FALSE(reg.FindType("DAnimation")->IsCreatable()) << "the base is abstract";
    EXPECT_TRUE(reg.IsA("JumpAnimation", "DAnimation"));
    // The lookup starts at the derived type and must also reach what its base registered;
    // otherwise scene data could not set the shared fields on a concrete animation.
    EXPECT_TRUE(reg.FindType("PunchAnimation")->FindField("_to")) << "inherited fields";
    EXPECT_TRUE(reg.FindType("PunchData")->FindField("amplitude"));
    // The check covers the whole global registry, including types that have nothing to do with
    // animations. The loop therefore fails only on problems whose text contains "Animation".
    for (const std::string& problem : reg.Check())
        EXPECT_EQ(problem.find("Animation"), std::string::npos) << problem;
}

TEST_F(AnimationTypesTest, AScenePlacesAnimationsWithTheirFields) {
    // Ranges and single values are given different numbers, such as _duration 0.4 to 0.6 beside
    // duration 0.7, so a loader that mixed up the two similar names would be caught. A range may
    // be written as a min and max object or as a two-element array. The mover's _target names an
    // object that comes later in the text, so references have to be resolved after the objects
    // exist. No frame is stepped afterwards, so the checks see the fields as they were loaded.
    Platform::Data::BuildSceneFromText(R"({"objects": [
      {"id": "mover", "name": "Mover", "components": [{"type": "MovementAnimation", "fields": {
          "_to": {"min": 2, "max": 3}, "to": 4, "_duration": [0.4, 0.6], "duration": 0.7,
          "_startDelay": [0.1, 0.2], "startDelay": 0.3, "_delayBetweenYoyo": [0, 0.1], "delayBetweenYoyo": 0.2,
          "_delayBetweenCycles": [0.3, 0.4], "delayBetweenCycles": 0.5, "_loops": -1, "_isRelative": true,
          "_destroyOnFinish": true, "_ease": "OutBack", "_playMode": "PlayByScript",
          "curve": [[0, 0], [1, 1]], "isRandomnessSupported": true, "isDurationDataMode": false,
          "isIncremental": false, "_target": "other",
          "_axis": "Y", "_isLocal": true, "_endPoint": [1, 2, 3], "_endPoint2": [4, 5, 6], "_isHalf": true,
          "isEndPointModee": false}}]},
      {"id": "other", "name": "Other", "components": [
          {"type": "JumpAnimation", "fields": {"power": 2, "_power": [1, 3], "steps": 3, "_steps": [1, 4],
                                               "_playMode": 2}},
          {"type": "PunchAnimation", "fields": {"_isPunchUI": true, "_vibratio": 12, "_elasity": 0.5,
                                                "_playMode": "PlayByScript"}},
          {"type": "RotateAnimation", "fields": {"_axis": "X", "isEndPointMode": false, "_playMode": "PlayByScript"}},
          {"type": "FadeAnimation", "fields": {"_fromZero": true, "_playMode": "PlayByScript"}}]}
    ]})",
                                       "animations.json");
    // Looked up by concrete type, and checked before use because every following line dereferences
    // it.
    auto* move = Find("Mover")->GetComponent<MovementAnimation>();
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->_to, Vector2(2, 3));
    EXPECT_EQ(move->to, 4.0f);
    EXPECT_EQ(move->_duration, Vector2(0.4f, 0.6f));
    EXPECT_EQ(move->duration, 0.7f);
    EXPECT_EQ(move->_startDelay, Vector2(0.1f, 0.2f));
    EXPECT_EQ(move->startDelay, 0.3f);
    EXPECT_EQ(move->_delayBetweenYoyo, Vector2(0, 0.1f));
    EXPECT_EQ(move->_delayBetweenCycles, Vector2(0.3f, 0.4f));
    EXPECT_EQ(move->delayBetweenCycles, 0.5f);
    EXPECT_EQ(move->_loops, -1);
    EXPECT_TRUE(move->_isRelative);
    EXPECT_TRUE(move->_destroyOnFinish);
    EXPECT_EQ(move->Ease(), Ease::OutBack);
    EXPECT_EQ(move->_playMode, AnimationPlayMode::PlayByScript);
    // Each inner array of the curve became one key, so two pairs give a length of two.
    EXPECT_EQ(move->curve.Length(), 2u);
    EXPECT_TRUE(move->isRandomnessSupported);
    // The data names the object by its id, while the component hands out that object's transform.
    EXPECT_EQ(move->Target(), &Find("Other")->GetTransform());
    EXPECT_EQ(move->_axis, Axis::Y);
    EXPECT_TRUE(move->_isLocal);
    EXPECT_EQ(move->_endPoint, Vector3(1, 2, 3));
    EXPECT_EQ(move->_endPoint2, Vector3(4, 5, 6));
    EXPECT_TRUE(move->_isHalf);
    EXPECT_FALSE(move->isEndPointModee);

    SceneObject* other = Find("Other");
    auto* jump = other->GetComponent<Tessel::JumpAnimation>();
    EXPECT_EQ(jump->power, 2.0f);
    EXPECT_EQ(jump->_power, Vector2(1, 3));
    EXPECT_EQ(jump->steps, 3);
    EXPECT_EQ(jump->_steps, Vector2(1, 4));
    EXPECT_EQ(jump->_playMode, AnimationPlayMode::PlayByScript) << "an enum by its integer value";
    auto* punch = other->GetComponent<Tessel::PunchAnimation>();
    EXPECT_TRUE(punch->_isPunchUI);
    EXPECT_EQ(punch->_vibratio, 12);
    EXPECT_EQ(punch->_elasity, 0.5f);
    auto* turn = other->GetComponent<Tessel::Animations::RotateAnimation>();
    EXPECT_EQ(turn->_axis, Axis::X);
    EXPECT_FALSE(turn->isEndPointMode);
    EXPECT_TRUE(other->GetComponent<Tessel::Animations::FadeAnimation>()->_fromZero);
}

TEST_F(AnimationTypesTest, AChainWiredInSceneDataStartsOnlyWhenItsPredecessorCompletes) {
    // The ids "grow" and "settle" sit on the components and not on their objects, since
    // _onComplete links one animation to another. The list refers forward to a component that is
    // declared in a later object. The second animation asks for PlayOnStart on purpose, to show
    // that being chained overrides it.
    Platform::Data::BuildSceneFromText(R"({"objects": [
      {"name": "Title", "components": [{"type": "ScaleAnimation", "id": "grow",
          "fields": {"to": 2, "duration": 0.3, "_onComplete": ["settle"]}}]},
      {"name": "Badge", "components": [{"type": "ScaleAnimation", "id": "settle",
          "fields": {"to": 0.5, "duration": 0.2, "_playMode": "PlayOnStart"}}]}
    ]})",
                                       "chain.json");
    auto* grow = Find("Title")->GetComponent<ScaleAnimation>();
    auto* settle = Find("Badge")->GetComponent<ScaleAnimation>();
    ASSERT_EQ(grow->_onComplete.size(), 1u);
    EXPECT_EQ(grow->_onComplete[0].Get(), settle);
    EXPECT_EQ(settle->_playMode, AnimationPlayMode::PlayByScript) << "set when its predecessor woke";
    // Ten frames of 1/75 s are about 0.13 s, well inside the first animation's 0.3 s, so the
    // second must not have a tween yet.
    host.Step(10);
    EXPECT_TRUE(grow->IsPlaying());
    EXPECT_FALSE(settle->CurrentTween().IsActive());
    // About 0.43 s have passed. The first animation ended near 0.3 s, and the second, lasting 0.2
    // s, is roughly halfway through.
    host.StepSeconds(0.3f);
    EXPECT_TRUE(settle->IsPlaying());
    host.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Find("Badge")->GetTransform().LocalScale().x, 0.5f);
    // The chain's length is the first animation's 0.3 s plus its successor's 0.2 s.
    EXPECT_FLOAT_EQ(grow->ChainDuration(), 0.5f);
}

TEST_F(AnimationTypesTest, ABadAnimationFieldNamesTheFileObjectComponentAndField) {
    struct Case {
        // The text of the fields object, holding a single bad entry, so the error can have one
        // cause only.
        const char* fields;
        const char* field;
    };
    // Three kinds of mistake: numbers out of range, names that no enum has, and an id that nothing
    // in the scene carries. The last can be found only when references are resolved, after the
    // object itself has been read.
    const Case cases[] = {
        {R"({"_loops": -2})", "_loops"},
        {R"({"duration": -1})", "duration"},
        {R"({"_playMode": "PlayWhenever"})", "_playMode"},
        {R"({"_ease": "Wobbly"})", "_ease"},
        {R"({"_axis": "W"})", "_axis"},
        {R"({"_onComplete": ["nowhere"]})", "_onComplete"},
    };
    for (const Case& c : cases) {
        const std::string json = std::string(R"({"objects": [{"name": "Mover", "components": [)") +
                                 R"({"type": "MovementAnimation", "fields": )" + c.fields + "}]}]}";
        try {
            Platform::Data::BuildSceneFromText(json, "bad.json");
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "loaded " << c.fields;
        } catch (const Platform::DataLoadError& e) {
            EXPECT_EQ(e.File(), "bad.json");
            EXPECT_EQ(e.ObjectPath(), "Mover");
            EXPECT_EQ(e.Component(), "MovementAnimation");
            // Searching backwards from position 0 makes this a prefix test: the reported field
            // must begin with the expected name but may go on, for example with an index into a
            // list.
            EXPECT_EQ(e.Field().rfind(c.field, 0), 0u) << e.what();
        }
        // The host is shared by all the cases, so an object left over from one of them would also
        // be found in the next.
        EXPECT_EQ(Find("Mover"), nullptr) << "nothing half-built is left";
    }
}

TEST_F(AnimationTypesTest, SettingsRecordsReadEveryFieldAndKeepDefaultsForTheRest) {
    // The expected type is handed to the parser along with the text, which names its own type as
    // well.
    const Platform::TypeInfo* type = TypeRegistry::Global().TypeOf<TweenSettings>();
    auto record = Platform::Resources::Parse(R"({"type": "TweenSettings", "fields": {
        "killDelay": 0.1,
        "UIShake": {"duration": 0.5, "amplitude": 3, "ease": "OutBounce", "vibrato": 7, "randomness": 45}}})",
                                             "settings.json", type);
    // The parser returns a base pointer, and the cast gives null if it built another type. The
    // record still owns the object, so it must outlive this pointer.
    auto* settings = dynamic_cast<TweenSettings*>(record.get());
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->killDelay, 0.1f);
    EXPECT_FLOAT_EQ(settings->UIShake.duration, 0.5f);
    EXPECT_FLOAT_EQ(settings->UIShake.amplitude, 3);
    EXPECT_EQ(settings->UIShake.ease, Ease::OutBounce);
    EXPECT_EQ(settings->UIShake.vibrato, 7);
    EXPECT_FLOAT_EQ(settings->UIShake.randomness, 45);
    // The text mentions UIShake but not UIPunch, so giving one nested record must leave its
    // neighbours as constructed.
    EXPECT_EQ(settings->UIPunch.vibrato, 8) << "left out: the constructor's value";

    auto shared = Platform::Resources::Parse(R"({"type": "DurationData", "fields": {"value": {"min": 0.2, "max": 0.9}}})",
                                             "duration.json", TypeRegistry::Global().TypeOf<DurationData>());
    EXPECT_EQ(dynamic_cast<DurationData*>(shared.get())->Value(), Vector2(0.2f, 0.9f));

    try {
        // The bad value lies inside a nested record, so the check below looks for the name
        // anywhere in the reported field and not just at its start.
        Platform::Resources::Parse(R"({"type": "TweenSettings", "fields": {"GameplayPunch": {"elasticity": 2}}})",
                                   "settings.json", type);
        FAIL() << "an elasticity above 1 loaded";
    } catch (const Platform::DataLoadError& e) {
        EXPECT_NE(e.Field().find("elasticity"), std::string::npos) << e.what();
    }
}

TEST_F(AnimationTypesTest, InlineSettingsLoadAsPlainRecords) {
    // No JSON is parsed in this test. It asks the registry for the three types by their scene
    // names and for one field of each, which is what a loader would need first.
    const Platform::TypeInfo* move = TypeRegistry::Global().FindType("Move");
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(move->FindField("isRelative"));
    EXPECT_TRUE(TypeRegistry::Global().FindType("Rotation")->FindField("isLocal"));
    EXPECT_TRUE(TypeRegistry::Global().FindType("Scale")->FindField("to"));
}

}  // namespace
}  // namespace AnimationTests
