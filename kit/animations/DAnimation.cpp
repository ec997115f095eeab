#include "kit/animations/DAnimation.h"

#include <algorithm>

#include "kit/utilities/DMath.h"
#include "kit/utilities/HealthSugar.h"
#include "platform/engine/Errors.h"

namespace Tessel::Animations {

using Platform::Ref;
using Platform::Vector2;
using Tessel::Utilities::DMath;

// ---- Automatic starts ----

void DAnimation::Awake() {
    // Chained animations are started by their predecessor, never by themselves.
    for (const Ref<DAnimation>& next : _onComplete)
        if (DAnimation* a = next.Get()) a->_playMode = AnimationPlayMode::PlayByScript;
}

void DAnimation::Start() {
    if (_playMode == AnimationPlayMode::PlayOnStart) Play();
}

void DAnimation::OnBecameVisible() {
    if (!currentTween_.IsActive() && _playMode == AnimationPlayMode::PlayOnVisible) Play();
}

// ---- Operations ----

DAnimation* DAnimation::Play() {
    StartPlayRoutine(false);
    return this;
}

DAnimation* DAnimation::Restart() {
    StartPlayRoutine(true);
    return this;
}

DAnimation* DAnimation::Play(const Platform::Vector3& endPoint, std::function<void()> onComplete) {
    SetEndPoint(endPoint);
    _plays = 0;
    OnReset();
    InitAnimation();
    Play();
    if (onComplete) Completed.Subscribe(std::move(onComplete));
    return this;
}

DAnimation* DAnimation::ReInit(bool killPrevious) {
    _plays = 0;
    OnReset();
    if (killPrevious && currentTween_.IsActive()) currentTween_.Kill(false);
    InitAnimation();
    return this;
}

DAnimation* DAnimation::SetTarget(Platform::Transform* node) {
    _target = node ? node->GetSceneObject() : nullptr;
    OnSetTarget();
    return this;
}

DAnimation* DAnimation::SetUpdateType(Platform::TweenUpdate type) {
    if (!currentTween_.IsActive())
        throw Platform::InvalidOperationException("Cant set update type for tween if CurrentTween = null");
    currentTween_.SetUpdate(type);
    return this;
}

DAnimation* DAnimation::SetDuration(float d) {
    _isCustomDuration = true;
    _calculatedDuration = d;
    return this;
}

DAnimation* DAnimation::Stop() {
    if (!currentTween_.IsActive()) return nullptr;
    if (DMath::RandomFloat(DelayBetweenCycles()) > 0) {
        StopRoutine(loopRoutine_);
        loopRoutine_ = {};
    } else {
        currentTween_.Pause();
    }
    return this;
}

DAnimation* DAnimation::SetEndPoint(const Platform::Vector3& /*endPoint*/) { return this; }

// ---- Properties ----

bool DAnimation::HasStartDelay() const {
    Vector2 d = StartDelay();
    return d.x * d.x + d.y * d.y >= 1e-10f;
}

Vector2 DAnimation::Duration() const {
    if (isDurationDataMode) {
        if (!_durationData) throw Platform::NullReferenceException("No duration data provided!");
        return _durationData->Value();
    }
    return Pick(_duration, duration);
}

float DAnimation::CalculatedDuration() {
    if (_calculatedDuration < 0) _calculatedDuration = DMath::RandomFloat(Duration());
    return _calculatedDuration;
}

float DAnimation::CalculatedTo() {
    if (!toDrawn_) SetCalculatedTo(DMath::RandomFloat(To()));
    return _calculatedTo;
}

float DAnimation::ChainDuration() {
    std::vector<const DAnimation*> visiting;
    return ChainDuration(visiting);
}

float DAnimation::ChainDuration(std::vector<const DAnimation*>& visiting) {
    // A chain may loop back to an earlier animation; that one is already counted.
    if (std::find(visiting.begin(), visiting.end(), this) != visiting.end()) return 0;
    visiting.push_back(this);
    float longest = 0;
    for (const Ref<DAnimation>& next : _onComplete)
        if (DAnimation* a = next.Get()) longest = std::max(longest, a->ChainDuration(visiting));
    visiting.pop_back();
    return CalculatedDuration() + longest;
}

Platform::Transform* DAnimation::Target() {
    if (!_target) _target = GetSceneObject();
    Platform::SceneObject* o = _target.Get();
    return o ? &o->GetTransform() : nullptr;
}

// ---- Routines ----

void DAnimation::StartPlayRoutine(bool restart) {
    StopRoutine(playRoutine_);
    playRoutine_ = StartRoutine(PlayRoutine(restart));
}

Platform::Task DAnimation::PlayRoutine(bool restart) {
    const bool first = _plays == 0;
    if (first) OnBeforeFirstPlayAndInit();
    OnBeforePlayAndInit();
    Platform::Transform* target = Target();
    if (!target || !target->GetSceneObject()->ActiveInHierarchy()) co_return;
    if (first && HasStartDelay()) co_await Platform::WaitSeconds{DMath::RandomFloat(StartDelay())};

    // A killed tween counts as none, so an animation whose tween was killed from outside plays again.
    if (!currentTween_.IsActive()) {
        InitAnimation();
    } else if (_isRelative) {
        // The tween being replaced must stop writing: left running, it would move the value under the
        // new one, which reads its start when it first advances.
        currentTween_.Kill(false);
        InitAnimation();
    }

    if (_plays == 0 && _loops == 1) {
        Ref<DAnimation> self(this);
        currentTween_.OnComplete([self] {
            if (DAnimation* a = self.Get()) a->RestartChain();
        });
        currentTween_.OnComplete([self] {
            if (DAnimation* a = self.Get()) a->Completed.Invoke();
        });
    }
    ++_plays;

    if (IsLooped()) {
        StopRoutine(loopRoutine_);
        loopRoutine_ = StartRoutine(LoopRoutine());
    } else if (restart) {
        currentTween_.Restart(true);
    } else {
        currentTween_.Play();
    }
}

Platform::Task DAnimation::LoopRoutine() {
    _animationLoops = 0;
    while (_loops == -1 || _animationLoops < _loops) {
        currentTween_.Restart(true);
        co_await Platform::WaitSeconds{CalculatedDuration()};
        // Waited even when it draws 0: a wait ends at the earliest in the next frame, so a cycle without
        // pauses still turns over there, as the animation is defined.
        co_await Platform::WaitSeconds{DMath::RandomFloat(DelayBetweenYoyo())};

        OnLoop();
        currentTween_.PlayBackwards();
        co_await Platform::WaitSeconds{CalculatedDuration()};

        _animationLoops += 2;
        if (_animationLoops == _loops && _destroyOnFinish) {
            RestartChain();
            Completed.Invoke();
            DestroySelfAfterDelay();
        }
        co_await Platform::WaitSeconds{DMath::RandomFloat(DelayBetweenCycles())};
    }
}

void DAnimation::RestartChain() {
    // Copied: a restarted animation may change this list through its callbacks.
    std::vector<Ref<DAnimation>> chain = _onComplete;
    for (const Ref<DAnimation>& next : chain)
        if (DAnimation* a = next.Get()) a->Restart();
}

// ---- Initialisation ----

void DAnimation::InitAnimation() {
    if (!_isCustomDuration) _calculatedDuration = -1;
    Platform::Tween previous = currentTween_;
    currentTween_ = CreateTween();
    // A replaced tween that is not running can never be played again by this component; without
    // auto-kill it would stay in the tween engine for the rest of the scene.
    if (previous.IsActive() && !(previous == currentTween_) && !previous.IsPlaying()) previous.Kill(false);

    currentTween_.SetRelative(_isRelative).SetAutoKill(false);
    if (_ease == Platform::Ease::Custom) currentTween_.SetEase(curve);
    else currentTween_.SetEase(_ease);
    if (_destroyOnFinish && _loops == 1) DestroySelfAfterDelay();
    if (isIncremental) currentTween_.SetLoops(-1, Platform::LoopType::Incremental);
}

void DAnimation::DestroySelfAfterDelay() {
    Platform::Transform* target = Target();
    if (!target) return;
    const float delay = CalculatedDuration() + Detail::RequireTweenSettings().killDelay;
    Tessel::Utilities::HealthSugar::KillSelf(target->GetSceneObject(), delay, false);
}

}  // namespace Tessel::Animations
