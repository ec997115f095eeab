#include "runtime/Refs.h"

namespace Source::Code::References {

using Kavo::Global::Ecs::ZellList;
using Kavo::Global::System::Injection;

ZellList<Injection>& Refs::Injections() {
    // Never destroyed: objects freed during static teardown must not find it gone.
    static auto* injections = new ZellList<Injection>(32);
    return *injections;
}

void Refs::Reset() { Injections() = ZellList<Injection>(32); }

void Refs::ForgetDead(int id) {
    ZellList<Injection>& list = Injections();
    for (int i = 0; i < list.Count;) {
        if (list[i].Id() == id && !list[i].Instance()) list.RemoveAt(i);
        else ++i;
    }
}

}  // namespace Source::Code::References
