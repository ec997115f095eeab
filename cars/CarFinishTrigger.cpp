/*
 * Maps a collider entering the finish line to a car by searching its object for a player or
 * opponent component, then pushes at most one result state. _pushed is the latch shared by both
 * branches and OnAnyEnter, and the state machine's IsGameFinished is a second check.
 */
#include "cars/CarFinishTrigger.h"

#include "cars/Car.h"
#include "flow/GameStateMachine.h"
#include "hud/cameras/VirtualCameras.h"
#include "kit/animations/TweenSugar.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/vcam/VirtualCamera.h"
#include "runtime/Facades.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

void CarFinishTrigger::OnTriggerEnter(Platform::Collider& other) {
    Platform::SceneObject* entering = other.GetSceneObject();
    if (!entering) return;
    // A race already decided (by the debug win key) gets no second outcome: after a car's shift the
    // transition rule would let one through, and one race would count twice.
    auto decided = [] {
        auto* machine = Tessel::Utilities::CommonLazyFacade::_stateMachine();
        return machine && machine->IsGameFinished;
    };
    if (entering->GetComponentInChildren<PlayerCar>()) {
        if (!_pushed && !decided()) {
            if (auto* machine = Tessel::Utilities::CommonLazyFacade::_stateMachine())
                machine->Push<Tessel::Core::WinState>();
        }
        // Outside the guard: when the opponent was first and LoseState is already pushed, the
        // player still gets the punch and the camera.
        Tessel::Utilities::TweenSugar::PunchGameplay(*GetTransform());
        SwitchCamera();
        // Set even when no state was pushed, so an opponent crossing after the player can't bring
        // a loss.
        _pushed = true;
    }
    if (entering->GetComponentInChildren<EnemyCar>()) {
        if (!_pushed && !decided()) {
            if (auto* machine = Tessel::Utilities::CommonLazyFacade::_stateMachine())
                machine->Push<Tessel::Core::LoseState>();
        }
        _pushed = true;
    }
}

void CarFinishTrigger::SwitchCamera() {
    VirtualCameras* cameras = Refs::Get<VirtualCameras>(true);
    if (cameras) {
        // Set before the cameras are switched, so that the change below blends with this time.
        if (Platform::CameraBrain* brain = cameras->brain.Get()) brain->defaultBlend = kFinishBlendTime;
        if (Platform::VirtualCamera* main = cameras->main.Get()) main->GetSceneObject()->SetActive(false);
    }
    if (FinishVCam* finish = Refs::Get<FinishVCam>(true))
        if (Platform::VirtualCamera* camera = finish->Camera()) camera->GetSceneObject()->SetActive(true);
}

}  // namespace Kavo::Source::Cars
