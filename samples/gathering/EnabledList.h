#pragma once
// The enabled components of one type, kept by the components themselves (enlisted on enable,
// delisted on disable), so per-frame code finds them without walking the scene.
#include <algorithm>
#include <vector>

template <class T>
class EnabledList {
public:
    static const std::vector<T*>& All() { return Items(); }
    static void Enlist(T* item) { Items().push_back(item); }
    // Keeps the order of the others.
    static void Delist(T* item) {
        auto& items = Items();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};
