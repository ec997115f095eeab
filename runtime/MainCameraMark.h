#pragma once
// Marks the object whose camera is the gameplay camera; the shared gameplay facade finds it by this.
#include "platform/engine/Component.h"

namespace Tessel {

class MainCameraMark : public Platform::Component {};

}  // namespace Tessel
