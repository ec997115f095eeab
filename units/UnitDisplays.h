#pragma once
// What shows a unit's state: its health in a value text, floating damage numbers, its spawn sound.
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/render/WorldText.h"
#include "kit/widgets/Widgets.h"
#include "platform/tasks/Task.h"
#include "units/UnitAnimation.h"
#include "units/UnitHealth.h"
#include "units/UnitRespawn.h"

namespace Kavo::Source::Code::UI {

using Development::Global::Code::Units::N1::Main::UnitAudio;
using Development::Global::Code::Units::N1::Main::UnitDamageable;
using Development::Global::Code::Units::N1::Main::UnitHealth;
using Development::Global::Code::Units::N1::Main::UnitRespawn;

// Writes the unit's health, rounded, into a value text at every change while switched on.
class UnitHealthDisplay : public Platform::Component {
public:
    Platform::Ref<UnitHealth> unitHealth;  // the unit's above when unset
    Platform::Ref<Kavo::Global::UI::UiValueContainer> valueContainer;  // the first below when unset

    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(int health);
    Platform::SubscriptionId subscription_ = 0;
    Platform::Ref<UnitHealth> subscribedTo_;
};

// A floating number: its world-space text and the value container writing into it.
class HitMessage : public Platform::Component {
public:
    Platform::WorldText* TextLabel();
    Kavo::Global::UI::UiValueContainer* ValueContainer();

private:
    Platform::Ref<Platform::WorldText> text_;
    Platform::Ref<Kavo::Global::UI::UiValueContainer> value_;
};

// Floats the damage of every hit above the unit, from a pooled template.
class UnitHitMessages : public Platform::Component {
public:
    Platform::Ref<UnitDamageable> unitDamageable;  // the unit's above when unset
    std::string hitMessageTemplate;                // a template carrying a HitMessage
    Platform::Vector3 positionOffset{0, 1, 0};
    float endPositionOffsetY = 0.3f;
    float scaleDuration = 0.3f;
    float moveDuration = 0.3f;
    float delayUntilZeroScale = 0.2f;
    float despawnDelay = 1;

    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Task ShowHit(int damage);
    Platform::SubscriptionId subscription_ = 0;
    Platform::Ref<UnitDamageable> subscribedTo_;
};

// Plays a sound through the unit's audio each time it spawns, while switched on.
class UnitSpawnSound : public Platform::Component {
public:
    Platform::Ref<UnitRespawn> unitRespawn;  // the unit's above when unset
    Platform::Ref<UnitAudio> unitAudio;      // the unit's above when unset
    std::string spawnSound;                  // data/audio/<name>.wav

    void OnEnable() override;
    void OnDisable() override;

private:
    void Play();
    std::shared_ptr<Platform::AudioClip> clip_;
    Platform::SubscriptionId subscription_ = 0;
    Platform::Ref<UnitRespawn> subscribedTo_;
};

}  // namespace Kavo::Source::Code::UI
