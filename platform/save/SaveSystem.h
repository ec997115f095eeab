#pragma once
// Ties the current save database to the engine: flushes it when the application quits.
#include "platform/engine/Engine.h"  // Required for: EngineSystem

namespace Platform {

// Add once per engine (engine.AddSystem<SaveSystem>()); the database itself is opened by the host.
class SaveSystem : public EngineSystem {
public:
    // Folds the write-ahead log into save.db after the components' quit callbacks have written.
    void OnApplicationQuit() override;
};

}  // namespace Platform
