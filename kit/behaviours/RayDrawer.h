#pragma once
// A development aid: a debug ray from its object along `forward`, drawn while the developer overlay
// shows. Dispatched through the scene's installer (needs a ZellCacheInstallMachine on its object).
#include "platform/engine/Math.h"
#include "runtime/ZellCache.h"

namespace Kavo {

class RayDrawer : public Global::Cache::ZellCache, public Global::Cache::IZellRun {
public:
    Platform::Vector3 forward{0, 0, 1};  // world direction; its length is the ray's
    Platform::Color color{1, 0, 0, 1};

    void Run() override;
};

}  // namespace Kavo
