#pragma once
// What tells a driver a drift zone is coming, built beside the zone's trigger when the scene is built:
// a warning sign on each side of the road with chevrons pointing the way the car will swing,
// chevrons painted in both lanes on the approach, and red and white bars across the road where the
// zone begins. The side comes from the zone's CarDriftTrigger, so a level states it once.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Kavo::Source::Cars {

class DriftZoneMarkings : public Platform::Component {
public:
    // Metres before the zone at which the signs stand; the lane chevrons lie in the last
    // approachChevronsSpan metres of that.
    // 60 m: over a second ahead of a car in gear 3 or 4.
    float warningDistance = 60;
    float approachChevronsSpan = 36;
    int approachChevrons = 4;
    // Metres of road the bars cover from the zone's start.
    float barsLength = 12;
    // Width of the asphalt; 0 takes it from the scene's strip dressing (11 m without one).
    float roadWidth = 0;
    float laneSpacing = 0;  // between the lane centres; 0: from the dressing (4.8 m without one)
    Platform::Color signColor{0.98f, 0.78f, 0.12f, 1};
    Platform::Color symbolColor{0.08f, 0.08f, 0.08f, 1};
    Platform::Color barColor{0.85f, 0.15f, 0.13f, 1};
    Platform::Color barAltColor{0.95f, 0.95f, 0.95f, 1};
    Platform::Color chevronColor{0.98f, 0.86f, 0.3f, 1};

    // Objects built (all below the "Markings" child); 0 before Awake or for a zone switched off.
    int BuiltObjects() const { return built_; }

    void Awake() override;

private:
    int built_ = 0;
};

}  // namespace Kavo::Source::Cars
