// The UI kit's types as data files name them, and the UI settings record with its defaults.
#include "kit/ui/UiKitTypes.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/FlowTypes.h"
#include "flow/GameStateActivityToggler.h"
#include "kit/ui/DButton.h"
#include "kit/ui/TrackableValueUI.h"
#include "kit/ui/UISettings.h"
#include "kit/ui/Window.h"
#include "platform/data/Resources.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UI.h"
#include "runtime/RuntimeTypes.h"
#include "tests/host/TestHost.h"

namespace UiKitTests {
namespace {
using Platform::TypeRegistry;

// Fills a type registry with the physics, UI, runtime, flow and kit types and checks that the
// kit's types can be found, wired and loaded by name. Most cases use a registry of their own,
// while the two settings cases fill the global one. Registration also reaches beyond the registry:
// it gives the activity toggler its way of reading a window's open delay.
void RegisterAll(TypeRegistry& reg) {
    Platform::RegisterPhysicsTypes(reg);
    Platform::RegisterUiTypes(reg);
    Kavo::Global::RegisterRuntimeTypes(reg);
    Tessel::Core::RegisterFlowTypes(reg);
    Tessel::UI::RegisterKitUiTypes(reg);
}

TEST(UiKitTypes, RegistrationIsCompleteAndConsistent) {
    TypeRegistry reg;
    RegisterAll(reg);
    EXPECT_TRUE(reg.Check().empty());
}

TEST(UiKitTypes, ComponentsCarryTheirEditorFieldsAndBases) {
    TypeRegistry reg;
    RegisterAll(reg);
    struct Case {
        const char* type;
        const char* field;
    };
    // Some rows name a field under a derived type, such as Clicked on SpriteButton and _preText on
    // FPSLabel, so the lookup has to cover inherited fields as well.
    const Case cases[] = {
        {"DButton", "Clicked"},           {"DButton", "_disabledAlpha"},     {"DButton", "_clickIsPointerDown"},
        {"DButton", "PointerDown"},       {"DButton", "PointerUp"},          {"DButton", "MouseEnter"},
        {"DButton", "MouseExit"},         {"DButton", "_isInteractive"},     {"SpriteButton", "foreground"},
        {"SpriteButton", "background"},   {"SpriteButton", "text"},          {"SpriteButton", "Clicked"},
        {"LabelBase", "_label"},          {"LabelBase", "_preText"},         {"FPSLabel", "_preText"},
        {"RandomPhraseLabel", "_phrases"}, {"TrackableValueUI<float>", "_punchMode"},
        {"TrackableValueUI<float>", "_numericAnimationDuration"}, {"TrackableValueUI<float>", "_numericAnimationDelay"},
        {"TrackableValueUI<float>", "_icon"}, {"Window", "_openDelay"},
        {"UISettings", "winWindowOpenDelay"}, {"UISettings", "loseWindowOpenDelay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const Platform::TypeInfo* type = reg.FindType(c.type);
        // A missing type ends the test here, because the next line reads through the pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->FindField(c.field));
    }
    EXPECT_TRUE(reg.IsA("SpriteButton", "DButton"));
    EXPECT_TRUE(reg.IsA("FPSLabel", "LabelBase"));
    EXPECT_TRUE(reg.IsA("ButtonListener", "SmartScript"));
    EXPECT_TRUE(reg.IsA("Tutorial", "GameStateMachineUser"));
    // LabelBase is registered for its fields and as a base, but data cannot create one; the
    // derived FPSLabel can be created.
    EXPECT_FALSE(reg.FindType("LabelBase")->IsCreatable());
    EXPECT_TRUE(reg.FindType("FPSLabel")->IsCreatable());

    const Platform::EnumInfo* punch = reg.FindEnum("PunchMode");
    ASSERT_NE(punch, nullptr);
    // Starts at -1 so that a lookup that writes nothing cannot pass for the 2 expected below.
    std::int64_t v = -1;
    EXPECT_TRUE(punch->ValueOf("Both", v));
    EXPECT_EQ(v, 2);
}

TEST(UiKitTypes, AButtonMethodCanBeWiredByName) {
    TypeRegistry reg;
    RegisterAll(reg);
    Platform::Testing::TestHost host;
    auto* button = host.CreateObject("Buy")->AddComponent<Tessel::UI::DButton>();
    Platform::EventList list;
    // The method is given as a string, so the compiler would not notice if it were renamed; the
    // flag set by the call shows that the name still leads to it.
    list.AddCall(button, "SetPointerDownAsClick");
    list.Invoke();
    EXPECT_TRUE(button->_clickIsPointerDown);
}

TEST(UiKitTypes, RegistrationLetsTheActivityTogglerReadWindowDelays) {
    TypeRegistry reg;
    // Emptied first, so a lookup left by an earlier test in the same process cannot make this one
    // pass; RegisterAll has to install it.
    Tessel::GameStateActivityToggler::SetWindowOpenDelayLookup({});
    RegisterAll(reg);
    Platform::Testing::TestHost host;
    Platform::SceneObject* o = host.CreateObject("Win");
    o->AddComponent<Tessel::Window>()->_openDelay = 2.5f;
    auto* toggler = host.CreateObject("Toggler")->AddComponent<Tessel::GameStateActivityToggler>();
    EXPECT_FLOAT_EQ(toggler->DelayFor(*o), 2.5f);
}

TEST(UiKitTypes, TheUiSettingsRecordLoadsFromTheDataFolderWithOneSecondDelays) {
    // Instance takes no registry, so the types go into the global one.
    RegisterAll(TypeRegistry::Global());
    // A record built in code gives the built-in defaults, which are checked apart from the values
    // of the loaded record.
    Tessel::UI::UISettings defaults;
    EXPECT_FLOAT_EQ(defaults.winWindowOpenDelay, 1.0f);
    EXPECT_FLOAT_EQ(defaults.loseWindowOpenDelay, 1.0f);
    Tessel::UI::UISettings* settings = Tessel::UI::UISettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->ResourcePath(), "UISettings");
    EXPECT_FLOAT_EQ(settings->winWindowOpenDelay, 1.0f);
    EXPECT_FLOAT_EQ(settings->loseWindowOpenDelay, 1.0f);
}

TEST(UiKitTypes, ANegativeDelayInASettingsFileIsRefusedNamingTheField) {
    // When both settings tests run in one process this registers the same types a second time,
    // which has to be accepted.
    RegisterAll(TypeRegistry::Global());
    const Platform::TypeInfo* type = TypeRegistry::Global().FindType("UISettings");
    ASSERT_NE(type, nullptr);
    try {
        Platform::Resources::Parse(R"({"type": "UISettings", "fields": {"winWindowOpenDelay": -1}})", "UISettings.json",
                                   type);
        // Reached only if Parse returns normally; an exception skips it and lands in the catch.
        FAIL() << "a negative delay was accepted";
    } catch (const std::exception& e) {
        // Only the field's name is looked for, so the rest of the message may change freely.
        EXPECT_NE(std::string(e.what()).find("winWindowOpenDelay"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace UiKitTests
