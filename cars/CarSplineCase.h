#pragma once
// Lane paths and the installers that put a car on one: a marker on a path object says whose lane it
// is; the installer on the car assigns that path to the car's spline follower when it is created.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/spline/Spline.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

// A marker on an object that also holds a SplinePath.
class CarSplineCase : public Platform::Component {
public:
    // The path on the marker's own object; null when it has none.
    Platform::SplinePath* GetSpline() const { return GetComponent<Platform::SplinePath>(); }
};

// The player's lane; registered by type in the reference registry when created.
class PlayerCarSplineComputer : public CarSplineCase {
public:
    void Awake() override { ::Source::Code::References::Refs::InjectAsSingle<PlayerCarSplineComputer>(this); }
};

// The opponent's lane; registered by type in the reference registry when created.
class EnemyCarSplineComputer : public CarSplineCase {
public:
    void Awake() override { ::Source::Code::References::Refs::InjectAsSingle<EnemyCarSplineComputer>(this); }
};

namespace Detail {
// "Car/Body" of the car this component belongs to (the object itself when there is no car above).
std::string CarPathOf(const Platform::Component& component);
}  // namespace Detail

// On a car's object beside its spline follower. T: the marker of the lane to follow.
template <class T>
class CarSplineComputerInstaller : public Platform::Component {
public:
    bool isOn = true;

    // Assigns the lane path to the follower; a missing marker, path or follower is logged with the
    // car's name and leaves the follower as the template set it.
    void Awake() override {
        if (!isOn) return;
        const std::string marker = Platform::Detail::ShortTypeName(typeid(T));
        T* lane = ::Source::Code::References::Refs::Get<T>(true);
        if (!lane) {
            Platform::Log::Error("{0} on car '{1}': the scene has no {2} marker, so the car has no path",
                                 TypeName(), Detail::CarPathOf(*this), marker);
            return;
        }
        Platform::SplinePath* path = lane->GetSpline();
        if (!path) {
            Platform::Log::Error("{0} on car '{1}': the {2} marker on '{3}' has no SplinePath, so the car has no path",
                                 TypeName(), Detail::CarPathOf(*this), marker, lane->GetSceneObject()->Path());
            return;
        }
        Platform::SplineFollower* follower = GetComponent<Platform::SplineFollower>();
        if (!follower) {
            Platform::Log::Error("{0} on car '{1}': no SplineFollower beside the installer", TypeName(),
                                 Detail::CarPathOf(*this));
            return;
        }
        follower->SetSpline(path);
    }
};

class PlayerSplineInstaller : public CarSplineComputerInstaller<PlayerCarSplineComputer> {};
class EnemySplineInstaller : public CarSplineComputerInstaller<EnemyCarSplineComputer> {};

}  // namespace Kavo::Source::Cars
