/*
 * Three components listen to a unit's modules and present what they hear: health as text, damage
 * as floating numbers, a spawn as a sound. On enabling, each takes its module from the Unit above
 * it unless one was set, subscribes, and keeps both the module and the subscription id, so that
 * disabling undoes exactly that subscription. The handlers hold a Ref to their component and do
 * nothing once it is gone.
 */
#include "units/UnitDisplays.h"

#include "kit/pools/ZellPool.h"
#include "kit/widgets/Widgets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/tween/Tween.h"

namespace Kavo::Source::Code::UI {

using Development::Global::Code::Units::N1::Main::Unit;
using Kavo::Global::Pool::ZellPool;

namespace {
// Null when no Unit stands above c. OnEnable then returns without subscribing, and the next enable
// looks again because the Ref is still unset.
template <class TModule>
TModule* ModuleAbove(Platform::Component& c) {
    Unit* unit = c.GetComponentInParent<Unit>(true);
    return unit ? unit->GetModule<TModule>() : nullptr;
}

// Picks the event at compile time by what E has: OnHealthChanged for UnitHealth, OnDamageApplied
// for UnitDamageable, otherwise OnSpawn. With no live owner it only clears the two fields, so
// leaving without having subscribed is fine.
template <class E>
void Leave(Platform::Ref<E>& from, Platform::SubscriptionId& id) {
    if (auto* owner = from.Get()) {
        if constexpr (requires { owner->OnHealthChanged; }) owner->OnHealthChanged.Unsubscribe(id);
        else if constexpr (requires { owner->OnDamageApplied; }) owner->OnDamageApplied.Unsubscribe(id);
        else owner->OnSpawn.Unsubscribe(id);
    }
    from.Reset();
    id = 0;
}
}  // namespace

// --- health ---

void UnitHealthDisplay::OnEnable() {
    if (!unitHealth) unitHealth = ModuleAbove<UnitHealth>(*this);
    if (!valueContainer) valueContainer = GetComponentInChildren<Kavo::Global::UI::UiValueContainer>(true);
    UnitHealth* health = unitHealth.Get();
    if (!health) return;
    // Kept apart from the public unitHealth, which may be pointed at another unit before
    // OnDisable.
    subscribedTo_ = health;
    subscription_ = health->OnHealthChanged.Subscribe([self = Platform::Ref<UnitHealthDisplay>(this)](int h) {
        if (auto* d = self.Get()) d->Show(h);
    });
    // The event reports later writes only, so the present health is shown at once.
    Show(health->Health());
}

void UnitHealthDisplay::OnDisable() { Leave(subscribedTo_, subscription_); }

void UnitHealthDisplay::Show(int health) {
    if (auto* v = valueContainer.Get()) v->SetValue(static_cast<float>(health), true);
}

// --- floating numbers ---

Platform::WorldText* HitMessage::TextLabel() {
    if (!text_) text_ = GetComponentInChildren<Platform::WorldText>(true);
    return text_.Get();
}

Kavo::Global::UI::UiValueContainer* HitMessage::ValueContainer() {
    if (!value_) value_ = GetComponentInChildren<Kavo::Global::UI::UiValueContainer>(true);
    return value_.Get();
}

void UnitHitMessages::OnEnable() {
    if (!unitDamageable) unitDamageable = ModuleAbove<UnitDamageable>(*this);
    UnitDamageable* damageable = unitDamageable.Get();
    if (!damageable) return;
    subscribedTo_ = damageable;
    subscription_ = damageable->OnDamageApplied.Subscribe([self = Platform::Ref<UnitHitMessages>(this)](int d) {
        if (auto* m = self.Get()) m->ShowHit(d);
    });
}

void UnitHitMessages::OnDisable() { Leave(subscribedTo_, subscription_); }

// After the wait this uses only its locals, because the component may be gone by then while the
// pooled number still has to be reset.
Platform::Task UnitHitMessages::ShowHit(int damage) {
    // A point in the unit sphere, a third of its radius around the head.
    Platform::Vector3 scatter;
    // Draws from the cube around the sphere until a point falls inside it: (1, 1, 0) has a squared
    // length of 2 and is drawn again. This keeps the points evenly spread.
    do {
        scatter = {Platform::Random::Range(-1.0f, 1.0f), Platform::Random::Range(-1.0f, 1.0f), Platform::Random::Range(-1.0f, 1.0f)};
    } while (Platform::Vec::SqrMagnitude(scatter) > 1);
    const Platform::Vector3 at = GetTransform()->Position() + Platform::Vector3(0, 1, 0) + scatter / 3.0f;
    Platform::SceneObject* object = ZellPool::Spawn(hitMessageTemplate, at, ZellPool::ZeroRotation(), true);
    Platform::Ref<Platform::SceneObject> instance(object);
    Platform::Transform& t = object->GetTransform();
    t.SetPosition(t.Position() + positionOffset);
    auto* message = object->GetComponent<HitMessage>();
    Platform::Ref<Platform::WorldText> text = message ? message->TextLabel() : nullptr;
    if (message)
        if (auto* value = message->ValueContainer()) value->SetValue(static_cast<float>(damage), false);
    // With the defaults the number rises from 0 to 0.3 s, and shrinks and fades from 0.2 to 0.5 s.
    Platform::DOMoveY(t, t.Position().y + endPositionOffsetY, moveDuration).SetEase(Platform::Ease::OutCirc);
    Platform::DOScale(t, 0.0f, scaleDuration).SetDelay(delayUntilZeroScale);
    if (Platform::WorldText* label = text.Get()) Platform::DOFade(*label, 0.0f, 0.3f).SetDelay(delayUntilZeroScale);
    // By default 1 + 0.2 = 1.2 s, after the tweens have ended.
    const float back = despawnDelay + delayUntilZeroScale;
    ZellPool::Despawn(object, back, true);
    co_await Platform::WaitSeconds{back};
    // Ready for its next use: no tween left on it, full size, opaque text.
    if (Platform::SceneObject* o = instance.Get()) {
        // Tweens are stopped before scale and alpha are restored, or one still running could
        // overwrite them.
        Platform::DOKill(o->GetTransform());
        if (Platform::WorldText* label = text.Get()) {
            Platform::Tweens::Kill(label);
            label->color.a = 1;
        }
        o->GetTransform().SetLocalScale({1, 1, 1});
    }
}

// --- spawn sound ---

void UnitSpawnSound::OnEnable() {
    if (!unitRespawn) unitRespawn = ModuleAbove<UnitRespawn>(*this);
    if (!unitAudio) unitAudio = ModuleAbove<UnitAudio>(*this);
    // Loaded once and kept across enables; with an empty name clip_ stays null.
    if (!clip_ && !spawnSound.empty())
        if (auto* audio = Platform::Engine::Current()->GetSystem<Platform::AudioSystem>()) clip_ = audio->LoadClip(spawnSound);
    UnitRespawn* respawn = unitRespawn.Get();
    if (!respawn) return;
    subscribedTo_ = respawn;
    subscription_ = respawn->OnSpawn.Subscribe([self = Platform::Ref<UnitSpawnSound>(this)] {
        if (auto* s = self.Get()) s->Play();
    });
}

void UnitSpawnSound::OnDisable() { Leave(subscribedTo_, subscription_); }

void UnitSpawnSound::Play() {
    if (UnitAudio* audio = unitAudio.Get()) audio->Play(clip_);
}

}  // namespace Kavo::Source::Code::UI
