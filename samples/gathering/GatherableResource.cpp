/*
 * Keeps the unit count of a pile from going below zero and shows the share left as scale. Enabling
 * refills the count to the total, so an amount given through SetAvailable lasts only if it is set
 * after that. Take changes the count alone; the caller follows it with UpdateSize.
 */
#include "samples/gathering/GatherableResource.h"

#include "platform/engine/SceneObject.h"
#include "platform/navigation/Navigation.h"  // Required for: Snap's nearest mesh point
#include "samples/gathering/EnabledList.h"

const std::vector<GatherableResource*>& GatherableResource::Enabled() { return EnabledList<GatherableResource>::All(); }

void GatherableResource::OnEnable() {
    _available = _totalAvailable > 0 ? _totalAvailable : 0;
    EnabledList<GatherableResource>::Enlist(this);
}

void GatherableResource::OnDisable() { EnabledList<GatherableResource>::Delist(this); }

bool GatherableResource::Take() {
    if (_available <= 0) return false;
    --_available;
    return true;
}

void GatherableResource::UpdateSize() {
    if (_available <= 0) {
        GetSceneObject()->SetActive(false);
        return;
    }
    // A pile made with no total (a drop into a template of total 0) has no share to show.
    if (_totalAvailable <= 0 || _available >= _totalAvailable) return;
    // With 5 of 20 units left, f is 0.25 on each axis; without the casts the integer division
    // would give 0.
    const float f = static_cast<float>(_available) / static_cast<float>(_totalAvailable);
    GetTransform()->SetLocalScale({f, f, f});
}

void GatherableResource::Snap() {
    Platform::NavMeshHit hit;
    if (Platform::NavMesh::SamplePosition(GetTransform()->Position(), hit, 5.0f, Platform::NavMesh::AllAreas))
        GetTransform()->SetPosition(hit.position);
}

void GatherableResource::SetAvailable(int amount) { _available = amount > 0 ? amount : 0; }
