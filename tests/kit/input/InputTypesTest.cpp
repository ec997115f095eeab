// The input kit's types as data files name them.
#include "kit/input/InputTypes.h"

#include <gtest/gtest.h>

#include "kit/input/DSwipes.h"
#include "kit/input/DoActionOnKeyDown.h"
#include "kit/input/DragByMouseOnSurface.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "runtime/RuntimeTypes.h"
#include "tests/host/TestHost.h"

namespace {
using Platform::TypeRegistry;

// GoogleTest makes a new fixture for each test, so every test fills an empty registry of its own
// and nothing registered elsewhere can hide a gap.
class InputTypes : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::RegisterPhysicsTypes(reg);
        Kavo::Global::RegisterRuntimeTypes(reg);
        Tessel::Utilities::RegisterKitInputTypes(reg);
    }
    TypeRegistry reg;
};

// Check() returns the problems it finds as a list; an empty list means the three registrations fit
// together.
TEST_F(InputTypes, RegistrationIsCompleteAndConsistent) { EXPECT_TRUE(reg.Check().empty()); }

// The strings are the names that data uses for types and fields. Renaming a registered name breaks
// that data, and a failing row here shows which one.
TEST_F(InputTypes, ComponentsCarryTheirEditorFieldsByName) {
    struct Case {
        const char* type;
        const char* field;
    };
    const Case cases[] = {
        {"DSwipes", "detectSwipeOnlyAfterRelease"}, {"DSwipes", "minDistanceForSwipe"},
        {"DSwipes", "fingerDownPosition"},          {"DSwipes", "fingerUpPosition"},
        {"DoActionOnTap", "action"},                {"DoActionOnKeyDown", "keyCode"},
        {"DoActionOnKeyDown", "action"},            {"DragByMouseOnSurface", "_surface"},
        {"DragByMouseOnSurface", "_offset"},        {"DragByMouseOnSurface", "_originalRotation"},
        {"DragByMouseOnSurface", "canDrag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        const Platform::TypeInfo* type = reg.FindType(c.type);
        // ASSERT stops the test here, as the next line would otherwise go through a null pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->FindField(c.field));
    }
    EXPECT_TRUE(reg.IsA("DragByMouseOnSurface", "SmartScript"));
}

TEST_F(InputTypes, EnumsAreNamedByMember) {
    const Platform::EnumInfo* swipe = reg.FindEnum("SwipeDirection");
    ASSERT_NE(swipe, nullptr);
    // Starts at a value that none of the checks expect, so a lookup that leaves v untouched cannot
    // pass.
    std::int64_t v = -1;
    EXPECT_TRUE(swipe->ValueOf("Right", v));
    // The number itself is pinned, so reordering the members of SwipeDirection fails here. The
    // KeyCode checks compare with the enum and follow its values.
    EXPECT_EQ(v, 3);
    const Platform::EnumInfo* keys = reg.FindEnum("KeyCode");
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->ValueOf("Space", v));
    EXPECT_EQ(v, static_cast<std::int64_t>(Platform::KeyCode::Space));
    EXPECT_TRUE(keys->ValueOf("LeftArrow", v));
    EXPECT_EQ(v, static_cast<std::int64_t>(Platform::KeyCode::LeftArrow));
}

TEST_F(InputTypes, AnEventListCanStartADragByMethodName) {
    Platform::Testing::TestHost host;
    auto* drag = host.CreateObject("Crate")->AddComponent<Tessel::DragByMouseOnSurface>();
    auto* onKey = host.CreateObject("Key")->AddComponent<Tessel::Common::DoActionOnKeyDown>();
    onKey->keyCode = Platform::KeyCode::Space;
    // The event holds a target and a method name as text, the way an editor-wired call does,
    // instead of a C++ callback.
    onKey->action.AddCall(drag, "OnClickDown");
    host.Step();
    // The pointer must be down in the same frame as the key. Otherwise the drag could start and
    // end at the drag component's next update, as it does whenever the button is up.
    host.PointerDown({10, 10});
    host.KeyDown(Platform::KeyCode::Space);
    host.Step();
    EXPECT_TRUE(drag->IsDragging());
    EXPECT_EQ(host.Logs().Count(Platform::LogLevel::Error), 0);
}

}  // namespace
