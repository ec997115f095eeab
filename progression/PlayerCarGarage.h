#pragma once
// The garage of a level's start screen: the player pages through every player car on a stand, an
// unlocked car becomes the player's car the moment it is shown, a locked one shows its price and a
// lock and can be bought. The choice is stored ("LastPlayerCarTag") and put on the player's car when
// the next scene starts (PlayerCarConfigs). Around it: the garage screen, the open and close buttons,
// the start prompt that steps aside, the stand's rotation and the purchase effect.
#include <cstdint>

#include "flow/GameStateMachineUser.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tasks/Task.h"
#include "runtime/Singleton.h"

namespace Platform {
class Button;
class Image;
class Text;
class VirtualCamera;
}  // namespace Platform

namespace Tessel::UI {
class DButton;
}

namespace Kavo::Source::Cars {

class CarConfig;
class CarViewModel;
class PlayerCarConfigs;

class PlayerCarGarage : public Kavo::Global::System::Singleton<PlayerCarGarage> {
public:
    // Where the showcase model stands (its parent: the stand turns it).
    Platform::Ref<Platform::SceneObject> carModelSpawnPoint;

    Platform::Event<> OnGarageOpened;
    Platform::Event<> OnGarageClosed;
    // Raised with the car now shown; once by SetSelectedConfig, twice per next / previous click.
    Platform::Event<CarConfig*> OnNewCarSelected;
    Platform::Event<CarConfig*> OnCarPurchased;

    // The scene's garage, or nullptr: never made on demand, since a new garage puts its car on the
    // player's car (and so redraws the opponent). Everything that only reacts to the garage uses this.
    static PlayerCarGarage* Find();

    // The scene's record of the player's chosen car.
    PlayerCarConfigs* AllPlayerConfigs() const;
    CarConfig* SelectedConfig() const { return _selectedConfig; }
    // Stores the car, then raises OnNewCarSelected with it.
    void SetSelectedConfig(CarConfig* config);
    CarConfig* GetSelectedConfig() const { return _selectedConfig; }
    // The showcase model, or nullptr while the garage is closed.
    CarViewModel* GetSelectedModel() const;
    bool IsOpen() const { return _isOpen; }

    // Shows the selected car on the stand and cuts to the garage camera.
    void OpenGarage();
    // Takes the model off the stand and cuts back to the start screen's camera.
    void CloseGarage();
    // The next / previous car of the catalogue, wrapping at its ends.
    void SelectNextCar();
    void SelectPreviousCar();
    // Buys the selected car when it is locked and the money covers its price; silently nothing
    // otherwise. The bought car becomes the player's car.
    void TryPurchaseCar();

    // The reaction to every selection: an unlocked car goes on the player's car and is stored as the
    // choice; the purchase controls show exactly for a locked car.
    void OnConfigChanged(CarConfig* config);

    // Unlocks the car on the player's car, selects it and connects the screen's arrows.
    void Awake() override;
    void OnDestroy() override;

private:
    void Select(bool next);
    void ShowSelectedModel();
    void HideModel();
    // Switches the garage camera on or off with a cut; the brain's own blend time is back a frame later.
    void CutToGarageCamera(bool garage);
    Platform::Task RestoreBlendAfterCut(float blend);

    Platform::Ref<CarViewModel> _currentSpawnedViewModel;
    CarConfig* _selectedConfig = nullptr;
    bool _isOpen = false;
    bool _restoringBlend = false;
    Platform::Ref<Platform::Button> _nextButton;
    Platform::Ref<Platform::Button> _previousButton;
};

// The garage screen: the car's name and price, the arrows, the lock, the purchase button, and the
// start screen's upgrade panel, which makes room while the garage is open.
class UiPlayerCarGarage : public Kavo::Global::System::Singleton<UiPlayerCarGarage> {
public:
    Platform::Ref<Platform::SceneObject> upgradesRoot;
    Platform::Ref<Platform::SceneObject> carsInfo;
    Platform::Ref<Platform::Text> carNameTitle;
    Platform::Ref<Platform::Text> carCostValue;
    Platform::Ref<Tessel::UI::DButton> openGarageButton;
    Platform::Ref<Tessel::UI::DButton> closeGarageButton;
    Platform::Ref<Tessel::UI::DButton> purchaseNewCarButton;
    Platform::Ref<Platform::Button> nextCarButton;
    Platform::Ref<Platform::Button> previousCarButton;
    Platform::Ref<Platform::Image> lockedCarImage;

    // The name, and the price "{0}$" exactly while the selected car is locked.
    void ShowCarNameAndCost(CarConfig* config);
    void EnableGarageElements();
    void DisableGarageElements();
    // The purchase controls for the selected car: shown and interactive exactly when it is locked (a
    // PurchaseButton further dims itself while the money falls short of the price).
    void ShowPurchaseControls(bool locked, CarConfig* config);

    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Ref<PlayerCarGarage> _garage;
    std::uint64_t _purchaseHandle = 0;
};

// Opens and closes the garage from the garage screen's two buttons; only one of them shows at a time.
class OpenCloseGarageButtons : public Platform::Component {
public:
    Platform::Ref<Tessel::UI::DButton> _openButton;
    Platform::Ref<Tessel::UI::DButton> _closeButton;

    void Open();
    void Close();

    void Awake() override;
    void OnDestroy() override;

private:
    std::uint64_t _openHandle = 0;
    std::uint64_t _closeHandle = 0;
};

// The start screen's tap-to-play prompt steps aside while the garage is open and goes for good once
// the race runs.
class DisableTapToPlayOnGarageOpened : public Tessel::Core::GameStateMachineUser {
public:
    Platform::Ref<Platform::SceneObject> textRoot;
    Platform::Ref<Platform::Button> startButton;
    Platform::Ref<Platform::Text> promptLabel;

    void Start() override;
    void OnGameRun() override;
    void OnDestroy() override;

private:
    void Show(bool shown);
    Platform::Ref<PlayerCarGarage> _garage;
};

// Puts its object back to the local rotation it was created with each time the garage opens (the
// stand's turntable starts every visit facing the camera).
class SetRegularRotationOnGarageOpened : public Platform::Component {
public:
    Platform::Quaternion _regularRotation{1, 0, 0, 0};

    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Ref<PlayerCarGarage> _garage;
};

// The garage's virtual camera, registered in the reference registry.
class GarageVirtualCamera : public Platform::Component {
public:
    // The garage camera; when left empty, the VirtualCamera on this object.
    Platform::Ref<Platform::VirtualCamera> instance;

    Platform::VirtualCamera* Camera() const;
    void Awake() override;
};

// On a purchase: plays the tween animation on its own object against the showcase model, and restarts
// its effect object (deactivated and activated again).
class CarPurchaseEffect : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> _effect;

    void Play(CarConfig* bought);
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Ref<PlayerCarGarage> _garage;
};

}  // namespace Kavo::Source::Cars
