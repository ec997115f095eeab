#pragma once
// The kit showcase: a walk through pick-ups, magnets, hazards, spawners and moving things, with the
// run's tally (what was picked, spawned and suffered) reported at the end, a tour that walks the
// player by itself until someone takes the controls, a hazard that hurts, and dots counting coins.
#include <string>
#include <vector>

#include "flow/TrackableValue.h"
#include "kit/health/Interactors.h"
#include "kit/widgets/Widgets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/RunReport.h"

namespace Platform {
class Collider;
class Text;
}  // namespace Platform
namespace Tessel {
class Player;
class PlayerMovement;
class FactorChildSwitcher;
class TemplateSpawner;
class ArraySpawner;
namespace Audio {
class AudioPlayer;
}
namespace Gameplay {
class Health;
class CollectablesPicker;
class CloneSpawner;
class TimeSpawner;
}  // namespace Gameplay
}  // namespace Tessel

namespace Tessel::Showcase {

// The run's tally, kept as things happen (no scene search after start).
class KitShowcase : public Platform::Component, public Platform::IRunReporter {
public:
    Platform::Ref<Gameplay::CollectablesPicker> _picker;  // the player's
    Platform::Ref<Gameplay::Health> _playerHealth;
    Platform::Ref<Audio::AudioPlayer> _pickSound;           // plays at every pick; optional
    Platform::Ref<FactorChildSwitcher> _mood;               // shows the health left; optional
    Platform::Ref<Platform::SceneObject> _moneyPulse;       // punched at every coin; optional
    Platform::Ref<Kavo::Global::UI::UiValueContainer> _healthValue;  // shows the points left; optional

    // Coins picked so far (the coin dots show it).
    Common::TrackableValue<int> PickedCoins{0};

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    std::string RunReportJson() const override;

    int Bonuses() const { return _bonuses; }
    int Swipes() const { return _swipes; }
    int Spawned() const;
    float DamageTaken() const { return _damageTaken; }

private:
    void OnPicked();
    void OnDamaged();
    int _coins = 0;
    int _swipes = 0;
    int _bonuses = 0;
    float _moneyAtStart = 0;
    float _lastMoney = 0;
    float _damageTaken = 0;
    float _lastPoints = 0;
    float _walked = 0;
    Platform::Vector3 _lastPosition{0, 0, 0};
    Platform::Ref<Player> _player;
    std::vector<Platform::Ref<Platform::Component>> _spawners;
    Platform::SubscriptionId _pickedSubscription = 0;
    Platform::SubscriptionId _pointsSubscription = 0;
    Platform::SubscriptionId _swipeSubscription = 0;
};

// Walks the player through the waypoints under `_route`, in order, until the last is reached; the
// first key or drag of a person hands the player over for good.
class KitShowcaseTour : public Platform::Component {
public:
    Platform::Ref<PlayerMovement> _movement;
    Platform::Ref<Platform::SceneObject> _route;  // its children are the waypoints
    float _reachDistance = 0.6f;                  // units, on the ground
    bool _handOverOnInput = true;

    void Start() override;
    void Update() override;
    int NextWaypoint() const { return _next; }
    bool Finished() const { return _finished; }

private:
    std::vector<Platform::Ref<Platform::SceneObject>> _waypoints;
    int _next = 0;
    bool _finished = false;
    bool _handedOver = false;
};

// Hurts the player by `_damage` each time it enters, showing the number over its head.
class DamageOnPlayerEnter : public Platform::Component {
public:
    float _damage = 10;
    std::string _hitNumberTemplate;  // a template with a value container, made over the player; optional

    void OnTriggerEnter(Platform::Collider& other) override;
};

// The basket under the ball drop: the first thing with a body to land in it (a ball, a crate, the
// walker) rings its bell, once.
class ShowcaseBell : public OnceMultiObjectInteractor {
public:
    Platform::Ref<Platform::SceneObject> _ring;  // switched on when the bell rings

    InteractionType GetInteractionType() const override { return InteractionType::Trigger; }
    bool CanInteract(Platform::SceneObject* other) override;
    void OnInteract(Platform::SceneObject* other) override;
    // The name of the body that rang the bell (the object carrying it); empty before.
    const std::string& RungBy() const { return _rungBy; }

private:
    std::string _rungBy;
};

// Dots showing the coins the showcase's player picked.
class ShowcaseCoinDots : public UI::DotView {
public:
    Common::TrackableValue<int>* Trackable() override;
};

}  // namespace Tessel::Showcase
