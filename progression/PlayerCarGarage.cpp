/*
 * Runs the garage where cars are paged through, bought and shown on a stand, along with the screen
 * parts that follow it. A selection goes through SetSelectedConfig, which stores the car and
 * raises OnNewCarSelected; the garage's own listener then applies an unlocked car and sets the
 * purchase controls, while the screen's listener writes the name and price. Opening and closing
 * change the model, the open flag and the camera first and raise their events last, so listeners
 * meet the finished state. The components around the garage keep a reference to what they
 * subscribed to and use it to unsubscribe when destroyed.
 */
#include "progression/PlayerCarGarage.h"

#include <cmath>

#include "cars/Car.h"
#include "cars/CarConfig.h"
#include "cars/CarViewModel.h"
#include "cars/CarVisualEffects.h"
#include "flow/GameProgressionDatabase.h"
#include "hud/cameras/VirtualCameras.h"
#include "kit/animations/DAnimation.h"
#include "kit/ui/DButton.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UI.h"
#include "platform/vcam/VirtualCamera.h"
#include "progression/CarProgression.h"
#include "progression/CarsContainer.h"
#include "progression/GarageFeedback.h"
#include "progression/PurchaseButton.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;
using Tessel::Databases::GameProgressionDatabase;

namespace {
// An empty reference is skipped, so a scene may leave parts of the screen unassigned.
void SetActive(const Platform::Ref<Platform::SceneObject>& object, bool active) {
    if (Platform::SceneObject* o = object.Get()) o->SetActive(active);
}
template <class C>
void SetActiveOf(const Platform::Ref<C>& component, bool active) {
    if (C* c = component.Get()) c->GetSceneObject()->SetActive(active);
}
// Switches the component's parent object, so everything grouped under that parent shows or hides
// with it. A component at the root has no parent and switches its own object.
template <class C>
void SetParentActiveOf(const Platform::Ref<C>& component, bool active) {
    C* c = component.Get();
    if (!c) return;
    Platform::Transform* parent = c->GetTransform()->Parent();
    (parent ? parent->GetSceneObject() : c->GetSceneObject())->SetActive(active);
}
}  // namespace

// --- PlayerCarGarage -----------------------------------------------------------------------------

PlayerCarGarage* PlayerCarGarage::Find() {
    if (PlayerCarGarage* cached = _instance.Get()) return cached;
    PlayerCarGarage* found = Refs::Get<PlayerCarGarage>(true);
    // A failed search stores nullptr, so the next call searches again; only a found garage is
    // cached.
    _instance = found;
    return found;
}

PlayerCarConfigs* PlayerCarGarage::AllPlayerConfigs() const { return PlayerCarConfigs::Instance(); }

void PlayerCarGarage::SetSelectedConfig(CarConfig* config) {
    // Stored before the event is raised, because ShowCarNameAndCost reads the lock and price from
    // the garage's selection, not from its argument.
    _selectedConfig = config;
    OnNewCarSelected.Invoke(config);
}

CarViewModel* PlayerCarGarage::GetSelectedModel() const { return _currentSpawnedViewModel.Get(); }

void PlayerCarGarage::Awake() {
    // Subscribed before the first selection below; otherwise OnConfigChanged would miss it and the
    // starting car would not be applied.
    OnNewCarSelected.Subscribe(this, &PlayerCarGarage::OnConfigChanged);
    PlayerCarConfigs* configs = AllPlayerConfigs();
    // The car on the player's car now: its configuration, or the stored choice when the catalogue has
    // not put it there yet (the order of creation between scene objects is not fixed).
    PlayerCar* player = PlayerCar::Instance();
    CarConfig* current = player && player->carConfig ? player->carConfig : configs->CurrentCarConfig();
    // The unlock precedes the selection because OnConfigChanged leaves a locked car off the
    // player's car.
    if (current) CarProgression::SetCarUnlocked(*current);
    SetSelectedConfig(configs->CurrentCarConfig());
    if (UiPlayerCarGarage* screen = Refs::Get<UiPlayerCarGarage>(true)) {
        if (Platform::Button* next = screen->nextCarButton.Get()) {
            // Passing this as the owner lets OnDestroy drop the handler. The button is remembered
            // so that doing so needs no second lookup of the screen.
            next->onClick.Subscribe([this] { SelectNextCar(); }, this);
            _nextButton = next;
        }
        if (Platform::Button* previous = screen->previousCarButton.Get()) {
            previous->onClick.Subscribe([this] { SelectPreviousCar(); }, this);
            _previousButton = previous;
        }
    }
}

// The garage's own subscription to OnNewCarSelected needs no removal, since that event is a member
// and ends with the garage.
void PlayerCarGarage::OnDestroy() {
    if (Platform::Button* next = _nextButton.Get()) next->onClick.UnsubscribeOwner(this);
    if (Platform::Button* previous = _previousButton.Get()) previous->onClick.UnsubscribeOwner(this);
}

// Runs on each raise of OnNewCarSelected and directly after a purchase. Paging from an unlocked
// car A to a locked car B leaves A on the player's car and as the stored choice; only the purchase
// controls change. A null car changes nothing.
void PlayerCarGarage::OnConfigChanged(CarConfig* config) {
    if (!config) return;
    const bool locked = CarProgression::IsCarLocked(*config);
    if (!locked) {
        if (PlayerCar* player = PlayerCar::Instance()) player->SetConfig(config);
        PlayerCarConfigs* configs = AllPlayerConfigs();
        configs->SetCurrentCarConfig(config);
        configs->SetLastPlayerCarTag(config->carName);
    }
    if (UiPlayerCarGarage* screen = Refs::Get<UiPlayerCarGarage>(true)) screen->ShowPurchaseControls(locked, config);
}

void PlayerCarGarage::HideModel() {
    if (CarViewModel* model = _currentSpawnedViewModel.Get()) CarModels::Despawn(model->GetSceneObject());
    // Cleared even when nothing was shown, so GetSelectedModel returns nullptr until another model
    // is spawned.
    _currentSpawnedViewModel = nullptr;
}

// Expects HideModel to have run, as both callers ensure: it overwrites the model reference without
// despawning the model held there. Without a spawn point the car stands at the garage's own
// transform.
void PlayerCarGarage::ShowSelectedModel() {
    if (!_selectedConfig || _selectedConfig->carViewModel.empty()) return;
    Platform::SceneObject* point = carModelSpawnPoint.Get();
    Platform::SceneObject* model = nullptr;
    try {
        // Only a DataError is handled here; the garage then opens with an empty stand. Other
        // exceptions pass to the caller.
        model = CarModels::Spawn(_selectedConfig->carViewModel, point ? &point->GetTransform() : GetTransform());
    } catch (const Platform::DataError& e) {
        Platform::Log::Error("PlayerCarGarage: car '{0}' has no model to show: {1}", _selectedConfig->carName, e.what());
        return;
    }
    if (!model) return;
    CarViewModel* viewModel = model->GetComponent<CarViewModel>();
    // HideModel reaches a model only through its CarViewModel, so an object without one has to be
    // despawned here or it would stay in the scene.
    if (!viewModel) {
        Platform::Log::Error("PlayerCarGarage: the model '{0}' has no CarViewModel on its root", _selectedConfig->carViewModel);
        CarModels::Despawn(model);
        return;
    }
    // The stand shows the car at rest: no exhaust.
    if (CarExhaustPipe* exhaust = viewModel->exhaustPipe.Get()) exhaust->DisableAll();
    _currentSpawnedViewModel = viewModel;
}

// Hiding first means that opening an already open garage replaces the model instead of adding a
// second one.
void PlayerCarGarage::OpenGarage() {
    HideModel();
    ShowSelectedModel();
    _isOpen = true;
    CutToGarageCamera(true);
    OnGarageOpened.Invoke();
}

// The selection is kept, so the next opening shows the same car, even a locked one.
void PlayerCarGarage::CloseGarage() {
    HideModel();
    _isOpen = false;
    CutToGarageCamera(false);
    OnGarageClosed.Invoke();
}

// The old model goes first, so listeners to the first raise find no showcase model, and those to
// the second find the new one if the garage is open and the spawn worked. Each listener hears the
// same car twice and must tolerate the repeat.
void PlayerCarGarage::Select(bool next) {
    HideModel();
    CarsContainer* container = AllPlayerConfigs()->GetContainer();
    if (!container || container->allCars.empty() || !_selectedConfig) return;
    CarConfig* chosen = next ? container->GetNextConfig(*_selectedConfig) : container->GetPreviousConfig(*_selectedConfig);
    SetSelectedConfig(chosen);
    // While the garage is closed, the selection still moves but no model is spawned.
    if (_isOpen) ShowSelectedModel();
    // Listeners that need the new model (the upgrade buttons' car pop) hear the selection again.
    OnNewCarSelected.Invoke(chosen);
}

void PlayerCarGarage::SelectNextCar() { Select(true); }
void PlayerCarGarage::SelectPreviousCar() { Select(false); }

void PlayerCarGarage::TryPurchaseCar() {
    CarConfig* config = _selectedConfig;
    if (!config || CarProgression::IsCarUnlocked(*config)) return;
    const float cost = static_cast<float>(config->carCost);
    GameProgressionDatabase* db = Refs::GetNotNull<GameProgressionDatabase>();
    const float money = db->Money.Value();
    // A price equal to the money is accepted: with 300 in hand, a car for 300 is bought and leaves
    // 0, while one for 301 is refused.
    if (money < cost) return;
    // The car first, the money second: a run killed between the two writes must not have taken the
    // price for nothing. A failed write (logged by the store) charges nothing.
    CarProgression::SetCarUnlocked(*config);
    if (!CarProgression::IsCarUnlocked(*config)) return;
    db->Money.SetValue(money - cost);
    // Called directly instead of raising OnNewCarSelected. The car now counts as unlocked, so this
    // puts it on the player's car, stores it and hides the price, lock and purchase button.
    OnConfigChanged(config);
    GarageFeedback::HapticLight("car purchase");
    OnCarPurchased.Invoke(config);
}

// Both cameras are switched in the same call, after the blend time is set to zero, so the change
// is a cut in either direction.
void PlayerCarGarage::CutToGarageCamera(bool garage) {
    VirtualCameras* cameras = Refs::Get<VirtualCameras>(true);
    Platform::CameraBrain* brain = cameras ? cameras->brain.Get() : nullptr;
    if (brain) {
        // A cut for this switch only: later switches (the race start) keep the scene's blend.
        if (!_restoringBlend && brain->defaultBlend > 0) RestoreBlendAfterCut(brain->defaultBlend);
        // The old blend time was handed to the restore by value before this line clears it. With a
        // blend of 2, opening and closing within one frame starts one restore that still holds 2,
        // because _restoringBlend blocks another.
        brain->defaultBlend = 0;
    }
    if (cameras)
        if (Platform::VirtualCamera* main = cameras->main.Get()) main->GetSceneObject()->SetActive(!garage);
    GarageVirtualCamera* garageCamera = Refs::Get<GarageVirtualCamera>(true);
    Platform::VirtualCamera* camera = garageCamera ? garageCamera->Camera() : nullptr;
    if (!camera) {
        Platform::Log::Error("PlayerCarGarage: the scene has no GarageVirtualCamera to show the stand");
        return;
    }
    camera->GetSceneObject()->SetActive(garage);
}

Platform::Task PlayerCarGarage::RestoreBlendAfterCut(float blend) {
    _restoringBlend = true;
    // The brain reads the blend time when a switch begins, in the cameras phase of this frame.
    co_await Platform::NextFrame{};
    _restoringBlend = false;
    // Looked up again after the wait, since the cameras may have gone in the meantime. A blend
    // time that is no longer 0 was set by someone else and is kept.
    VirtualCameras* cameras = Refs::Get<VirtualCameras>(true);
    if (Platform::CameraBrain* brain = cameras ? cameras->brain.Get() : nullptr)
        if (brain->defaultBlend == 0) brain->defaultBlend = blend;
}

// --- UiPlayerCarGarage ---------------------------------------------------------------------------

void UiPlayerCarGarage::Awake() {
    // Puts the screen in its closed state before looking for the garage, so the garage elements
    // are hidden even when there is none.
    DisableGarageElements();
    PlayerCarGarage* garage = PlayerCarGarage::Find();
    _garage = garage;
    if (!garage) {
        Platform::Log::Error("UiPlayerCarGarage on '{0}': the scene has no PlayerCarGarage", GetSceneObject()->Path());
        return;
    }
    if (Tessel::UI::DButton* purchase = purchaseNewCarButton.Get()) {
        // The listener holds a checked reference instead of a raw pointer, so a click after the
        // garage has gone does nothing.
        Platform::Ref<PlayerCarGarage> garageRef(garage);
        _purchaseHandle = purchase->Clicked.AddListener([garageRef] {
            if (PlayerCarGarage* g = garageRef.Get()) g->TryPurchaseCar();
        });
    }
    garage->OnNewCarSelected.Subscribe(this, &UiPlayerCarGarage::ShowCarNameAndCost);
    garage->OnGarageOpened.Subscribe(this, &UiPlayerCarGarage::EnableGarageElements);
    garage->OnGarageClosed.Subscribe(this, &UiPlayerCarGarage::DisableGarageElements);
    // The garage may have chosen its car before this screen was created.
    if (CarConfig* selected = garage->GetSelectedConfig()) ShowCarNameAndCost(selected);
}

void UiPlayerCarGarage::OnDestroy() {
    if (PlayerCarGarage* garage = _garage.Get()) {
        garage->OnNewCarSelected.UnsubscribeOwner(this);
        garage->OnGarageOpened.UnsubscribeOwner(this);
        garage->OnGarageClosed.UnsubscribeOwner(this);
    }
    if (Tessel::UI::DButton* purchase = purchaseNewCarButton.Get()) purchase->Clicked.RemoveListener(_purchaseHandle);
}

// The name comes from the argument, the lock and price from the garage's selection; a locked car
// costing 500 shows "500$". A null car clears the title.
void UiPlayerCarGarage::ShowCarNameAndCost(CarConfig* config) {
    PlayerCarGarage* garage = _garage.Get();
    CarConfig* selected = garage ? garage->GetSelectedConfig() : nullptr;
    const bool locked = selected && CarProgression::IsCarLocked(*selected);
    SetActiveOf(carCostValue, locked);
    if (Platform::Text* cost = carCostValue.Get(); cost && locked) cost->text = fmt::format("{0}$", selected->carCost);
    if (Platform::Text* title = carNameTitle.Get()) title->text = config ? config->carName : std::string();
}

void UiPlayerCarGarage::ShowPurchaseControls(bool locked, CarConfig* config) {
    SetParentActiveOf(purchaseNewCarButton, locked);
    if (Tessel::UI::DButton* purchase = purchaseNewCarButton.Get()) {
        // Must come before SetCost: a PurchaseButton that already has its database compares money
        // with price there and may switch itself off again. In the other order, a car the player
        // can't afford would get a clickable button.
        purchase->SetIsInteractive(locked);
        if (auto* priced = dynamic_cast<Tessel::UI::PurchaseButton*>(purchase); priced && locked && config)
            priced->SetCost(static_cast<float>(config->carCost));
    }
    SetActiveOf(carCostValue, locked);
    SetActiveOf(lockedCarImage, locked);
}

void UiPlayerCarGarage::EnableGarageElements() {
    SetActive(carsInfo, true);
    SetActiveOf(nextCarButton, true);
    SetActiveOf(previousCarButton, true);
    SetActiveOf(carNameTitle, true);
    SetActive(upgradesRoot, false);
    PlayerCarGarage* garage = _garage.Get();
    CarConfig* selected = garage ? garage->GetSelectedConfig() : nullptr;
    // Closing hid the price, lock and purchase button whatever the car, so they are worked out
    // again from the current selection.
    ShowPurchaseControls(selected && CarProgression::IsCarLocked(*selected), selected);
}

// Serves both as the screen's starting state and as the reaction to closing, and brings the
// upgrade panel back.
void UiPlayerCarGarage::DisableGarageElements() {
    SetActive(carsInfo, false);
    SetActive(upgradesRoot, true);
    SetActiveOf(carCostValue, false);
    SetActiveOf(nextCarButton, false);
    SetActiveOf(previousCarButton, false);
    SetActiveOf(lockedCarImage, false);
    SetActiveOf(carNameTitle, false);
    SetParentActiveOf(purchaseNewCarButton, false);
}

// --- the screen's small reactions -----------------------------------------------------------------

void OpenCloseGarageButtons::Awake() {
    UiPlayerCarGarage* screen = Refs::Get<UiPlayerCarGarage>(true);
    if (!screen) return;
    // The screen's buttons replace whatever these fields held. Without a screen the fields stay as
    // they are and no listener is added.
    _openButton = screen->openGarageButton;
    _closeButton = screen->closeGarageButton;
    // The listeners capture this directly, so OnDestroy has to remove them by handle before the
    // component goes.
    if (Tessel::UI::DButton* open = _openButton.Get()) _openHandle = open->Clicked.AddListener([this] { Open(); });
    if (Tessel::UI::DButton* close = _closeButton.Get()) _closeHandle = close->Clicked.AddListener([this] { Close(); });
}

void OpenCloseGarageButtons::OnDestroy() {
    if (Tessel::UI::DButton* open = _openButton.Get()) open->Clicked.RemoveListener(_openHandle);
    if (Tessel::UI::DButton* close = _closeButton.Get()) close->Clicked.RemoveListener(_closeHandle);
}

// The buttons swap only after the garage has opened; without a garage they stay as they were.
void OpenCloseGarageButtons::Open() {
    PlayerCarGarage* garage = PlayerCarGarage::Find();
    if (!garage) return;
    garage->OpenGarage();
    SetParentActiveOf(_openButton, false);
    SetParentActiveOf(_closeButton, true);
}

void OpenCloseGarageButtons::Close() {
    PlayerCarGarage* garage = PlayerCarGarage::Find();
    if (!garage) return;
    garage->CloseGarage();
    SetParentActiveOf(_openButton, true);
    SetParentActiveOf(_closeButton, false);
}

void DisableTapToPlayOnGarageOpened::Start() {
    PlayerCarGarage* garage = PlayerCarGarage::Find();
    _garage = garage;
    if (!garage) return;
    garage->OnGarageOpened.Subscribe([this] { Show(false); }, this);
    garage->OnGarageClosed.Subscribe([this] { Show(true); }, this);
}

void DisableTapToPlayOnGarageOpened::OnDestroy() {
    if (PlayerCarGarage* garage = _garage.Get()) {
        garage->OnGarageOpened.UnsubscribeOwner(this);
        garage->OnGarageClosed.UnsubscribeOwner(this);
    }
}

// Only the button's input and the label are switched; their scene objects stay active.
void DisableTapToPlayOnGarageOpened::Show(bool shown) {
    if (Platform::Button* button = startButton.Get()) button->SetInteractable(shown);
    if (Platform::Text* label = promptLabel.Get()) label->SetEnabled(shown);
}

void DisableTapToPlayOnGarageOpened::OnGameRun() {
    if (Platform::SceneObject* root = textRoot.Get()) Platform::Destroy(root);
}

void SetRegularRotationOnGarageOpened::Awake() {
    // Taken at creation, before the garage's events can reset it, so later turning does not alter
    // the stored rotation.
    _regularRotation = GetTransform()->LocalRotation();
    PlayerCarGarage* garage = PlayerCarGarage::Find();
    _garage = garage;
    if (!garage) return;
    garage->OnGarageOpened.Subscribe([this] { GetTransform()->SetLocalRotation(_regularRotation); }, this);
}

void SetRegularRotationOnGarageOpened::OnDestroy() {
    if (PlayerCarGarage* garage = _garage.Get()) garage->OnGarageOpened.UnsubscribeOwner(this);
}

Platform::VirtualCamera* GarageVirtualCamera::Camera() const {
    if (Platform::VirtualCamera* camera = instance.Get()) return camera;
    // Covers calls that arrive before Awake has filled the reference.
    return GetComponent<Platform::VirtualCamera>();
}

void GarageVirtualCamera::Awake() {
    if (!instance) instance = GetComponent<Platform::VirtualCamera>();
    // CutToGarageCamera finds the garage camera through this registration.
    Refs::InjectAsSingle<GarageVirtualCamera>(this);
}

void CarPurchaseEffect::Awake() {
    PlayerCarGarage* garage = PlayerCarGarage::Find();
    _garage = garage;
    if (!garage) return;
    garage->OnCarPurchased.Subscribe(this, &CarPurchaseEffect::Play);
}

void CarPurchaseEffect::OnDestroy() {
    if (PlayerCarGarage* garage = _garage.Get()) garage->OnCarPurchased.UnsubscribeOwner(this);
}

// Runs after the car has been unlocked and paid for. Without a showcase model the tween is
// skipped, but the effect object still restarts.
void CarPurchaseEffect::Play(CarConfig*) {
    try {
        PlayerCarGarage* garage = _garage.Get();
        CarViewModel* model = garage ? garage->GetSelectedModel() : nullptr;
        if (auto* animation = GetComponent<Tessel::Animations::DAnimation>(); animation && model) {
            // The target is set before ReInit and Play, so the tween is rebuilt for the model now
            // on the stand and not for an earlier one.
            animation->SetTarget(model->GetTransform());
            animation->ReInit(true);
            animation->Play();
        }
        if (Platform::SceneObject* effect = _effect.Get()) {
            // After an earlier purchase the object may still be active, and activating it again
            // would change nothing; switching it off first gives a real restart.
            effect->SetActive(false);
            effect->SetActive(true);
        }
    } catch (const std::exception& e) {
        // A celebration that fails must not undo or interrupt the purchase.
        Platform::Log::Warning("CarPurchaseEffect on '{0}': {1}", GetSceneObject()->Path(), e.what());
    }
}

}  // namespace Kavo::Source::Cars
