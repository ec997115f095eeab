#pragma once
// The visible model of a car: the template named by its configuration's carViewModel, rebuilt each
// time the car gets a configuration, so each car model shows its own body and colours.
#include "cars/Car.h"
#include "platform/engine/Object.h"

namespace Kavo::Source::Cars {

class CarSelectableView : public Development::Global::Code::Units::N1::Main::Module<Car, CarSelectableView> {
public:
    // The model built now; nullptr before setup or for a configuration without a model.
    Platform::SceneObject* CurrentModel() const { return _model.Get(); }
    // Replaces the shown model by the one of `config` (nothing shown for null or no model name).
    void ShowModel(CarConfig* config);

protected:
    // Shows the car's present model and follows its configuration changes.
    void OnSetup() override;

private:
    Platform::Ref<Platform::SceneObject> _model;
};

}  // namespace Kavo::Source::Cars
