#pragma once
// Collection helpers. std::vector plays the role of a list; std::array, C arrays and spans of an
// array. Items that are pointers to engine objects or handles count as missing once destroyed.
#include <array>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/utilities/DMath.h"
#include "kit/utilities/GameplaySugar.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Random.h"

namespace Tessel::Utilities {

namespace Detail {
// Items that can be missing: pointers and handles; plain values are always present.
template <class T>
concept NullableItem = std::is_pointer_v<T> || requires(const T& t) {
    { t.Get() } -> std::convertible_to<const volatile void*>;
};

template <class T>
bool ItemMissing(const T& item) {
    if constexpr (NullableItem<T>) return Detail::IsMissing(item);
    else return false;
}

template <std::ranges::forward_range R>
bool NullOrEmpty(const R& items) {
    if (std::ranges::empty(items)) return true;
    return ItemMissing(*std::ranges::begin(items));
}

inline constexpr const char* kEmptyListMessage = "You trying to get random element from null or empty list!";
inline constexpr const char* kEmptyArrayMessage = "You trying to get random element from null or empty array!";

inline std::size_t RandomIndex(std::size_t count) {
    // Rounded float draw: the first and last index are half as likely as the others.
    return static_cast<std::size_t>(DMath::Random(0, static_cast<int>(count) - 1));
}
}  // namespace Detail

class EnumerableSugar {
public:
    // True when the collection is missing, empty, or its first item is missing.
    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>* items) {
        return items == nullptr || Detail::NullOrEmpty(*items);
    }
    template <std::ranges::forward_range R>
    static bool IsNullOrEmpty(const R& items) {
        return Detail::NullOrEmpty(items);
    }

    // The item at index DMath::Random(0, count - 1); an empty list (or one whose first item is
    // missing) fails with InvalidOperationException "You trying to get random element from null or empty list!".
    template <class T>
    static T GetRandomElement(const std::vector<T>& list) {
        if (Detail::NullOrEmpty(list)) throw Platform::InvalidOperationException(Detail::kEmptyListMessage);
        return list[Detail::RandomIndex(list.size())];
    }
    template <class T>
    static T GetRandomElement(const std::vector<T>* list) {
        if (list == nullptr) throw Platform::InvalidOperationException(Detail::kEmptyListMessage);
        return GetRandomElement(*list);
    }
    // The array forms fail with "... null or empty array!".
    template <class T, std::size_t N>
    static std::remove_cv_t<T> GetRandomElement(std::span<T, N> array) {
        if (Detail::NullOrEmpty(array)) throw Platform::InvalidOperationException(Detail::kEmptyArrayMessage);
        return array[Detail::RandomIndex(array.size())];
    }
    template <class T, std::size_t N>
    static T GetRandomElement(const std::array<T, N>& array) {
        return GetRandomElement(std::span<const T, N>(array));
    }
    template <class T, std::size_t N>
    static T GetRandomElement(const T (&array)[N]) {
        return GetRandomElement(std::span<const T, N>(array));
    }

    // A new list with the items in uniformly random order; the input is not changed.
    template <std::ranges::input_range R>
    static std::vector<std::ranges::range_value_t<R>> Shuffle(const R& sequence) {
        std::vector<std::ranges::range_value_t<R>> out(std::ranges::begin(sequence), std::ranges::end(sequence));
        ShuffleInPlace(out);
        return out;
    }
    // A new array with the items in uniformly random order.
    template <class T, std::size_t N>
    static std::array<T, N> Shuffle(const std::array<T, N>& array) {
        std::array<T, N> out = array;
        ShuffleInPlace(out);
        return out;
    }

    // Calls action(item) for each item in order; returns the sequence.
    template <std::ranges::input_range R, class F>
    static const R& ForEach(const R& sequence, F&& action) {
        for (const auto& item : sequence) action(item);
        return sequence;
    }
    template <std::ranges::input_range R, class F>
    static R& ForEach(R& sequence, F&& action) {
        for (auto& item : sequence) action(item);
        return sequence;
    }

    // Index of the first present item equal to `item`, else -1.
    template <std::ranges::input_range R, class U>
    static int IndexOf(const R& sequence, const U& item) {
        int index = 0;
        for (const auto& x : sequence) {
            if (!Detail::ItemMissing(x) && x == item) return index;
            ++index;
        }
        return -1;
    }

private:
    template <class C>
    static void ShuffleInPlace(C& items) {
        // Fisher-Yates over the engine's generator, so a seeded run shuffles the same way.
        for (std::size_t i = items.size(); i > 1; --i) {
            const auto j = static_cast<std::size_t>(Platform::Random::Range(0, static_cast<int>(i)));
            using std::swap;
            swap(items[i - 1], items[j]);
        }
    }
};

}  // namespace Tessel::Utilities
