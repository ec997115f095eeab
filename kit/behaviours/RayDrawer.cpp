/*
 * Draws the ray anew from the object's current position on each Run.
 */
#include "kit/behaviours/RayDrawer.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"

namespace Kavo {

void RayDrawer::Run() { Platform::Debug::DrawRay(CachedTransform()->Position(), forward, color); }

}  // namespace Kavo
