#pragma once
// The pointer and arrow-key questions gameplay code asks, over the engine's input snapshot. Every
// answer is about the current frame.
#include <functional>

#include "platform/engine/Math.h"

namespace Tessel::Utilities {

class DInput {
public:
    DInput() = delete;

    // Pointer position in screen pixels (origin bottom-left), z = 0.
    static Platform::Vector3 MousePosition();
    // Primary pointer button: went down this frame / is held / went up this frame.
    static bool IsMousePressed();
    static bool IsMousePressing();
    static bool IsMouseReleased();
    // The mouse button went up, or a finger left the screen, this frame: a tap ended, whatever made it.
    static bool IsPointerReleased();
    // The mouse button is held, or a finger is on the screen.
    static bool IsPointerPressing();

    // Each direction is its arrow key or its letter (A, D, W, S); the arrow is asked first and the
    // letter only when the arrow does not qualify. Down this frame / held / up this frame.
    static bool IsLeftPressed();
    static bool IsLeftPressing();
    static bool IsLeftReleased();
    static bool IsRightPressed();
    static bool IsRightPressing();
    static bool IsRightReleased();
    static bool IsUpPressed();
    static bool IsUpPressing();
    static bool IsUpReleased();
    static bool IsDownPressed();
    static bool IsDownPressing();
    static bool IsDownReleased();

    // True when a UI raycast at the pointer position hits at least one UI element (false without a UI system).
    static bool IsMouseOverUI();

    // Clockwise angle in degrees from the screen's up direction to `swipe`, in (0, 360]: up 360,
    // right 90, down 180, left 270.
    static float GetAngleFromSwipe(Platform::Vector2 swipe);

    // A direction from the held keys; `swipe` is not used. x: 1 right, else -1 left, else 0 (right wins).
    // The vertical (-1 down, else 1 up, else 0; down wins) goes to z when is3d, else to y.
    static Platform::Vector3 GetDirectionVectorFromArrowKeys(Platform::Vector3 swipe, bool is3d = true);
    // The same, and every held direction also calls its action (when given), in the order left, right,
    // up, down, even the ones the vector overrides.
    static Platform::Vector3 GetDirectionVectorFromArrowKeys(Platform::Vector2 swipe, const std::function<void()>& left,
                                                             const std::function<void()>& right,
                                                             const std::function<void()>& up,
                                                             const std::function<void()>& down, bool is3d = true);
};

}  // namespace Tessel::Utilities
