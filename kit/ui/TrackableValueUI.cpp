#include "kit/ui/TrackableValueUI.h"

#include "kit/animations/TweenSugar.h"  // Required for: the house UI punch

namespace Tessel::UI::Detail {

Platform::Tween PunchUI(Platform::Transform& node) { return Utilities::TweenSugar::PunchUI(node); }

}  // namespace Tessel::UI::Detail
