/*
 * Turns a number of units into a pile in the scene: Drop instantiates the template, finds the
 * GatherableResource in it and overwrites its amount. Both failures log the units that could not
 * be dropped and return false, so the caller can tell.
 */
#include "samples/gathering/WoodDropper.h"

#include "platform/data/Data.h"  // Required for: Instantiate
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "samples/gathering/GatherableResource.h"

bool WoodDropper::Drop(int gathered, const Platform::Vector3& position) {
    Platform::SceneObject* made = nullptr;
    try {
        made = Platform::Instantiate(_resourceTemplate, nullptr, position, Platform::Quaternion(1, 0, 0, 0));
    } catch (const Platform::DataError& e) {
        Platform::Log::Error("{0}: cannot drop {1} units: {2}", GetSceneObject()->Path(), gathered, e.what());
        return false;
    }
    GatherableResource* pile = made->GetComponentInChildren<GatherableResource>(true);
    if (!pile) {
        Platform::Log::Error("{0}: cannot drop {1} units: template '{2}' holds no GatherableResource", GetSceneObject()->Path(),
                             gathered, _resourceTemplate);
        // The instance already exists by now, so it has to be destroyed before giving up.
        Platform::DestroyImmediate(made);
        return false;
    }
    // After the instance's own enabling set it to its total.
    pile->SetAvailable(gathered);
    pile->UpdateSize();
    return true;
}
