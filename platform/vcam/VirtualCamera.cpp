#include "platform/vcam/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"  // Required for: RegisterVirtualCameraTypes
#include "platform/render/Camera.h"        // Required for: the real camera's field of view

namespace Platform {

namespace {

// Fraction of a gap closed in `seconds` when `damping` seconds close 99% of it.
float DampFraction(float damping, float seconds) {
    if (damping <= 0.0f) return 1.0f;
    if (seconds <= 0.0f) return 0.0f;
    constexpr float kLn100 = 4.60517019f;
    return 1.0f - std::exp(-kLn100 * seconds / damping);
}

// Noise rows: one per channel, apart in y so the six channels do not move together. Rows on whole y
// values read exactly 0.5 at whole x, so every channel starts at rest and a frequency of 0 stays still.
float Channel(float time, float frequency, int channel, int seed) {
    float y = static_cast<float>(3 + channel * 17 + seed * 131);
    return Mathf::PerlinNoise(time * frequency, y) * 2.0f - 1.0f;  // [-1, 1]
}

Transform* TransformOf(const Ref<SceneObject>& ref) {
    SceneObject* o = ref.Get();
    return o != nullptr ? &o->GetTransform() : nullptr;
}

}  // namespace

CameraState BlendCameraStates(const CameraState& a, const CameraState& b, float t) {
    t = Mathf::Clamp01(t);
    CameraState s;
    s.position = Vec::LerpUnclamped(a.position, b.position, t);
    s.fieldOfView = Mathf::LerpUnclamped(a.fieldOfView, b.fieldOfView, t);
    s.rotation = Quat::Slerp(a.rotation, b.rotation, t);
    if (!a.hasLookPoint || !b.hasLookPoint) return s;
    s.lookPoint = Vec::LerpUnclamped(a.lookPoint, b.lookPoint, t);
    s.hasLookPoint = true;
    // Aiming needs a direction at every end and on the way; too close to a look point, slerp.
    const Vector3 toA = a.lookPoint - a.position, toB = b.lookPoint - b.position, to = s.lookPoint - s.position;
    constexpr float kNear = 1e-6f;
    if (Vec::SqrMagnitude(toA) < kNear || Vec::SqrMagnitude(toB) < kNear || Vec::SqrMagnitude(to) < kNear) return s;
    // Each end's rotation as its aim times what it adds on top (noise, an aim still damping in), so
    // the ends come out exactly as the shots are.
    const Quaternion aimA = Quat::LookRotation(toA, Vectors::Up), aimB = Quat::LookRotation(toB, Vectors::Up);
    const Quaternion restA = Quat::Inverse(aimA) * a.rotation, restB = Quat::Inverse(aimB) * b.rotation;
    s.rotation = glm::normalize(Quat::LookRotation(to, Vectors::Up) * Quat::Slerp(restA, restB, t));
    return s;
}

// ---- Stages ----------------------------------------------------------------------------------

Vector3 FramingBody::FramedPoint(const Transform& target) const {
    return target.Position() + target.Rotation() * followOffset;
}

void CameraNoise::Advance(float seconds) { time_ += seconds * frequencyGain; }

Vector3 CameraNoise::PositionOffset() const {
    const Vector3& amp = profile.positionAmplitude;
    const Vector3& freq = profile.positionFrequency;
    if (amplitudeGain == 0.0f) return {0, 0, 0};
    return Vector3{amp.x * Channel(time_, freq.x, 0, seed), amp.y * Channel(time_, freq.y, 1, seed),
                   amp.z * Channel(time_, freq.z, 2, seed)} *
           amplitudeGain;
}

Vector3 CameraNoise::RotationOffset() const {
    const Vector3& amp = profile.rotationAmplitude;
    const Vector3& freq = profile.rotationFrequency;
    if (amplitudeGain == 0.0f) return {0, 0, 0};
    return Vector3{amp.x * Channel(time_, freq.x, 3, seed), amp.y * Channel(time_, freq.y, 4, seed),
                   amp.z * Channel(time_, freq.z, 5, seed)} *
           amplitudeGain;
}

// ---- VirtualCamera ---------------------------------------------------------------------------

Transform* VirtualCamera::Follow() const { return TransformOf(follow_); }
Transform* VirtualCamera::LookAt() const { return TransformOf(lookAt_); }
void VirtualCamera::SetFollow(Transform* target) { follow_.Reset(target ? target->GetSceneObject() : nullptr); }
void VirtualCamera::SetLookAt(Transform* target) { lookAt_.Reset(target ? target->GetSceneObject() : nullptr); }
// The stages are siblings: looked up again only after the object's components changed.
void VirtualCamera::RefreshStages() const {
    const std::uint32_t version = GetSceneObject()->ComponentsVersion();
    if (stagesVersion_ == version && stagesKnown_) return;
    framing_ = GetComponent<FramingBody>();
    noise_ = GetComponent<CameraNoise>();
    stagesVersion_ = version;
    stagesKnown_ = true;
}
FramingBody* VirtualCamera::GetFramingBody() const {
    RefreshStages();
    return framing_;
}
CameraNoise* VirtualCamera::GetNoise() const {
    RefreshStages();
    return noise_;
}

void VirtualCamera::OnEnable() {
    hasPrevious_ = false;
    VirtualCameraSystem& system = VirtualCameraSystem::Of(*Engine::Current());
    stamp_ = system.NextStamp();
    system.Add(this);
    // Until the first update, the state is the object's own pose.
    state_.position = GetTransform()->Position();
    state_.rotation = GetTransform()->Rotation();
    state_.fieldOfView = fieldOfView;
}

void VirtualCamera::OnDisable() {
    stamp_ = 0;
    if (auto* system = Engine::Current()->GetSystem<VirtualCameraSystem>()) system->Remove(this);
}

void VirtualCamera::Prioritize() {
    if (!IsActiveAndEnabled()) return;
    stamp_ = VirtualCameraSystem::Of(*Engine::Current()).NextStamp();
}

void VirtualCamera::UpdateCameraState(float seconds) {
    Transform& t = *GetTransform();
    Vector3 position = t.Position();
    Quaternion rotation = t.Rotation();
    const bool snap = !hasPrevious_;

    // Body: place the camera cameraDistance behind the framed point along its current forward.
    FramingBody* body = GetFramingBody();
    Transform* follow = Follow();
    if (body != nullptr && body->IsActiveAndEnabled() && follow != nullptr) {
        Vector3 desired = body->FramedPoint(*follow) - rotation * Vectors::Forward * body->cameraDistance;
        if (snap) {
            position = desired;
        } else {
            // Damped per camera axis, so a car pulling away can lag in depth but stay centred.
            Vector3 local = Quat::Inverse(rotation) * (desired - position);
            local.x *= DampFraction(body->damping.x, seconds);
            local.y *= DampFraction(body->damping.y, seconds);
            local.z *= DampFraction(body->damping.z, seconds);
            position += rotation * local;
        }
    }

    // Aim: turn towards the look-at target.
    state_.hasLookPoint = false;
    if (Transform* look = LookAt()) {
        Vector3 point = look->Position() + look->Rotation() * lookAtOffset;
        state_.lookPoint = point;
        state_.hasLookPoint = true;
        Vector3 dir = point - position;
        if (Vec::SqrMagnitude(dir) > 1e-10f) {
            Quaternion desired = Quat::LookRotation(dir, Vectors::Up);
            rotation = snap ? desired : Quat::Slerp(rotation, desired, DampFraction(aimDamping, seconds));
        }
    }

    t.SetPositionAndRotation(position, rotation);
    hasPrevious_ = true;

    state_.position = position;
    state_.rotation = rotation;
    state_.fieldOfView = fieldOfView;

    // Noise last, on top of the shot and never fed back into it.
    CameraNoise* noise = GetNoise();
    if (noise != nullptr && noise->IsActiveAndEnabled()) {
        noise->Advance(seconds);
        Vector3 p = noise->PositionOffset();
        Vector3 r = noise->RotationOffset();
        if (p != Vector3{0, 0, 0}) state_.position += rotation * p;
        if (r != Vector3{0, 0, 0}) state_.rotation = glm::normalize(rotation * Quat::Euler(r));
    }
}

// ---- CameraBrain -----------------------------------------------------------------------------

void CameraBrain::OnEnable() {
    VirtualCameraSystem::Of(*Engine::Current()).Add(this);
}

void CameraBrain::OnDisable() {
    if (auto* system = Engine::Current()->GetSystem<VirtualCameraSystem>()) system->Remove(this);
}

float CameraBrain::Ease(float t) const {
    t = Mathf::Clamp01(t);
    switch (blendStyle) {
        case CameraBlendStyle::Linear: return t;
        case CameraBlendStyle::Cut: return 1.0f;
        case CameraBlendStyle::EaseInOut: break;
    }
    return t * t * (3.0f - 2.0f * t);
}

float CameraBrain::BlendWeight() const {
    if (!blending_ || duration_ <= 0.0f) return 1.0f;
    return Ease(elapsed_ / duration_);
}

bool CameraBrain::IsLive(const VirtualCamera* camera) const {
    if (camera == nullptr) return false;
    return live_.Get() == camera || (blending_ && from_.Get() == camera);
}

void CameraBrain::UpdateBrain(float seconds) {
    VirtualCamera* best = VirtualCameraSystem::Of(*Engine::Current()).HighestPriority();
    VirtualCamera* current = live_.Get();
    bool currentActive = current != nullptr && current->IsActiveAndEnabled();

    if (best != current || (current != nullptr && !currentActive)) {
        if (best == nullptr) {
            // Nothing to show: the camera keeps its last pose until a virtual camera comes back.
            live_.Reset();
            from_.Reset();
            blending_ = false;
            return;
        }
        if (hasOutput_ && defaultBlend > 0.0f && blendStyle != CameraBlendStyle::Cut) {
            // From what the camera shows now; a camera still active keeps moving during the blend,
            // while a blend interrupted midway continues from its frozen midpoint.
            from_.Reset(currentActive && !blending_ ? current : nullptr);
            fromState_ = output_;
            blending_ = true;
            elapsed_ = 0.0f;
            duration_ = defaultBlend;
        } else {
            from_.Reset();
            blending_ = false;
        }
        live_.Reset(best);
        onCameraActivated.Invoke(best, currentActive ? current : nullptr);
        current = best;
        // A listener may have switched cameras again; that takes effect at the next update.
        if (!live_) return;
    } else if (blending_) {
        elapsed_ += seconds;
    }
    if (current == nullptr) return;

    const CameraState& to = current->State();
    if (blending_) {
        if (VirtualCamera* from = from_.Get(); from != nullptr && from->IsActiveAndEnabled()) fromState_ = from->State();
        // A hair of slack so frame times summed in floats end the blend on its last frame.
        if (elapsed_ >= duration_ - 1e-4f) {
            blending_ = false;
            from_.Reset();
            output_ = to;
        } else {
            output_ = BlendCameraStates(fromState_, to, Ease(elapsed_ / duration_));
        }
    } else {
        output_ = to;
    }
    hasOutput_ = true;
    Apply();
}

void CameraBrain::Apply() {
    GetTransform()->SetPositionAndRotation(output_.position, output_.rotation);
    const std::uint32_t version = GetSceneObject()->ComponentsVersion();
    if (!cameraKnown_ || cameraVersion_ != version) {
        camera_ = GetComponent<Camera>();
        cameraVersion_ = version;
        cameraKnown_ = true;
    }
    if (camera_) camera_->fieldOfView = output_.fieldOfView;
}

// ---- VirtualCameraSystem ---------------------------------------------------------------------

VirtualCameraSystem& VirtualCameraSystem::Of(Engine& engine) {
    if (auto* s = engine.GetSystem<VirtualCameraSystem>()) return *s;
    return *engine.AddSystem<VirtualCameraSystem>();
}

void VirtualCameraSystem::Add(VirtualCamera* camera) {
    Remove(camera);
    cameras_.emplace_back(camera);
}

void VirtualCameraSystem::Remove(VirtualCamera* camera) {
    std::erase_if(cameras_, [camera](const Ref<VirtualCamera>& r) { return !r || r.Get() == camera; });
}

void VirtualCameraSystem::Add(CameraBrain* brain) {
    Remove(brain);
    brains_.emplace_back(brain);
}

void VirtualCameraSystem::Remove(CameraBrain* brain) {
    std::erase_if(brains_, [brain](const Ref<CameraBrain>& r) { return !r || r.Get() == brain; });
}

VirtualCamera* VirtualCameraSystem::HighestPriority() const {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& ref : cameras_) {
        VirtualCamera* c = ref.Get();
        if (c == nullptr || !c->IsActiveAndEnabled()) continue;
        if (best == nullptr || c->priority > best->priority ||
            (c->priority == best->priority && c->stamp_ > best->stamp_))
            best = c;
    }
    return best;
}

void VirtualCameraSystem::ActiveCameras(std::vector<VirtualCamera*>& out) const {
    for (const Ref<VirtualCamera>& ref : cameras_)
        if (VirtualCamera* c = ref.Get(); c != nullptr && c->IsActiveAndEnabled()) out.push_back(c);
}

void VirtualCameraSystem::OnCameras() {
    Engine& engine = *Engine::Current();
    bool unscaled = false;
    for (const Ref<CameraBrain>& ref : brains_)
        if (CameraBrain* b = ref.Get(); b != nullptr && b->IsActiveAndEnabled()) {
            unscaled = b->ignoreTimeScale;
            break;
        }
    const float scaled = Time::DeltaTime();
    const float real = Time::UnscaledDeltaTime();

    // Snapshots: a callback may enable or disable cameras while we walk them. Kept between frames,
    // so a frame allocates nothing.
    std::vector<Ref<VirtualCamera>>& cameraRefs = cameraSnapshot_;
    cameraRefs.clear();
    for (const Ref<VirtualCamera>& ref : cameras_)
        if (VirtualCamera* c = ref.Get(); c != nullptr && c->IsActiveAndEnabled()) cameraRefs.push_back(ref);
    for (const Ref<VirtualCamera>& ref : cameraRefs)
        if (VirtualCamera* c = ref.Get(); c != nullptr && c->IsActiveAndEnabled())
            engine.SafeCall(c, "UpdateCameraState", [&] { c->UpdateCameraState(unscaled ? real : scaled); });

    std::vector<Ref<CameraBrain>>& brains = brainSnapshot_;
    brains = brains_;
    for (const Ref<CameraBrain>& ref : brains)
        if (CameraBrain* b = ref.Get(); b != nullptr && b->IsActiveAndEnabled())
            engine.SafeCall(b, "UpdateBrain", [&] { b->UpdateBrain(b->ignoreTimeScale ? real : scaled); });
}

// ---- Registration ----------------------------------------------------------------------------

void RegisterVirtualCameraTypes(TypeRegistry& reg) {
    constexpr double kBig = 1e6;
    reg.Enum<CameraBlendStyle>("CameraBlendStyle")
        .Value("Cut", CameraBlendStyle::Cut)
        .Value("EaseInOut", CameraBlendStyle::EaseInOut)
        .Value("Linear", CameraBlendStyle::Linear);
    reg.Struct<NoiseProfile>("NoiseProfile")
        .Field("positionAmplitude", &NoiseProfile::positionAmplitude)
        .Field("positionFrequency", &NoiseProfile::positionFrequency)
        .Field("rotationAmplitude", &NoiseProfile::rotationAmplitude)
        .Field("rotationFrequency", &NoiseProfile::rotationFrequency);
    reg.Component<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority)
        .Field("fieldOfView", &VirtualCamera::fieldOfView).Range(0.01, 179)
        .Field("follow", &VirtualCamera::follow_)
        .Field("lookAt", &VirtualCamera::lookAt_)
        .Field("lookAtOffset", &VirtualCamera::lookAtOffset)
        .Field("aimDamping", &VirtualCamera::aimDamping).Range(0, kBig);
    reg.Component<FramingBody>("FramingBody")
        .Field("cameraDistance", &FramingBody::cameraDistance).Range(0, kBig)
        .Field("followOffset", &FramingBody::followOffset)
        .Field("damping", &FramingBody::damping);
    reg.Component<CameraNoise>("CameraNoise")
        .Field("profile", &CameraNoise::profile)
        .Field("amplitudeGain", &CameraNoise::amplitudeGain)
        .Field("frequencyGain", &CameraNoise::frequencyGain)
        .Field("seed", &CameraNoise::seed);
    reg.Component<CameraBrain>("CameraBrain")
        .Field("defaultBlend", &CameraBrain::defaultBlend).Range(0, kBig)
        .Field("blendStyle", &CameraBrain::blendStyle)
        .Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

}  // namespace Platform
