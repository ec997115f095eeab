#pragma once
// Settings records loaded by name from data/resources/<path>.json, once per process, and kept.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/TypeRegistry.h"

namespace Platform {

class Resources {
public:
    // The record at `path` ("GameplaySettings", "Cars/Mustang"), loaded on first use and kept for the
    // process. nullptr when there is no such file (the next call looks again) or when the file is bad
    // (the DataLoadError is logged). T must be registered with TypeRegistry::Record.
    template <class T>
    static T* Load(std::string_view path) {
        const TypeInfo* type = TypeRegistry::Global().TypeOf<T>();
        return type ? dynamic_cast<T*>(Load(path, *type)) : nullptr;
    }
    // The record named after its registered type ("GameplaySettings" for GameplaySettings).
    template <class T>
    static T* Load() {
        const TypeInfo* type = TypeRegistry::Global().TypeOf<T>();
        return type ? dynamic_cast<T*>(Load(type->Name(), *type)) : nullptr;
    }
    // Untyped: a record of `type` or of a type derived from it.
    static SettingsRecord* Load(std::string_view path, const TypeInfo& type);
    // As Load, but a bad file or a record of another type throws DataLoadError; missing is still nullptr.
    static SettingsRecord* LoadOrThrow(std::string_view path, const TypeInfo& type);
    // Loads every record file under resources/ of the data directory, each as the type its file names,
    // and throws the first DataLoadError: a bad settings file is found when the game starts, not when a
    // player first reaches what reads it. Returns how many records there are.
    static int LoadAllOrThrow();
    // True once the record at `path` is in the cache.
    static bool IsLoaded(std::string_view path);

    // A record from JSON text, not cached; `expected` (may be null) is the type asked for. Throws
    // DataLoadError. Records it refers to are loaded from the data directory as usual.
    static std::unique_ptr<SettingsRecord> Parse(std::string_view json, std::string_view label,
                                                 const TypeInfo* expected = nullptr);
};

}  // namespace Platform
