#pragma once
// Private to the render layer: what the renderer draws into its ImGui frame besides the UI canvases.
#include "platform/engine/Math.h"

namespace Platform {

class Camera;

// Every active WorldText for `camera`, farthest first, into the background draw list.
void DrawWorldTexts(const Camera& camera, Vector2 screenSize);
// Debug::Lines() as seen by `camera` (clipped at its near plane), into the background draw list.
void DrawDebugLines(const Camera& camera, Vector2 screenSize);

}  // namespace Platform
