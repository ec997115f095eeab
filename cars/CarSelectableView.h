#pragma once
// The car's visible model: the template named by its configuration's carViewModel, shown under
// viewModelRoot and replaced each time the car gets a configuration, so each car model shows its own
// body and colours. A newly shown model starts with its regular exhaust.
#include "cars/Car.h"
#include "platform/engine/Object.h"

namespace Kavo::Source::Cars {

class CarViewModel;

class CarSelectableView : public Development::Global::Code::Units::N1::Main::Module<Car, CarSelectableView> {
public:
    // Where the model is placed; this object when unset.
    Platform::Ref<Platform::SceneObject> viewModelRoot;

    // The model shown now; before the first one is shown, the first one among this object's children
    // (looked up once). nullptr for a configuration without a model.
    CarViewModel* CurrentViewModel();
    // The shown model's object, or nullptr.
    Platform::SceneObject* CurrentModel();
    // Gives the shown model back and shows the one of `config` (nothing for null or no model name).
    void UpdateViewModel(CarConfig* config);

protected:
    // Shows the car's present model and follows its configuration changes.
    void OnSetup() override;

private:
    Platform::Ref<CarViewModel> _carViewModel;
    bool _lookedUp = false;
};

}  // namespace Kavo::Source::Cars
