#pragma once
// Pick-ups: collectable items picked by a picker's trigger volume (a coin that pays money, a bonus
// that heals), and the magnet that pulls an item toward the player.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Platform {
class Collider;
}

namespace Tessel::Gameplay {

class ICollectable {
public:
    virtual ~ICollectable() = default;
    virtual bool IsPicked() const = 0;
    // Picks the item for `owner` (the picker's object).
    virtual void Pick(Platform::SceneObject* owner) = 0;
};

class Collectable : public Platform::Component, public ICollectable {
public:
    // Seconds the item stays after being picked before it is killed; below 0 it stays for good.
    float _lifeTimeAfterPick = 1;

    bool IsPicked() const override { return _isPicked; }
    // Throws InvalidOperationException "Already picked!" the second time. Marks it picked, hands the
    // item to the kill routine after _lifeTimeAfterPick (when >= 0), then OnPick(owner).
    void Pick(Platform::SceneObject* owner) override;

protected:
    virtual void OnPick(Platform::SceneObject* owner) = 0;

private:
    bool _isPicked = false;
};

// Pays `_cost` into the player's money and shows its pick effect.
class Coin : public Collectable {
public:
    int _cost = 1;
    Platform::Ref<Platform::SceneObject> _pickEffect;  // switched on when picked; may be empty

protected:
    void OnPick(Platform::SceneObject* owner) override;
};

// Picks the not yet picked collectables that enter its object's trigger volume.
class CollectablesPicker : public Platform::Component {
public:
    // After each pick, with the picker's object.
    Platform::Event<Platform::SceneObject*> Picked;

    void OnTriggerEnter(Platform::Collider& other) override;
};

// Pulls its object toward the player, faster every frame, once the player enters its trigger volume
// or StartMagnetize() is called.
class MagnetizeToPlayer : public Platform::Component {
public:
    float magnetStartForce = 0.1f;     // units moved in the first frame of the pull
    float magnetForceIncrease = 1.01f;  // factor of the pull per frame

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void StartMagnetize();
    bool IsMagnetized() const { return _magnetForceFactor != 0; }

private:
    Platform::Ref<Platform::SceneObject> _player;
    Platform::Vector3 _magnetForce{0, 0, 0};
    float _magnetForceFactor = 0;
};

}  // namespace Tessel::Gameplay

namespace Tessel {

// Heals the picker's Health by `_healPoints`.
class InstantCureBonus : public Gameplay::Collectable {
public:
    float _healPoints = 0;

protected:
    void OnPick(Platform::SceneObject* owner) override;
};

}  // namespace Tessel
