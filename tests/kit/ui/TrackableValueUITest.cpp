// Labels bound to an observable value: plain redraws, the punch rules, counting animations and their
// start values, and the error for values that cannot count.
#include "kit/ui/TrackableValueUI.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit/animations/AnimationTypes.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "tests/host/TestHost.h"

namespace UiKitTests {
namespace {
using Platform::Vector3;
using Platform::Testing::TestHost;
using Tessel::Common::TrackableValue;
using Tessel::UI::TrackableValueUI;

// Binds a label to an observable value through two small overrides and checks what it shows as the
// value changes. A scene builds a host, an inactive root with the label component, and child
// objects for icon and text; tests adjust the fields, call SwitchOn, then set the value and step
// time. Without a counting duration a change is written at once and may punch a scale. With one,
// the text counts from the last target and the punch follows when the count ends.
template <class T>
class ValueLabel : public TrackableValueUI<T> {
public:
    TrackableValue<T>* value = nullptr;
    Platform::Object* owner = nullptr;
    TrackableValue<T>* FindTrackable() override { return value; }
    Platform::Object* TrackableOwner() override { return owner; }
};

// A label with an icon; the label object starts inactive so the fields are set before it switches on.
template <class T>
struct LabelScene {
    TrackableValue<T> value;  // outlives the host, whose teardown switches the label off
    TestHost host;
    Platform::SceneObject* root = host.CreateObject("Money");
    Platform::SceneObject* iconObject = host.CreateObject("Coin", &root->GetTransform());
    Platform::SceneObject* labelObject = host.CreateObject("Amount", &root->GetTransform());
    Platform::Text* text = labelObject->AddComponent<Platform::Text>();
    ValueLabel<T>* label = nullptr;

    explicit LabelScene(T initial = T{}) : value(initial) {
        // Punches take the house settings from data/resources/TweenSettings.json.
        Platform::RegisterTweenTypes(Platform::TypeRegistry::Global());
        // The global registry outlives the scene and each scene registers again, so registering
        // the same types repeatedly has to be accepted.
        Tessel::Animations::RegisterAnimationTypes(Platform::TypeRegistry::Global());
        host.GetEngine().AddSystem<Platform::TweenManager>();
        root->SetActive(false);
        label = root->AddComponent<ValueLabel<T>>();
        label->value = &value;
        label->_label = text;
        label->_icon = iconObject;
    }
    // SetActive itself subscribes and redraws, as ASwitchedOffLabelStopsListening shows by reading
    // the text without a step; the step then runs one frame.
    void SwitchOn() {
        root->SetActive(true);
        host.Step();
    }
    bool IconPunching() const { return Platform::TweenManager::Current().IsTweening(iconObject); }
    bool LabelPunching() const { return Platform::TweenManager::Current().IsTweening(labelObject); }
};

TEST(TrackableValueUI, HelloWorldTheLabelShowsTheValueAndEveryChange) {
    LabelScene<float> s(57);
    s.SwitchOn();
    EXPECT_EQ(s.text->text, "57");
    // No step follows the change: a plain redraw happens inside SetValue.
    s.value.SetValue(0.5f);
    EXPECT_EQ(s.text->text, "0.5");
    s.value.SetValue(1250);
    EXPECT_EQ(s.text->text, "1250");
}

TEST(TrackableValueUI, TheDrawAtActivationAndChangesInTheFirstTenthOfASecondDoNotPunch) {
    LabelScene<float> s(5);
    s.SwitchOn();
    EXPECT_FALSE(s.IconPunching());
    s.value.SetValue(6);
    EXPECT_FALSE(s.IconPunching());
    // The change to 6 came one frame after activation, inside the quiet tenth of a second; 0.11 s
    // more leads past it.
    s.host.StepSeconds(0.11f);
    s.value.SetValue(7);
    EXPECT_TRUE(s.IconPunching());
    // _punchMode is left at its default here, which punches the icon alone.
    EXPECT_FALSE(s.LabelPunching());
}

// One row of the table: a mode, which object gets a tween, and whose scale is first put back to
// the remembered one. Restoring and punching are separate columns because Both restores two
// objects but punches one.
struct PunchCase {
    PunchMode mode;
    bool iconPunched;
    bool labelPunched;
    bool iconRestored;
    bool labelRestored;
};

TEST(TrackableValueUI, ThePunchModeChoosesWhatIsRestoredAndWhatIsPunched) {
    const PunchCase cases[] = {
        {PunchMode::Icon, true, false, true, false},
        {PunchMode::Label, false, true, false, true},
        {PunchMode::Both, false, true, true, true},  // both restored, only the label punched
        {PunchMode::None, false, false, false, false},
    };
    for (const PunchCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        LabelScene<float> s(1);
        s.label->_punchMode = c.mode;
        s.SwitchOn();
        s.host.StepSeconds(0.2f);
        EXPECT_EQ(s.label->CanPunch(), c.mode != PunchMode::None);
        // The scales are changed after activation, when 1 has already been remembered, so a
        // restore shows as a return to 1 and an untouched object keeps its 3 or 2.
        s.iconObject->GetTransform().SetLocalScale({3, 3, 3});
        s.labelObject->GetTransform().SetLocalScale({2, 2, 2});
        s.value.SetValue(2);
        // These checks come before any step, so the new punch has not yet moved the scale and what
        // is read is the restore alone.
        EXPECT_EQ(s.IconPunching(), c.iconPunched);
        EXPECT_EQ(s.LabelPunching(), c.labelPunched);
        const Vector3 iconScale = c.iconRestored ? Vector3{1, 1, 1} : Vector3{3, 3, 3};
        const Vector3 labelScale = c.labelRestored ? Vector3{1, 1, 1} : Vector3{2, 2, 2};
        EXPECT_EQ(s.iconObject->GetTransform().LocalScale(), iconScale);
        EXPECT_EQ(s.labelObject->GetTransform().LocalScale(), labelScale);
        // The punch springs back to the remembered scale.
        s.host.StepSeconds(1.0f);
        if (c.iconPunched) {
            EXPECT_EQ(s.iconObject->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
        }
        if (c.labelPunched) {
            EXPECT_EQ(s.labelObject->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
        }
    }
}

TEST(TrackableValueUI, ANewPunchKillsTheRunningOneAndStartsFromTheRememberedScale) {
    LabelScene<float> s(1);
    s.SwitchOn();
    s.host.StepSeconds(0.2f);
    s.value.SetValue(2);
    // A copy of the handle keeps pointing at the first tween after the field has been given the
    // second one.
    const Platform::Tween first = s.label->_punchTween;
    s.host.Step(5);
    // The icon must be away from its resting scale here, or the check for scale 1 after the second
    // change would prove nothing.
    EXPECT_NE(s.iconObject->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
    s.value.SetValue(3);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(s.label->_punchTween.IsActive());
    EXPECT_EQ(s.iconObject->GetTransform().LocalScale(), (Vector3{1, 1, 1}));
}

TEST(TrackableValueUI, AMissingIconIsSkipped) {
    LabelScene<float> s(1);
    s.label->_icon = nullptr;
    s.SwitchOn();
    s.host.StepSeconds(0.2f);
    s.value.SetValue(2);
    EXPECT_EQ(s.text->text, "2");
    // In the default mode the icon is the only thing to punch, so without one no tween is started,
    // though the text is still redrawn.
    EXPECT_FALSE(s.label->_punchTween.IsActive());
}

// Texts shown frame by frame while stepping `seconds`.
template <class T>
std::vector<int> CountedTexts(LabelScene<T>& s, float seconds) {
    std::vector<int> shown;
    // The end is measured in game time, and the loop stops at the first frame that reaches it, so
    // it can run up to one frame longer than asked.
    const double end = s.host.GetEngine().GetTime().time + seconds;
    while (s.host.GetEngine().GetTime().time < end) {
        s.host.Step();
        // This reads whole numbers only, which suits counted texts because each step is rounded.
        shown.push_back(std::stoi(s.text->text));
    }
    return shown;
}

TEST(TrackableValueUI, CountingFromZeroToAHundredTakesOneSecondThenPunchesTheIcon) {
    LabelScene<float> s(0);
    s.label->_numericAnimationDuration = 1.0f;
    s.SwitchOn();
    s.host.StepSeconds(1.5f);  // the count at activation (0 to 0) has ended and its punch settled
    EXPECT_EQ(s.text->text, "0");
    EXPECT_FALSE(s.IconPunching());

    s.value.SetValue(100);
    // At 75 game frames a second 0.98 s is 73.5 frames, so 74 are made and the loop stops near
    // 0.987 s, just short of the one-second count. The 0.05 s stepped below then carries it past
    // the end.
    const std::vector<int> shown = CountedTexts(s, 0.98f);
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.front(), 10);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
    EXPECT_GE(std::set<int>(shown.begin(), shown.end()).size(), 20u);  // it counts, it does not jump
    EXPECT_FALSE(s.IconPunching());  // the count is still running

    s.host.StepSeconds(0.05f);
    EXPECT_EQ(s.text->text, "100");
    EXPECT_TRUE(s.IconPunching());
    EXPECT_FLOAT_EQ(s.label->_lastDesired, 100);
}

TEST(TrackableValueUI, AChangeWhileCountingStartsANewCountFromTheLastTarget) {
    LabelScene<float> s(0);
    s.label->_numericAnimationDuration = 1.0f;
    s.SwitchOn();
    s.host.StepSeconds(1.5f);
    s.value.SetValue(100);
    s.host.StepSeconds(0.5f);
    const int midway = std::stoi(s.text->text);
    // The wide bounds leave the easing curve open. The upper one matters below: as the label
    // showed less than 95, a first text above 95 cannot come from a count that began at the shown
    // number.
    EXPECT_GT(midway, 20);
    EXPECT_LT(midway, 95);

    s.value.SetValue(40);
    const std::vector<int> shown = CountedTexts(s, 0.98f);
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(shown.front(), 95);  // from 100, not from what the label showed
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i], shown[i - 1]);
    s.host.StepSeconds(0.05f);
    EXPECT_EQ(s.text->text, "40");
}

TEST(TrackableValueUI, TheCountingDelayHoldsTheLabelAndANegativeDelayCountsAsNone) {
    {
        LabelScene<float> s(0);
        s.label->_numericAnimationDuration = 0.5f;
        s.label->_numericAnimationDelay = 0.4f;
        s.SwitchOn();
        // The count at activation waits 0.4 s and runs 0.5 s, 0.9 s in all, so it is over before
        // the value changes.
        s.host.StepSeconds(1.2f);
        s.value.SetValue(50);
        // 0.35 s lies within the 0.4 s delay; with the next 0.6 s the total is 0.95 s, past the
        // 0.9 s the count needs.
        s.host.StepSeconds(0.35f);
        EXPECT_EQ(s.text->text, "0");
        s.host.StepSeconds(0.6f);
        EXPECT_EQ(s.text->text, "50");
    }
    {
        LabelScene<float> s(0);
        s.label->_numericAnimationDuration = 0.5f;
        s.label->_numericAnimationDelay = -3.0f;
        s.SwitchOn();
        s.host.StepSeconds(1.2f);
        s.value.SetValue(50);
        // Barely more than the 0.5 s duration, so the count can only be finished if it began
        // without waiting.
        s.host.StepSeconds(0.55f);
        EXPECT_EQ(s.text->text, "50");
    }
}

TEST(TrackableValueUI, CountingRoundsEachStepHalfToEven) {
    LabelScene<float> s(0);
    // Called on a label that was never switched on, so only the rounding is at work. Ties go to
    // the even neighbour, 2.5 to 2 and 3.5 to 4, while 99.6 simply goes to the nearest.
    EXPECT_EQ(s.label->FloatToText(2.5f), "2");
    EXPECT_EQ(s.label->FloatToText(3.5f), "4");
    EXPECT_EQ(s.label->FloatToText(-2.5f), "-2");
    EXPECT_EQ(s.label->FloatToText(99.6f), "100");
}

TEST(TrackableValueUI, TheLastTargetSurvivesSwitchingOffSoTheNextCountStartsThere) {
    LabelScene<float> s(0);
    s.label->_numericAnimationDuration = 0.5f;
    s.SwitchOn();
    s.value.SetValue(100);
    s.host.StepSeconds(1.0f);
    s.root->SetActive(false);
    s.value.SetValue(30);  // not heard while switched off
    EXPECT_EQ(s.text->text, "100");
    s.root->SetActive(true);  // redraws: counts from 100 down to 30
    s.host.Step();
    // One frame is 1/75 s of a 0.5 s count, under 3 percent, so the text is still near 100; a
    // count starting again from 0 would show a small number.
    EXPECT_GT(std::stoi(s.text->text), 90);
    s.host.StepSeconds(0.6f);
    EXPECT_EQ(s.text->text, "30");
}

TEST(TrackableValueUI, IntegerAndDoubleValuesCountToo) {
    LabelScene<int> ints(0);
    ints.label->_numericAnimationDuration = 0.3f;
    ints.SwitchOn();
    ints.value.SetValue(7);
    ints.host.StepSeconds(0.4f);
    EXPECT_EQ(ints.text->text, "7");

    LabelScene<double> doubles(0);
    doubles.label->_numericAnimationDuration = 0.3f;
    doubles.SwitchOn();
    doubles.value.SetValue(12.4);
    doubles.host.StepSeconds(0.4f);
    // The last step is rounded like the others, so a target of 12.4 ends as 12.
    EXPECT_EQ(doubles.text->text, "12");
}

TEST(TrackableValueUI, CountingAValueThatIsNoNumberFails) {
    LabelScene<std::string> s("a");
    s.label->_numericAnimationDuration = 1.0f;
    EXPECT_THROW(
        {
            try {
                s.label->PlayNumericAnimation("b");
            } catch (const Platform::InvalidOperationException& e) {
                EXPECT_STREQ(e.what(), "If you want numeric animation, label also should be float or int!");
                // EXPECT_THROW checks only the type, so the message is compared in the catch and
                // the exception is then passed on to it.
                throw;
            }
        },
        Platform::InvalidOperationException);
    s.SwitchOn();  // the draw at activation fails the same way, and the engine logs it
    EXPECT_TRUE(s.host.Logs().Contains("If you want numeric animation, label also should be float or int!"));
}

TEST(TrackableValueUI, WithoutCountingAnyTextFormWorks) {
    LabelScene<std::string> s("ready");
    s.SwitchOn();
    EXPECT_EQ(s.text->text, "ready");
    s.value.SetValue("steady");
    EXPECT_EQ(s.text->text, "steady");
}

TEST(TrackableValueUI, ASwitchedOffLabelStopsListening) {
    LabelScene<float> s(1);
    s.SwitchOn();
    EXPECT_EQ(s.value.Changed.SubscriberCount(), 1);
    s.root->SetActive(false);
    EXPECT_EQ(s.value.Changed.SubscriberCount(), 0);
    s.value.SetValue(9);
    EXPECT_EQ(s.text->text, "1");
    s.root->SetActive(true);
    // The redraw at activation picks up the 9 that was set while nobody listened.
    EXPECT_EQ(s.text->text, "9");
    EXPECT_EQ(s.value.Changed.SubscriberCount(), 1);
}

TEST(TrackableValueUI, OnceTheValuesOwnerIsGoneTheLabelLeavesTheValueAlone) {
    LabelScene<float> s(1);
    Platform::SceneObject* database = s.host.CreateObject("Database");
    s.label->owner = database;
    s.SwitchOn();
    // Destroyed at once rather than at the end of the frame, so the owner is already gone when the
    // label switches off.
    Platform::DestroyImmediate(database);
    s.root->SetActive(false);
    EXPECT_EQ(s.value.Changed.SubscriberCount(), 1);  // untouched: it would belong to a dead owner
}

TEST(TrackableValueUI, ALabelWithoutAValueFailsNamingTheValueType) {
    LabelScene<float> s(1);
    // Cleared before activation, which is when the label looks its value up; the failure ends in
    // the log instead of leaving SwitchOn.
    s.label->value = nullptr;
    s.SwitchOn();
    EXPECT_TRUE(s.host.Logs().Contains("TrackableValue<float>"));
}

}  // namespace
}  // namespace UiKitTests
