#include "cars/CarSelectableView.h"

#include "cars/CarConfig.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace Kavo::Source::Cars {

void CarSelectableView::OnSetup() {
    Car* car = Owner();
    ShowModel(car->Config());
    car->OnConfigChanged.Subscribe(this, &CarSelectableView::ShowModel);
}

void CarSelectableView::ShowModel(CarConfig* config) {
    if (Platform::SceneObject* old = _model.Get()) Platform::DestroyImmediate(old);
    _model = nullptr;
    if (!config || config->carViewModel.empty()) return;
    _model = Platform::Instantiate(config->carViewModel, GetTransform());
}

}  // namespace Kavo::Source::Cars
