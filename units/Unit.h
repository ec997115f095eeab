#pragma once
// Combat units: an entity whose capabilities (health, damage, death, respawn, movement, attack,
// animation, sound) are modules on its object. The race never uses them; the arena sample does.
#include <cstdint>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord, the base of UnitConfig
#include "runtime/Entity.h"

namespace Development::Global::Code::Units::N1::Main {

// A unit's tuning, shared by every unit of a kind (data/resources/...).
class UnitConfig : public Platform::SettingsRecord {
public:
    std::string unitName;
    std::int32_t health = 0;
    std::int32_t damage = 0;
    float speed = 0;
};

class Unit : public Entity<Unit> {
public:
    UnitConfig* unitConfig = nullptr;

    UnitConfig* Config() const { return unitConfig; }
    // Config(), or NullReferenceException "UnitConfig" naming nothing else: modules read it at setup.
    UnitConfig& RequireConfig() const;
};

// A module of a unit, with the entity's configuration at hand.
template <class TModule>
class UnitModule : public Module<Unit, TModule> {
protected:
    UnitConfig& RequireConfig() { return this->Owner()->RequireConfig(); }
};

namespace Pickup {
// What picking something up does; nothing yet, and nothing refers to it.
class PickupResult : public Platform::SettingsRecord {
public:
    virtual void OnPickedUp() {}
};
}  // namespace Pickup

// A member function of a component as an event handler that does nothing once the component is gone,
// so modules may subscribe to each other's events whatever order they are destroyed in.
template <class T, class... A>
auto Guarded(T* self, void (T::*fn)(A...)) {
    return [ref = Platform::Ref<T>(self), fn](A... args) {
        if (T* t = ref.Get()) (t->*fn)(args...);
    };
}

}  // namespace Development::Global::Code::Units::N1::Main

namespace Development::Global::Code::Units::N2::Types {

// The unit the player plays; the last one created is the Instance.
class PlayerUnit : public N1::Main::Unit {
public:
    static PlayerUnit* Instance() { return instance_.Get(); }
    void Awake() override;

private:
    static inline Platform::Ref<PlayerUnit> instance_;
};

class EnemyUnit : public N1::Main::Unit {};

}  // namespace Development::Global::Code::Units::N2::Types
