#pragma once
// Touch movement turned into swipe events. Every DSwipes raises the one shared SwipeHappened event.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "runtime/LazySugar.h"  // Required for: the ILazy marker

enum class SwipeDirection : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

struct SwipeData {
    Platform::Vector2 startPosition{0, 0};  // pixels: the latest finger position
    Platform::Vector2 endPosition{0, 0};    // pixels: the reference point the swipe is measured from
    SwipeDirection direction = SwipeDirection::Up;
};

namespace Tessel::Utilities {

class DSwipes : public Platform::Component, public ILazy {
public:
    // Shared by all DSwipes components for the whole process; unsubscribe what you subscribe.
    static inline Platform::Event<SwipeData> SwipeHappened;

    // Only a lifted finger makes a swipe; otherwise every move is checked.
    bool detectSwipeOnlyAfterRelease = false;
    // Pixels the finger must travel on one axis (strictly more) from the reference point.
    float minDistanceForSwipe = 10.0f;
    Platform::Vector2 fingerDownPosition{0, 0};  // latest finger position
    Platform::Vector2 fingerUpPosition{0, 0};    // reference point: touch-down or the previous swipe

    // Walks this frame's touches in list order.
    void Update() override;

private:
    void DetectSwipe();
};

}  // namespace Tessel::Utilities
