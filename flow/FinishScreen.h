#pragma once
// Buttons and taps that leave a level: the finish-screen loaders (next level, reload), and plain level
// buttons (the level started last, a fixed level).
#include "kit/ui/ButtonListener.h"

namespace Tessel {

// Loads a scene once when clicked; with _isButton off, a release of the primary pointer anywhere counts
// as a click too. The tap that claimed the reward is swallowed once, so it does not also start a load.
class FinishScreenSceneLoader : public UI::ButtonListener {
public:
    // The loader is a button only; off: any tap on the screen counts.
    bool _isButton = false;
    // A click has been taken (a load was started, or the claim tap was swallowed and re-armed).
    bool Was = false;
    // The claim tap has been swallowed already.
    bool _isClaimClickMissed = false;

    // Listens to the button on this object; a tap-anywhere loader may have none.
    void OnEnable() override;
    void OnDisable() override;
    // A tap-anywhere loader treats a release of the primary pointer as a click.
    void Update() override;
    // The first click loads, except the claim tap, which is swallowed once.
    void OnClick() override;
    // What to load.
    virtual void LoadScene() = 0;

private:
    bool _listening = false;
};

}  // namespace Tessel

namespace Tessel::UI {

// Loads the level after this one (Level::GetNextSceneNumber). Throws NullReferenceException "Level"
// outside a level scene.
class GoNextLevelOnClick : public FinishScreenSceneLoader {
public:
    void LoadScene() override;
};

// Loads the active scene again.
class ReloadCurrentLevelOnClick : public FinishScreenSceneLoader {
public:
    void LoadScene() override;
};

// Loads the level scene started last (the progression database's LastSceneNumber).
class GoRecentLevelOnClick : public ButtonListener {
public:
    void OnClick() override;
};

// Loads the level levelNumber.
class LoadLevelOnClick : public ButtonListener {
public:
    int levelNumber = 1;
    void OnClick() override;
};

}  // namespace Tessel::UI
