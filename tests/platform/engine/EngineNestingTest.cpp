// Engines created and destroyed out of order: the current engine stays the newest one alive.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"

namespace Platform {
namespace {

// Destroying an engine that is not current must leave Current() alone. Only when the last one goes
// does Current() throw.
TEST(EngineNesting, DestroyingAnOlderEngineKeepsTheNewerOneCurrent) {
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    EXPECT_EQ(Engine::Current(), second.get());
    first.reset();
    EXPECT_EQ(Engine::Current(), second.get());
    // Objects are created in the current engine's active scene, so this shows that second is still
    // usable, not just still pointed to.
    SceneObject* o = SceneObject::Create("StillWorks");
    EXPECT_EQ(o->GetScene(), second->ActiveScene());
    second.reset();
    EXPECT_THROW(Engine::Current(), InvalidOperationException);
}

TEST(EngineNesting, DestroyingTheMiddleOfThreeEnginesRelinksTheOthers) {
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    auto c = std::make_unique<Engine>();
    // With b gone, c has to fall back to a. A link still leading to b would show up when c is
    // destroyed.
    b.reset();
    EXPECT_EQ(Engine::Current(), c.get());
    c.reset();
    EXPECT_EQ(Engine::Current(), a.get());
    a.reset();
    EXPECT_THROW(Engine::Current(), InvalidOperationException);
}

}  // namespace
}  // namespace Platform
