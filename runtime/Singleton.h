#pragma once
// A scene singleton resolved through the reference registry: the registered instance, else the
// scene's single live one, else a new object "[SingleEntity] TX".
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "runtime/Refs.h"

namespace Kavo::Global::System {

// TX is the derived component (class CarLeagues : public Singleton<CarLeagues>).
template <class TX>
class Singleton : public Platform::Component {
public:
    // Kept until it is destroyed, then resolved again (the registry is emptied at each scene end).
    static TX* Instance() {
        if (TX* cached = _instance.Get()) return cached;
        TX* resolved = ::Source::Code::References::Refs::GetNotNull<TX>();
        _instance = resolved;
        return resolved;
    }

protected:
    static inline Platform::Ref<TX> _instance;
};

}  // namespace Kavo::Global::System
