#pragma once
// Coins flying to the money counter: a spawner taking coins from a scene pool, the coins' flight, and
// the counter's coin icon that punches as each coin lands. A flight credits money: the spawner's sum
// after updateMoneyDbDelay seconds of real time (or at once when the level is left first), plus, when
// the spawn settings ask for it, a little per coin as it lands.
#include <functional>
#include <vector>

#include "flow/GameStateMachineUser.h"
#include "kit/pools/ScenePools.h"
#include "platform/engine/Math.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "runtime/SmartScript.h"

namespace Platform {
class Camera;
class RectTransform;
}  // namespace Platform

namespace Tessel {

// How one spawn scatters and credits. Distances are canvas units (the UI's reference resolution),
// so a flight looks the same on every screen.
class FlyingUISpawnSettings : public Platform::SettingsRecord {
public:
    Platform::Vector2 amplitude{0, 0};  // range of each coin's scatter from the start, per axis
    Platform::Vector3 swift{0, 0, 0};   // offset of the start
    int moneyAddPerEach = 1;            // credited per landed coin when needMoneyChange
    bool needMoneyChange = false;
    bool isRainAnimation = false;       // coins rise by a random height instead of flying to the icon
};

// The money counter's coin icon.
class FlyingUIIcon : public SmartScript {
public:
    Platform::Vector3 _originalScale{1, 1, 1};

    void Awake() override;
    // Ends a punch still running, restores the scale and punches again (the UI punch of TweenSettings).
    void Punch();
    int PunchCount() const { return _punches; }

private:
    Platform::Tween _punch;
    int _punches = 0;
};

class FlyingUIPoolMember : public PoolMember {
public:
    // Flies with the two tweens for `duration` seconds, then punches the icon and credits the flight.
    // A coin handed out while still flying is cut short and its earlier flight credited at once.
    void OnStartMove(Platform::Tween scale, Platform::Tween move, float duration, FlyingUIIcon* coinIcon,
                     FlyingUISpawnSettings* settings);
    bool IsMoving() const { return _isMoving; }
    // Switched off mid-flight (the pool's lifetime was shorter than the flight): credited at once.
    void OnDisable() override;

private:
    Platform::Task Cycle(float duration);
    void Credit();
    bool _isMoving = false;
    Platform::RoutineHandle _cycle;
    Platform::Tween _scale;
    Platform::Tween _move;
    Platform::Ref<FlyingUIIcon> _icon;
    FlyingUISpawnSettings* _settings = nullptr;
};

class FlyingUISpawner : public Core::GameStateMachineUser {
public:
    Platform::Ref<Pool> _flyingUIPool;
    FlyingUISpawnSettings* _defaultSpawnSettings = nullptr;
    Platform::Ref<Platform::Camera> _camera;
    Platform::Ref<FlyingUIIcon> _coinIcon;

    // Finds the main camera and the coin icon.
    void Awake() override;
    // Flies `count` coins from `from` (a screen position in pixels when isPositionUI, otherwise a world
    // position) and credits `count` money after updateMoneyDbDelay seconds of real time.
    void Spawn(const Platform::Vector3& from, int count, bool isPositionUI, FlyingUISpawnSettings* settings = nullptr);
    // The same with `coins` coins crediting `amount` money once; returns the flight's id. `onCredited`
    // runs when the money is added.
    int SpawnCredit(const Platform::Vector3& from, int coins, float amount, bool isPositionUI,
                    FlyingUISpawnSettings* settings = nullptr, std::function<void()> onCredited = {});
    // Adds a flight's money now unless it was added already; false for an unknown or paid flight.
    bool CreditNow(int flight);
    bool IsPending(int flight) const;
    // Leaving the level pays every flight still in the air.
    void OnPostgame() override;
    // Quitting mid-flight pays too; destruction only drops the pending calls (the level was left).
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    struct Credit {
        int id = 0;
        float amount = 0;
        Platform::Tween call;
        std::function<void()> onCredited;
    };
    void SpawnOne(const Platform::Vector3& from, bool isPositionUI, FlyingUISpawnSettings* settings);
    FlyingUIIcon* CoinIcon();
    std::vector<Credit> _credits;
    int _nextFlight = 0;
    bool _poolReported = false;
};

}  // namespace Tessel
