#pragma once
// A small growable array whose backing storage is visible: slots from Count on hold empty values.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Kavo::Global::Ecs {

template <class T>
class ZellList {
public:
    // Backing array; its size is the capacity. Slots [0, Count) hold the items, the rest T{}.
    std::vector<T> Components;
    int Count = 0;

    // Capacity of at least 1.
    explicit ZellList(int capacity = 4) : Components(static_cast<std::size_t>(std::max(1, capacity))) {}

    int Capacity() const { return static_cast<int>(Components.size()); }

    // Appends; a full array grows to twice the count. Empty values may be stored.
    void Add(T item) {
        if (Count == Capacity()) Components.resize(static_cast<std::size_t>(Count) * 2);
        Components[static_cast<std::size_t>(Count)] = std::move(item);
        ++Count;
    }

    // Removes the first occurrence and moves the later items down; an absent item changes nothing.
    void Remove(const T& item) {
        for (int i = 0; i < Count; ++i)
            if (Components[static_cast<std::size_t>(i)] == item) {
                RemoveAt(i);
                return;
            }
    }

    // Removes slot `index` (0 <= index < Count) and moves the later items down.
    void RemoveAt(int index) {
        auto first = Components.begin() + index;
        std::move(first + 1, Components.begin() + Count, first);
        Components[static_cast<std::size_t>(Count - 1)] = T{};
        --Count;
    }

    T& operator[](int index) { return Components[static_cast<std::size_t>(index)]; }
    const T& operator[](int index) const { return Components[static_cast<std::size_t>(index)]; }
};

}  // namespace Kavo::Global::Ecs
