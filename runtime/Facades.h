#pragma once
// Static facades over the shared lookups: scene services (created when missing), gameplay objects
// (found, never created) and the most used settings records. Caches outlive scenes; each read checks
// that the cached object is alive and looks again when it is not.
//
// Extension point. Members whose types belong to later subsystems (the state machine, the scene
// loader, the progression database, the routine resolver, the player, the level, the flying-coin
// spawner, the gameplay and haptic settings) are added by those subsystems as one-line accessors over
// the generic lookups below, declared here with a forward-declared type and defined next to the type:
//     // here:            static Tessel::Core::GameStateMachine* _stateMachine();
//     // in flow/*.cpp:   GameStateMachine* CommonLazyFacade::_stateMachine() { return Lazy<GameStateMachine>(); }
// so runtime/ never includes their headers.
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "runtime/LazySugar.h"
#include "runtime/SingletonData.h"

namespace Platform {
class Camera;
}
namespace Tessel::Utils {
class CoreSettings;
}
// Defined by the game flow (flow/Facades.cpp); callers link dr_flow.
namespace Tessel::Core {
class GameStateMachine;
class SceneLoader;
}
namespace Tessel::Databases {
class GameProgressionDatabase;
}
namespace Tessel::Gameplay {
class Level;
class GameplaySettings;
}
// Defined by the gameplay kit: kit/health/Units.cpp (callers link dr_kit_health) and
// kit/behaviours/RoutineResolver.cpp (callers link dr_kit_behaviours).
namespace Tessel {
class Player;
class RoutineResolver;
}  // namespace Tessel
// Defined by the feedback effects (hud/feedback); callers link dr_hud_feedback_core.
namespace Tessel {
class FlyingUISpawner;
}
namespace Tessel::Utilities {
class HapticSettings;
}

namespace Tessel::Utilities {

namespace FacadeDetail {
// One cache per facade and type: the cached T while alive, else what `find` returns, kept for next time.
template <class Facade, class T>
Platform::Ref<T>& CacheOf() {
    static Platform::Ref<T> cache;
    return cache;
}
template <class Facade, class T, class Find>
T* Cached(Find find) {
    Platform::Ref<T>& cache = CacheOf<Facade, T>();
    if (T* cached = cache.Get()) return cached;
    T* found = find();
    cache = found;
    return found;
}
}  // namespace FacadeDetail

class CommonLazyFacade {
public:
    CommonLazyFacade() = delete;
    // The scene's game state machine (created when missing and allowed).
    static Tessel::Core::GameStateMachine* _stateMachine();
    // The scene's progression database (created when missing and allowed).
    static Tessel::Databases::GameProgressionDatabase* _db();
    // The scene's scene loader (created when missing and allowed).
    static Tessel::Core::SceneLoader* _sceneLoader();
    // The scene's routine resolver (created when missing and allowed).
    static Tessel::RoutineResolver* _routineResolver();
    // The cached T while alive, else LazySugar::FindLazy<T>() (which may create it).
    template <class T>
    static T* Lazy() {
        return FacadeDetail::Cached<CommonLazyFacade, T>([] { return LazySugar::FindLazy<T>(); });
    }
};

class CommonGameplayFacade {
public:
    CommonGameplayFacade() = delete;
    // The camera on the object carrying MainCameraMark; nullptr when there is none.
    static Platform::Camera* _mainCamera();
    // The first active Level; nullptr outside level scenes.
    static Tessel::Gameplay::Level* _level();
    // The first active kit Player; nullptr when the scene has none.
    static Tessel::Player* _player();
    // The first active FlyingUISpawner (the coin flights); nullptr when the scene has none.
    static Tessel::FlyingUISpawner* _flyingSpawner();

    // The cached T while alive, else the first active T; nullptr when none (nothing is created).
    template <class T>
    static T* Found() {
        return FacadeDetail::Cached<CommonGameplayFacade, T>([] { return Platform::FindObjectOfType<T>(); });
    }

private:
    static inline Platform::Ref<Platform::Camera> camera_;
};

class SettingsFacade {
public:
    SettingsFacade() = delete;
    // The CoreSettings record; nullptr while data/resources/CoreSettings.json is missing.
    static Tessel::Utils::CoreSettings* _coreData();
    // The GameplaySettings record (defined with the car model, cars/GameplaySettings.cpp); nullptr while
    // its file is missing.
    static Tessel::Gameplay::GameplaySettings* _gameData();
    // The HapticSettings record; nullptr while data/resources/HapticSettings.json is missing or bad.
    static HapticSettings* _hapticData();
    // Any settings record through SingletonData<T>.
    template <class T>
    static T* Data() {
        return T::Instance();
    }
};

}  // namespace Tessel::Utilities
