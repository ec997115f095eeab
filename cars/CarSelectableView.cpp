/*
 * Swaps the car's visible model whenever a configuration arrives. UpdateViewModel gives the old
 * model back first and stores the new one only after it has spawned with its CarViewModel, so a
 * failed spawn or a model without that component leaves the car with no model and CurrentViewModel
 * returning null.
 */
#include "cars/CarSelectableView.h"

#include "cars/CarConfig.h"
#include "cars/CarViewModel.h"
#include "cars/CarVisualEffects.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace Kavo::Source::Cars {

void CarSelectableView::OnSetup() {
    Car* car = Owner();
    UpdateViewModel(car->Config());
    car->OnConfigChanged.Subscribe(this, &CarSelectableView::UpdateViewModel);
}

CarViewModel* CarSelectableView::CurrentViewModel() {
    if (CarViewModel* shown = _carViewModel.Get()) return shown;
    // Looked up once: a car without a model must not walk its children every frame.
    if (_lookedUp) return nullptr;
    _lookedUp = true;
    _carViewModel = GetComponentInChildren<CarViewModel>(true);
    return _carViewModel.Get();
}

Platform::SceneObject* CarSelectableView::CurrentModel() {
    CarViewModel* model = CurrentViewModel();
    return model ? model->GetSceneObject() : nullptr;
}

void CarSelectableView::UpdateViewModel(CarConfig* config) {
    // On the first call this also finds a model already placed among the children and gives it
    // back.
    if (CarViewModel* shown = CurrentViewModel()) CarModels::Despawn(shown->GetSceneObject());
    _carViewModel = nullptr;
    // Stops CurrentViewModel from searching the children again after an update that shows nothing.
    _lookedUp = true;
    if (!config || config->carViewModel.empty()) return;
    Platform::SceneObject* root = viewModelRoot.Get();
    Platform::SceneObject* model = nullptr;
    try {
        model = CarModels::Spawn(config->carViewModel, root ? &root->GetTransform() : GetTransform());
    } catch (const Platform::DataError& e) {
        // A broken model must not take the car's simulation with it: the car drives unseen.
        Platform::Log::Error("CarSelectableView: car '{0}' shows no model: {1}", config->carName, e.what());
        return;
    }
    if (!model) return;
    CarViewModel* viewModel = model->GetComponent<CarViewModel>();
    if (!viewModel) {
        Platform::Log::Error("CarSelectableView: the model '{0}' of car '{1}' has no CarViewModel on its root",
                             config->carViewModel, config->carName);
        // Without a CarViewModel to store, later updates could not reach this object to give it
        // back.
        CarModels::Despawn(model);
        return;
    }
    if (CarExhaustPipe* exhaust = viewModel->exhaustPipe.Get()) exhaust->SetRegular();
    _carViewModel = viewModel;
}

}  // namespace Kavo::Source::Cars
