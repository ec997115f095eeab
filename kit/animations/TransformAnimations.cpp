// The animations of a node's transform: move, rotation, scale, jump and punch.
#include "kit/animations/JumpAnimation.h"
#include "kit/animations/MovementAnimation.h"
#include "kit/animations/PunchAnimation.h"
#include "kit/animations/RotateAnimation.h"
#include "kit/animations/ScaleAnimation.h"
#include "kit/animations/TweenSugar.h"
#include "kit/utilities/DMath.h"

namespace Tessel::Animations {

using Platform::Tween;
using Platform::Vector3;
using Tessel::Utilities::DMath;

namespace {
// Puts the value on one axis and zero on the others: Axis::Y with 3 gives (0, 3, 0). A number
// outside the enum falls through to X.
Vector3 AlongAxis(Axis axis, float value) {
    switch (axis) {
        case Axis::Y: return {0, value, 0};
        case Axis::Z: return {0, 0, value};
        case Axis::X:
        default: return {value, 0, 0};
    }
}

// Reads the component's own transform and not _target, so SetTarget does not redirect an animation
// that uses this.
Platform::Transform& OwnNode(const Platform::Component& c) { return *c.GetTransform(); }
}  // namespace

// ---- MovementAnimation ----

Vector3 MovementAnimation::CalculatedDestination() {
    // The optional marks "none drawn yet", because (0, 0, 0) is itself a valid destination.
    if (!_calculatedDestination) {
        if (isEndPointModee)
            _calculatedDestination =
                isRandomnessSupported ? DMath::RandomPointInsideBox(_endPoint, _endPoint2) : _endPoint;
        else
            _calculatedDestination = AlongAxis(_axis, CalculatedTo());
    }
    return *_calculatedDestination;
}

Tween MovementAnimation::CreateTween() {
    // Dropping the cache makes each new tween pick a fresh random point of the box. In axis mode
    // the value stays the same, since CalculatedTo is kept across initialisations. A destination
    // from SetEndPoint must survive this.
    if (!_isCustomDestination) _calculatedDestination.reset();
    Platform::Transform& target = *Target();
    const Vector3 destination = CalculatedDestination();
    // InitAnimation clears a duration that SetDuration has not fixed before it calls here, so this
    // call draws the new one. LoopRoutine then waits for the same cached value, which keeps its
    // passes in step with the tween.
    return _isLocal ? Platform::DOLocalMove(target, destination, CalculatedDuration())
                    : Platform::DOMove(target, destination, CalculatedDuration());
}

// Only stores the destination: a tween that already exists keeps its old one until the next
// initialisation, which Play with an end point runs right after this.
DAnimation* MovementAnimation::SetEndPoint(const Vector3& endPoint) {
    _calculatedDestination = endPoint;
    isEndPointModee = true;
    _isCustomDestination = true;
    return this;
}

void MovementAnimation::OnBeforeFirstPlayAndInit() {
    if (!_isHalf) return;
    Platform::Transform* target = Target();
    // PlayRoutine calls this hook before its own check for a missing target.
    if (!target) return;
    const Vector3 destination = CalculatedDestination();
    // With the target at x = 5 and a destination of 2, the move starts from 3. ReInit makes the
    // next play a first one again, so the step is then repeated from wherever the target stands.
    if (_isLocal) target->SetLocalPosition(target->LocalPosition() - destination);
    else target->SetPosition(target->Position() - destination);
    _calculatedDestination = destination * 2.0f;
    _calculatedDuration = CalculatedDuration() * 2.0f;
}

// ---- RotateAnimation ----

Vector3 RotateAnimation::CalculatedDestination() {
    if (!_calculatedDestination) {
        Vector3 angles = AlongAxis(_axis, CalculatedTo());
        if (isEndPointMode) angles = _endPoint;
        if (isRandomnessSupported) angles = DMath::RandomPointInsideBox(_endPoint, _endPoint2);
        _calculatedDestination = angles;
    }
    return *_calculatedDestination;
}

Tween RotateAnimation::CreateTween() {
    // As for moves, a random end is drawn again for each tween, while angles given to SetEndPoint
    // are kept.
    if (!_isCustomDestination) _calculatedDestination.reset();
    const Vector3 angles = CalculatedDestination();
    Platform::Transform& node = OwnNode(*this);
    return _isLocal ? Platform::DOLocalRotate(node, angles, CalculatedDuration(), Platform::RotateMode::FastBeyond360)
                    : Platform::DORotate(node, angles, CalculatedDuration(), Platform::RotateMode::FastBeyond360);
}

DAnimation* RotateAnimation::SetEndPoint(const Vector3& endPoint) {
    _calculatedDestination = endPoint;
    isEndPointMode = true;
    _isCustomDestination = true;
    return this;
}

// ---- ScaleAnimation ----

Tween ScaleAnimation::CreateTween() { return Platform::DOScale(OwnNode(*this), CalculatedTo(), CalculatedDuration()); }

}  // namespace Tessel::Animations

namespace Tessel {

using Platform::Tween;
using Platform::Vector3;
using Tessel::Utilities::DMath;

// ---- JumpAnimation ----

Tween JumpAnimation::CreateTween() {
    // An end point set by script wins over the random box, even with randomness on.
    const Vector3 end = isRandomnessSupported && !_isCustomEndPoint ? DMath::RandomPointInsideBox(_endPoint, _endPoint2)
                                                                     : _endPoint;
    // Height and hop count have no cache, unlike CalculatedTo, so every new tween draws them
    // again.
    const float jumpPower = DMath::RandomFloat(Power());
    const int jumps = DMath::RandomInt(Steps());
    Platform::Transform& node = *GetTransform();
    return _isLocal ? Platform::DOLocalJump(node, end, jumpPower, jumps, CalculatedDuration())
                    : Platform::DOJump(node, end, jumpPower, jumps, CalculatedDuration());
}

Tessel::Animations::DAnimation* JumpAnimation::SetEndPoint(const Vector3& endPoint) {
    _endPoint = endPoint;
    _isCustomEndPoint = true;
    // The end point is fixed when the tween is built, so a new one is needed at once. This also
    // resets the plays, and the next play waits the start delay again.
    ReInit(false);
    return this;
}

// ---- PunchAnimation ----

Tween PunchAnimation::CreateTween() {
    Platform::Transform& target = *Target();
    // On this path CalculatedTo, CalculatedDuration, _vibratio and _elasity are not read.
    if (_isPunchUI) return Tessel::Utilities::TweenSugar::PunchUI(target);
    return Platform::DOPunchScale(target, Vector3{CalculatedTo()}, CalculatedDuration(), _vibratio, _elasity);
}

}  // namespace Tessel
