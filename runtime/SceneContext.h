#pragma once
// Scene-wide references set by the scene's author; nothing in the game reads them.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Tessel {

class Finish;  // the kit's finish zone

class SceneContext : public Platform::Component {
public:
    Platform::Ref<Finish> finish;
};

}  // namespace Tessel
