#pragma once
// Shows or hides scene objects when the race runs, is won, is lost or finishes. Each object switches
// after a delay of unscaled time: _delay, or the open delay of the window on that object.
#include <functional>
#include <optional>
#include <vector>

#include "flow/GameStateMachineUser.h"
#include "platform/engine/SceneObject.h"

namespace Tessel {

class GameStateActivityToggler : public Core::GameStateMachineUser {
public:
    // Answers the open delay (seconds) of the window component on an object, or nothing when the
    // object carries none. The UI kit's window installs itself here (SetWindowOpenDelayLookup) so this
    // layer does not depend on it; until then every object uses _delay.
    using WindowOpenDelayLookup = std::function<std::optional<float>(const Platform::SceneObject&)>;
    static void SetWindowOpenDelayLookup(WindowOpenDelayLookup lookup);

    bool _toggleToActive = true;
    // Seconds of unscaled time before each object switches.
    float _delay = 0.0f;
    std::vector<Platform::Ref<Platform::SceneObject>> _onRunning;
    std::vector<Platform::Ref<Platform::SceneObject>> _onWin;
    std::vector<Platform::Ref<Platform::SceneObject>> _onLose;
    std::vector<Platform::Ref<Platform::SceneObject>> _onGameFinish;

    void OnGameRun() override { Toggle(_onRunning); }
    void OnGameWin() override { Toggle(_onWin); }
    void OnGameLose() override { Toggle(_onLose); }
    void OnGameFinish() override { Toggle(_onGameFinish); }

    // The delay used for `object`: its window's open delay when it has a window, else _delay.
    float DelayFor(const Platform::SceneObject& object) const;

private:
    void Toggle(const std::vector<Platform::Ref<Platform::SceneObject>>& objects) const;
};

}  // namespace Tessel
