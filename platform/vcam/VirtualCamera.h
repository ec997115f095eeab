#pragma once
// Virtual cameras: scene objects that each describe a shot (a pose from a framing body and an aim,
// a lens, procedural noise). A CameraBrain on the real camera lets the highest-priority active one
// lead (the most recently activated wins ties) and blends from one to the next. The brains run in
// the cameras phase, after LateUpdate, so every target has moved for the frame.
#include <cstdint>  // Required for: activation stamps
#include <vector>   // Required for: the system's registries

#include "platform/engine/Component.h"  // Required for: Component base, Ref
#include "platform/engine/Engine.h"     // Required for: EngineSystem
#include "platform/engine/Event.h"      // Required for: onCameraActivated
#include "platform/engine/Math.h"       // Required for: Vector3, Quaternion

namespace Platform {

class Camera;
class TypeRegistry;

// What a virtual camera asks of the real camera this frame.
struct CameraState {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;  // vertical, degrees
    // The point the shot aims at, when it has a look-at target.
    Vector3 lookPoint{0, 0, 0};
    bool hasLookPoint = false;
};

// Position and field of view interpolated; t in [0, 1] (0 gives a, 1 gives b). When both shots aim
// at a point, the blend looks at the interpolated point (what each shot adds to its aim, its noise,
// is slerped on top), so a blend between shots of one car keeps the car in view however far the two
// shots face apart; otherwise the rotation is slerped.
CameraState BlendCameraStates(const CameraState& a, const CameraState& b, float t);

// Body stage: keeps the follow target framed at cameraDistance in front of the camera, looking
// along the virtual camera's own rotation (or its aim). Sits beside a VirtualCamera; disabled = off.
class FramingBody : public Component {
public:
    float cameraDistance = 10.0f;     // world units from the framed point back to the camera
    Vector3 followOffset{0, 0, 0};    // added to the target's position, in the target's axes (no scale)
    Vector3 damping{0.5f, 0.5f, 1.0f};  // seconds to close 99% of a gap, per camera axis (right, up, forward); 0 is rigid

    // The point this body frames for `target`: its position plus followOffset in its axes.
    Vector3 FramedPoint(const Transform& target) const;
};

// Amplitudes and frequencies of a Perlin-noise shake, per camera axis.
struct NoiseProfile {
    Vector3 positionAmplitude{0, 0, 0};  // world units along camera right, up, forward
    Vector3 positionFrequency{1, 1, 1};  // noise cycles per second at frequencyGain 1
    Vector3 rotationAmplitude{0, 0, 0};  // degrees around camera right, up, forward
    Vector3 rotationFrequency{1, 1, 1};
};

// Noise stage: adds smooth Perlin noise to the camera's pose, scaled by the two gains. Amplitude
// gain 0 leaves the camera still. Sits beside a VirtualCamera; disabled = off.
class CameraNoise : public Component {
public:
    NoiseProfile profile;
    float amplitudeGain = 1.0f;  // multiplies every amplitude; 0 is still
    float frequencyGain = 1.0f;  // multiplies every frequency; changing it never jumps the phase
    int seed = 0;                // different seeds give different, uncorrelated shakes

    // Moves the noise clock on by `seconds` x frequencyGain; the virtual camera calls it every update.
    void Advance(float seconds);
    // This frame's offsets: camera-space position (world units) and rotation (Euler degrees).
    // Each axis stays within amplitude x amplitudeGain.
    Vector3 PositionOffset() const;
    Vector3 RotationOffset() const;
    // Noise clock in seconds of noise time.
    float NoiseTime() const { return time_; }

private:
    float time_ = 0.0f;
};

// A shot. Its object's transform carries the computed pose (without noise); State() adds the noise.
class VirtualCamera : public Component {
public:
    int priority = 10;             // the highest among active virtual cameras leads
    float fieldOfView = 60.0f;     // lens: vertical, degrees
    Vector3 lookAtOffset{0, 0, 0};  // added to the look-at target, in its axes
    float aimDamping = 0.0f;       // seconds for the aim to close 99% of a turn; 0 turns at once

    // Follow target (used by the framing body) and look-at target; nullptr when unset or destroyed.
    Transform* Follow() const;
    void SetFollow(Transform* target);
    Transform* LookAt() const;
    void SetLookAt(Transform* target);

    // The body and noise stages beside this camera, or nullptr. Look up again rather than keep them.
    FramingBody* GetFramingBody() const;
    CameraNoise* GetNoise() const;

    // The state computed by the last update, noise included.
    const CameraState& State() const { return state_; }
    // Computes this frame's state; the camera system calls it once a frame for every active camera.
    // `seconds` is the frame's delta time; damping is skipped on the first update after enabling.
    void UpdateCameraState(float seconds);
    // Makes this camera the newest among equal priorities, as if it had just been activated.
    void Prioritize();
    // Forgets the previous pose, so the next update jumps straight to the framing (no damping).
    void SnapNextUpdate() { hasPrevious_ = false; }
    // Order of activation: later is larger. 0 while inactive.
    std::uint64_t ActivationStamp() const { return stamp_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class VirtualCameraSystem;
    friend void RegisterVirtualCameraTypes(TypeRegistry& registry);
    Ref<SceneObject> follow_;
    Ref<SceneObject> lookAt_;
    CameraState state_;
    bool hasPrevious_ = false;
    std::uint64_t stamp_ = 0;
    void RefreshStages() const;
    mutable FramingBody* framing_ = nullptr;
    mutable CameraNoise* noise_ = nullptr;
    mutable std::uint32_t stagesVersion_ = 0;
    mutable bool stagesKnown_ = false;
};

enum class CameraBlendStyle { Cut = 0, EaseInOut = 1, Linear = 2 };

// On the real camera's object: each frame writes the leading virtual camera's state (blended while
// a switch is under way) to this object's transform and to the Camera component's field of view.
class CameraBrain : public Component {
public:
    float defaultBlend = 2.0f;  // seconds a switch takes; 0 cuts. Read when a switch begins
    CameraBlendStyle blendStyle = CameraBlendStyle::EaseInOut;
    bool ignoreTimeScale = false;  // blends (and camera damping) in unscaled time

    // Raised when a new virtual camera takes the lead (incoming, outgoing; outgoing may be null).
    Event<VirtualCamera*, VirtualCamera*> onCameraActivated;

    // The leading virtual camera, or nullptr when none is active.
    VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
    // True while a blend is under way; BlendWeight() is the incoming camera's eased share (1 when not).
    bool IsBlending() const { return blending_; }
    float BlendWeight() const;
    // True for the leading camera and for the one being blended away from.
    bool IsLive(const VirtualCamera* camera) const;
    // What was last written to the real camera.
    const CameraState& Output() const { return output_; }
    // One brain step of `seconds`; the camera system calls it after LateUpdate.
    void UpdateBrain(float seconds);

    void OnEnable() override;
    void OnDisable() override;

private:
    float Ease(float t) const;
    void Apply();

    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;
    CameraState fromState_;
    CameraState output_;
    bool hasOutput_ = false;
    bool blending_ = false;
    float elapsed_ = 0.0f;
    float duration_ = 0.0f;
    Camera* camera_ = nullptr;  // the sibling Camera, looked up again after the components changed
    std::uint32_t cameraVersion_ = 0;
    bool cameraKnown_ = false;
};

// Keeps the active virtual cameras and brains; in the cameras phase it updates every active virtual
// camera once, then every brain. Created on first use by the first camera or brain enabled.
class VirtualCameraSystem : public EngineSystem {
public:
    // The system of `engine`, added when missing.
    static VirtualCameraSystem& Of(Engine& engine);

    void OnCameras() override;

    // The active virtual camera that should lead: highest priority, newest activation on ties.
    VirtualCamera* HighestPriority() const;
    // Active virtual cameras (appended to `out`), in activation order.
    void ActiveCameras(std::vector<VirtualCamera*>& out) const;
    // The next activation stamp (strictly increasing).
    std::uint64_t NextStamp() { return ++stamp_; }

    // Registration, done by the components' OnEnable/OnDisable; adding twice keeps one entry.
    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    void Add(CameraBrain* brain);
    void Remove(CameraBrain* brain);

private:
    std::vector<Ref<VirtualCamera>> cameras_;
    std::vector<Ref<CameraBrain>> brains_;
    std::vector<Ref<VirtualCamera>> cameraSnapshot_;
    std::vector<Ref<CameraBrain>> brainSnapshot_;
    std::uint64_t stamp_ = 0;
};

// Registers the virtual-camera components and their enums and records with the type registry.
void RegisterVirtualCameraTypes(TypeRegistry& registry);

}  // namespace Platform
