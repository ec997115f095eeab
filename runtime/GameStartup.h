#pragma once
// The scene's start-up component: its end empties the reference registry, so registrations never
// outlive their scene.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Kavo::Source::Cars {

// An empty component; the one lazily found member of the game points to it.
class TestLazy : public Platform::Component {};

}  // namespace Kavo::Source::Cars

namespace Kavo::Source::Game {

class GameStartup : public Platform::Component {
public:
    // Lazy member: filled at scene start with the scene's TestLazy, created when missing.
    Platform::Ref<Kavo::Source::Cars::TestLazy> testLazy;

    // Empties the reference registry.
    void OnDestroy() override;
};

}  // namespace Kavo::Source::Game
