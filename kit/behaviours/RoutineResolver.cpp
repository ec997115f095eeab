/*
 * Keeps tweens and routines in two separate maps, so one id can name one of each. Storing under a
 * used id first ends the earlier item. Nothing here erases an entry, so the getters can return an
 * item that has already been stopped.
 */
#include "kit/behaviours/RoutineResolver.h"

#include "runtime/Facades.h"

namespace Tessel {

void RoutineResolver::Run(Platform::Tween tween, const std::string& id) {
    if (auto it = _tweens.find(id); it != _tweens.end()) {
        it->second.Pause();
        it->second.Kill(false);
    }
    // Stored before Play, so a lookup by this id already finds the new tween when it starts.
    _tweens[id] = tween;
    tween.Play();
}

void RoutineResolver::Run(Platform::RoutineHandle routine, const std::string& id) {
    // Calls the handle overload brought in from Component, not the one that takes an id.
    if (auto it = _routines.find(id); it != _routines.end()) StopRoutine(it->second);
    _routines[id] = routine;
}

Platform::Tween RoutineResolver::GetTween(const std::string& id) const {
    auto it = _tweens.find(id);
    return it == _tweens.end() ? Platform::Tween{} : it->second;
}

Platform::RoutineHandle RoutineResolver::GetRoutine(const std::string& id) const {
    auto it = _routines.find(id);
    return it == _routines.end() ? Platform::RoutineHandle{} : it->second;
}

bool RoutineResolver::IsTweenPlaying(const std::string& id) const { return GetTween(id).IsPlaying(); }

void RoutineResolver::StopTween(const std::string& id) {
    if (auto it = _tweens.find(id); it != _tweens.end()) {
        it->second.Pause();
        it->second.Kill(false);
    }
}

void RoutineResolver::StopRoutine(const std::string& id) {
    if (auto it = _routines.find(id); it != _routines.end()) StopRoutine(it->second);
}

}  // namespace Tessel

namespace Tessel::Utilities {

RoutineResolver* CommonLazyFacade::_routineResolver() { return Lazy<RoutineResolver>(); }

}  // namespace Tessel::Utilities
