#pragma once
// A distinct small integer per type, handed out in order of first use and fixed for the process:
// module identities and the reference registry's keys.
#include <atomic>

namespace Kavo::Global::System {

class RefsIndex {
public:
    RefsIndex() = delete;
    // The last index handed out; the first type gets 1, so 0 never names a type.
    static inline std::atomic<int> Index{0};
};

template <class T>
class RefsInfo {
public:
    RefsInfo() = delete;
    // T's index, assigned on the first call for T.
    static int GetIndex() {
        static const int index = ++RefsIndex::Index;
        return index;
    }
};

}  // namespace Kavo::Global::System
