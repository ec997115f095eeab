#pragma once
// Text at a point of the world: a label that always faces the camera (unit names, states, hit numbers),
// drawn by the RenderSystem after the 3D scene and before the UI canvases, so the HUD stays on top.
// Labels are not hidden by geometry in front of them: they are read like name plates.
#include <string>
#include <vector>

#include "platform/engine/Component.h"  // Required for: Component base
#include "platform/engine/Math.h"       // Required for: vectors, Color

namespace Platform {

class Camera;

// How WorldText::size is measured.
enum class WorldTextSizing {
    WorldUnits,  // the line height in world units: the label shrinks with distance, like the object
    Pixels,      // the line height in screen pixels: the same size at any distance
};

// Where a label lands on screen this frame.
struct WorldTextPlacement {
    Vector2 center{0, 0};  // pixels from the bottom-left
    float pixelSize = 0;   // line height in pixels
    float depth = 0;       // world units in front of the camera
};

class WorldText : public Component {
public:
    std::string text;               // may hold '\n' for several lines, each centred
    Color color{1, 1, 1, 1};
    float size = 0.5f;              // line height, in `sizing` units
    WorldTextSizing sizing = WorldTextSizing::WorldUnits;
    Vector3 offset{0, 0, 0};        // world-space offset from the object's position (above a head)
    Color outlineColor{0, 0, 0, 0.85f};
    float outlineWidth = 0.08f;     // fraction of the line height; 0 draws no outline
    bool bold = true;

    // The setter colour tweens use (Platform::DOColor / DOFade take a WorldText).
    void SetColor(const Color& c) { color = c; }

    void OnEnable() override;
    void OnDisable() override;

    // The labels to draw: enabled labels on active objects, in enable order. Do not keep the pointers.
    static void ActiveLabels(std::vector<WorldText*>& out);
    // The world point the label is centred on.
    Vector3 WorldPoint() const;
    // Where the label lands for `camera` on a screen of `screenSize` pixels; false when there is nothing
    // to draw (empty text, behind the camera or past its far plane, under a pixel tall, transparent).
    bool Place(const Camera& camera, Vector2 screenSize, WorldTextPlacement& out) const;
};

}  // namespace Platform
