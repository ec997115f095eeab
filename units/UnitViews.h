#pragma once
// A unit's visible model, swapped at run time through pooled view models.
#include <string>
#include <string_view>

#include "runtime/MonoInstallable.h"
#include "units/Unit.h"

namespace Development::Global::Code::Units::N1::Main {

// The root of a model a unit wears.
class UnitViewModel : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> cachedTransform;  // its own object when unset
    void Awake() override;
};

class UnitSelectableView : public UnitModule<UnitSelectableView> {
public:
    Platform::Ref<Platform::SceneObject> viewModelRoot;  // the unit itself when unset
    Platform::Ref<UnitViewModel> unitViewModel;

    // The stored model, else the first one below the unit (then stored); null when none.
    UnitViewModel* CurrentViewModel();
    // Returns the current model to its pool.
    void DisposeCurrentViewModel();
    // Disposes the current model and wears an instance of data/templates/<templateName>.json under
    // viewModelRoot; the unit's animator binds to the new model.
    void ChangeViewModel(std::string_view templateName);
};

// Dresses its unit in a model on its first activation.
class UnitInstallViewModel : public Kavo::Global::System::MonoInstallable {
public:
    Platform::Ref<UnitSelectableView> selectableView;  // the unit's when unset
    std::string viewModelTemplate;

protected:
    void OnFirstEnable() override;
};

}  // namespace Development::Global::Code::Units::N1::Main
