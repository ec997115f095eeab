/*
 * Swaps the model a unit wears: UnitInstallViewModel asks for one on first activation, and
 * UnitSelectableView returns the old model to the pool, takes a new one and points the unit's
 * animator at it.
 */
#include "units/UnitViews.h"

#include "kit/pools/ZellPool.h"
#include "units/UnitAnimation.h"

namespace Development::Global::Code::Units::N1::Main {

using Kavo::Global::Pool::ZellPool;

void UnitViewModel::Awake() {
    if (!cachedTransform) cachedTransform = GetSceneObject();
}

UnitViewModel* UnitSelectableView::CurrentViewModel() {
    if (!unitViewModel) unitViewModel = Owner()->CachedSceneObject()->GetComponentInChildren<UnitViewModel>(true);
    return unitViewModel.Get();
}

void UnitSelectableView::DisposeCurrentViewModel() {
    if (UnitViewModel* current = CurrentViewModel()) ZellPool::Despawn(current->GetSceneObject(), false);
    // Without this reset, CurrentViewModel would keep handing out the model just returned to the
    // pool.
    unitViewModel.Reset();
}

void UnitSelectableView::ChangeViewModel(std::string_view templateName) {
    DisposeCurrentViewModel();
    Platform::SceneObject* root = viewModelRoot ? viewModelRoot.Get() : Owner()->CachedSceneObject();
    Platform::SceneObject* model = ZellPool::Spawn(templateName, &root->GetTransform(), ZellPool::ZeroRotation(), false, false);
    unitViewModel = model->GetComponent<UnitViewModel>();
    // A model may bring its own animator; one above the model finds the new parts by their paths.
    if (UnitAnimator* animator = Owner()->GetModule<UnitAnimator>()) {
        // Dropping the cached component makes AnimatorComponent look again, now with the new model
        // in place. Rebind is left out when the animator found sits on or below the model, since
        // that one came with it.
        animator->animatorComponent.Reset();
        if (Platform::Animator* a = animator->AnimatorComponent();
            a && a->controller && !a->GetTransform()->IsChildOf(&model->GetTransform()) && a->GetSceneObject() != model)
            a->Rebind();
    }
}

void UnitInstallViewModel::OnFirstEnable() {
    if (!selectableView)
        if (Unit* unit = GetComponentInParent<Unit>(true)) selectableView = unit->GetModule<UnitSelectableView>();
    if (UnitSelectableView* view = selectableView.Get()) view->ChangeViewModel(viewModelTemplate);
}

}  // namespace Development::Global::Code::Units::N1::Main
