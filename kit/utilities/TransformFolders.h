#pragma once
// Named folder objects that group objects spawned at run time (projectiles, effects).
#include <string>
#include <string_view>

#include "platform/engine/Transform.h"

namespace Tessel::Utilities {

class TransformFolders {
public:
    // Suffix of a folder made because the scene had none.
    static constexpr std::string_view CreatedSuffix = " [created at runtime]";

    // Node of the first active object named `name`, else of a new empty object named
    // name + " [created at runtime]" (a later call, searching the plain name again, makes another).
    // Lives as long as the scene.
    static Platform::Transform* Get(std::string_view name);
    // Get("Projectiles").
    static Platform::Transform* Projectiles() { return Get("Projectiles"); }
};

}  // namespace Tessel::Utilities
