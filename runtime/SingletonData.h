#pragma once
// Settings records, one per type, loaded on first use from data/resources/<TypeName>.json and kept
// for the process.
#include "platform/data/Resources.h"  // Required for: loading records by name
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace Tessel::Utilities {

// T is the record class itself (class CoreSettings : public SingletonData<CoreSettings>); it must be
// registered with TypeRegistry::Record.
template <class T>
class SingletonData : public Platform::SettingsRecord {
public:
    // The editor's folder for these records; not used at run time.
    static constexpr const char* PathToResourcesFolder = "Assets/Resources";

    // The record named after T's plain type name; nullptr while there is no such resource (each read
    // tries again) or it is bad (the loader logs the file and field).
    static T* Instance() {
        if (!_instance) HashInstance();
        return _instance;
    }
    static void HashInstance() { _instance = Platform::Resources::Load<T>(Platform::Detail::ShortTypeNameCached(typeid(T))); }
    // Replaces the record in use (tests, tools); the caller keeps it alive while it is in use. nullptr
    // makes the next read load again.
    static void SetInstance(T* record) { _instance = record; }

protected:
    // Records are never destroyed while the process runs, so a plain pointer stays valid.
    static inline T* _instance = nullptr;
};

}  // namespace Tessel::Utilities
