/*
 * Gives the type registry the names by which data refers to the input kit's enums, swipe record,
 * components and callable methods. The enums and the record come first, ahead of the components,
 * one of which has a KeyCode field.
 */
#include "kit/input/InputTypes.h"

#include <string>

#include "kit/input/DSwipes.h"
#include "kit/input/DoActionOnKeyDown.h"
#include "kit/input/DoActionOnTap.h"
#include "kit/input/DragByMouseOnSurface.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::Utilities {

void RegisterKitInputTypes(Platform::TypeRegistry& reg) {
    // These strings are what data must contain, so renaming an enumerator in C++ leaves data valid
    // while changing a string does not.
    reg.Enum<SwipeDirection>("SwipeDirection")
        .Value("Up", SwipeDirection::Up)
        .Value("Down", SwipeDirection::Down)
        .Value("Left", SwipeDirection::Left)
        .Value("Right", SwipeDirection::Right);
    reg.Struct<SwipeData>("SwipeData")
        .Field("startPosition", &SwipeData::startPosition)
        .Field("endPosition", &SwipeData::endPosition)
        .Field("direction", &SwipeData::direction);

    // Key codes by the input layer's own names, so data reads "keyCode": "Space".
    auto keys = reg.Enum<Platform::KeyCode>("KeyCode");
    // Relies on key codes running without gaps from 0 up to Count, which is the end mark and is
    // not registered. A key added before Count is picked up without a change here.
    for (int k = 0; k < static_cast<int>(Platform::KeyCode::Count); ++k) {
        const auto key = static_cast<Platform::KeyCode>(k);
        keys.Value(std::string(Platform::KeyCodeName(key)), key);
    }

    // The range belongs to the field named just before it, minDistanceForSwipe. A negative minimum
    // would let a touch that has not moved pass as a swipe, since 0 is greater than -1.
    reg.Component<DSwipes>("DSwipes")
        .Field("detectSwipeOnlyAfterRelease", &DSwipes::detectSwipeOnlyAfterRelease)
        .Field("minDistanceForSwipe", &DSwipes::minDistanceForSwipe)
        .Range(0, 100000)
        .Field("fingerDownPosition", &DSwipes::fingerDownPosition)
        .Field("fingerUpPosition", &DSwipes::fingerUpPosition);

    reg.Component<Common::DoActionOnTap>("DoActionOnTap").Field("action", &Common::DoActionOnTap::action);
    reg.Component<Common::DoActionOnKeyDown>("DoActionOnKeyDown")
        .Field("keyCode", &Common::DoActionOnKeyDown::keyCode)
        .Field("action", &Common::DoActionOnKeyDown::action);

    // The two methods are registered so that wired calls can reach them by name. The body and the
    // recorded layer are left out because Start fills them.
    reg.Component<DragByMouseOnSurface>("DragByMouseOnSurface")
        .Base<SmartScript>()
        .Field("_surface", &DragByMouseOnSurface::_surface)
        .Field("_offset", &DragByMouseOnSurface::_offset)
        .Field("_originalRotation", &DragByMouseOnSurface::_originalRotation)
        .Field("canDrag", &DragByMouseOnSurface::canDrag)
        .Method("OnClickDown", &DragByMouseOnSurface::OnClickDown)
        .Method("OnClickUp", &DragByMouseOnSurface::OnClickUp);
}

}  // namespace Tessel::Utilities
