#pragma once
// The typed key-value save store: int, float, bool and string values by key, in the current save
// database (see SaveDatabase.h), apart from the stored preferences. Every Save is committed before it
// returns. Main thread only. The type is always named: SaveStore::Load<int>("PassedLevels", 0).
//
// A key loaded as another type than it was saved with returns the default (one warning per key), as a
// missing key does; a Save of another type replaces the key.
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace Platform {

template <class T>
concept SaveStoreValue =
    std::same_as<T, int> || std::same_as<T, float> || std::same_as<T, bool> || std::same_as<T, std::string>;

class SaveStore {
public:
    // The value of type T under `key`, or `defaultValue` when missing or of another type.
    template <SaveStoreValue T>
    static T Load(std::string_view key, const std::type_identity_t<T>& defaultValue);
    // Saves `value` under `key`; true once committed, false (logged, old value kept) on failure.
    template <SaveStoreValue T>
    static bool Save(std::string_view key, const std::type_identity_t<T>& value);

    // True when `key` holds a value of any type.
    static bool KeyExists(std::string_view key);
    // Removes `key`; false (logged) on failure.
    static bool DeleteKey(std::string_view key);
    // Removes every key of the store (the preferences are kept); false (logged) on failure.
    static bool DeleteAll();
};

// Defined for the four value types in SaveStore.cpp.
extern template int SaveStore::Load<int>(std::string_view, const int&);
extern template float SaveStore::Load<float>(std::string_view, const float&);
extern template bool SaveStore::Load<bool>(std::string_view, const bool&);
extern template std::string SaveStore::Load<std::string>(std::string_view, const std::string&);
extern template bool SaveStore::Save<int>(std::string_view, const int&);
extern template bool SaveStore::Save<float>(std::string_view, const float&);
extern template bool SaveStore::Save<bool>(std::string_view, const bool&);
extern template bool SaveStore::Save<std::string>(std::string_view, const std::string&);

}  // namespace Platform
