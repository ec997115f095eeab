#pragma once
// One running tween and one running routine per id, for code that restarts an effect by name and
// must not leave the previous one running. A scene service created on demand.
#include <string>
#include <unordered_map>

#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"
#include "runtime/LazySugar.h"
#include "runtime/SmartScript.h"

namespace Tessel {

class RoutineResolver : public SmartScript, public Utilities::ILazy {
public:
    using Component::StopRoutine;

    // Kills (without completing) the tween stored under `id`, stores `tween` there and plays it.
    void Run(Platform::Tween tween, const std::string& id);
    // Stops the routine stored under `id` and stores `routine` (already started by the caller).
    void Run(Platform::RoutineHandle routine, const std::string& id);
    // The stored items; an inactive tween / an empty handle when there is none.
    Platform::Tween GetTween(const std::string& id) const;
    Platform::RoutineHandle GetRoutine(const std::string& id) const;
    bool IsTweenPlaying(const std::string& id) const;
    // Pauses and kills the stored tween; the entry stays.
    void StopTween(const std::string& id);
    void StopRoutine(const std::string& id);

private:
    std::unordered_map<std::string, Platform::Tween> _tweens;
    std::unordered_map<std::string, Platform::RoutineHandle> _routines;
};

}  // namespace Tessel
