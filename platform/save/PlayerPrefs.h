#pragma once
// The engine's stored preferences: ints, floats and strings by key, in the current save database
// (see SaveDatabase.h). Every Set is committed before it returns. Main thread only.
//
// A key read as another type than it was stored with returns the default (one warning per key), as
// a missing key does; a Set of another type replaces the key.
#include <string>
#include <string_view>

namespace Platform {

class PlayerPrefs {
public:
    // The int under `key`; 0, or `defaultValue`, when missing or not an int.
    static int GetInt(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue);
    // The float under `key`; 0, or `defaultValue`, when missing or not a float.
    static float GetFloat(std::string_view key);
    static float GetFloat(std::string_view key, float defaultValue);
    // The string under `key`; "", or `defaultValue`, when missing or not a string.
    static std::string GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue);

    // Stores the value under `key`; true once committed, false (logged, old value kept) on failure.
    static bool SetInt(std::string_view key, int value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);

    // True when `key` holds a value of any type.
    static bool HasKey(std::string_view key);
    // Removes `key`; false (logged) on failure.
    static bool DeleteKey(std::string_view key);
    // Removes every preference (the save store is kept); false (logged) on failure.
    static bool DeleteAll();
    // Writes are committed at once; this also folds the write-ahead log into save.db.
    static bool Save();
};

}  // namespace Platform
