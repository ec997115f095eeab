/*
 * Plays short haptic, scale and particle effects; the tweens and the timed despawn finish after
 * the call has returned.
 */
#include "progression/GarageFeedback.h"

#include "kit/pools/ZellPool.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "hud/feedback/Haptic.h"
#include "platform/render/Particles.h"
#include "platform/tween/Tween.h"

namespace Kavo::Source::Cars::GarageFeedback {

void HapticLight(std::string_view source) { Tessel::DHaptic::HapticLight(source); }

void Pop(Platform::Transform& node) {
    // A pop still running is stopped before the scale is reset, so quick repeated clicks start
    // from 1 and do not build up.
    Platform::Tweens::Kill(node.GetSceneObject());
    node.SetLocalScale({1, 1, 1});
    Platform::Transform* target = &node;
    Platform::DOScale(node, 1.1f, 0.1f).SetEase(Platform::Ease::InOutCirc).OnComplete([target] {
        // The tween is killed with its object, so the node is still there when this runs.
        Platform::DOScale(*target, 1.0f, 0.1f).SetEase(Platform::Ease::InOutCirc);
    });
}

void Burst(std::string_view templateName, const Platform::Vector3& position, float seconds) {
    Platform::SceneObject* effect = nullptr;
    try {
        effect = Kavo::Global::Pool::ZellPool::Spawn(templateName, position);
    } catch (const Platform::DataError& e) {
        Platform::Log::Error("Upgrade effect '{0}' cannot be shown: {1}", templateName, e.what());
        return;
    }
    if (auto* particles = effect->GetComponentInChildren<Platform::ParticleSystem>()) {
        // A pooled effect may still hold the state of its last use, so it is stopped before it
        // plays again. An effect without particles is still given back below.
        particles->Stop(true);
        particles->Play();
    }
    Kavo::Global::Pool::ZellPool::Despawn(effect, seconds);
}

}  // namespace Kavo::Source::Cars::GarageFeedback
