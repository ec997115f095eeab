#pragma once
// Prints the lines of the active scene's run reporters (samples, showcases) when the run ends, one
// JSON line each, before the scene is torn down.
#include <functional>
#include <string>

#include "platform/engine/Engine.h"

namespace App {

class RunReports : public Platform::EngineSystem {
public:
    // Where each line goes; stdout by default.
    std::function<void(const std::string&)> write;

    void OnBeforeQuit() override;
};

}  // namespace App
