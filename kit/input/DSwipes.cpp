/*
 * Turns touches into swipe events by comparing the latest finger position with a reference point.
 * A touch-down sets both points; a move or a lift updates the latest one and runs DetectSwipe,
 * which raises the shared event and then advances the reference. One pair of points serves all
 * touches in the list.
 */
#include "kit/input/DSwipes.h"

#include <cmath>

#include "platform/input/Input.h"

namespace Tessel::Utilities {

void DSwipes::Update() {
    const Platform::InputState& input = Platform::Input::State();
    for (const Platform::Touch& touch : input.Touches()) {
        switch (touch.phase) {
            case Platform::TouchPhase::Began:
                fingerUpPosition = touch.position;
                fingerDownPosition = touch.position;
                break;
            case Platform::TouchPhase::Moved:
                if (detectSwipeOnlyAfterRelease) break;
                fingerDownPosition = touch.position;
                DetectSwipe();
                break;
            case Platform::TouchPhase::Ended:
                fingerDownPosition = touch.position;
                DetectSwipe();
                break;
            // Other phases, cancelled touches included, raise nothing and leave both points alone.
            default: break;
        }
    }
}

void DSwipes::DetectSwipe() {
    const float dy = fingerDownPosition.y - fingerUpPosition.y;
    const float dx = fingerDownPosition.x - fingerUpPosition.x;
    // Short moves add up because the reference stays put: with a minimum of 10, a 6 pixel move is
    // ignored, and a second one makes 12 and raises a swipe.
    if (!(std::fabs(dy) > minDistanceForSwipe || std::fabs(dx) > minDistanceForSwipe)) return;
    SwipeData data;
    // Ties go to the horizontal axis.
    if (std::fabs(dy) > std::fabs(dx)) data.direction = dy > 0 ? SwipeDirection::Up : SwipeDirection::Down;
    else data.direction = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    data.startPosition = fingerDownPosition;
    data.endPosition = fingerUpPosition;
    // Subscribers run inside this call, while fingerUpPosition still holds the old reference.
    SwipeHappened.Invoke(data);
    // Each swipe is the reference for the next, so a long drag yields one swipe per stretch.
    fingerUpPosition = fingerDownPosition;
}

}  // namespace Tessel::Utilities
