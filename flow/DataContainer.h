#pragma once
// A value bound to one key of the save store (platform/save). With auto-load every read goes to the
// store and with auto-save every write is committed at once, so the store is the truth; every container
// of the game is built that way.
//
// Changed compares with the copy inherited from TrackableValue, which only writes through this object
// update (initially the default): writing the value last written through the same object still saves
// it but raises nothing, whatever the store holds.
#include <string>
#include <utility>

#include "flow/TrackableValue.h"
#include "platform/save/SaveStore.h"

namespace Tessel::Databases {

template <Platform::SaveStoreValue T>
class DataContainer : public Common::TrackableValue<T> {
public:
    // `key`: save-store key; `defaultValue`: what a missing key reads as.
    DataContainer(std::string key, T defaultValue, bool autoLoad = true, bool autoSave = true)
        : Common::TrackableValue<T>(defaultValue),
          _value(defaultValue),
          _key(std::move(key)),
          _defaultValue(std::move(defaultValue)),
          _autoLoad(autoLoad),
          _autoSave(autoSave) {}

    // With auto-load the stored value (the default when missing); else the own copy, loaded once.
    T Value() override {
        if (_autoLoad) return Platform::SaveStore::Load<T>(_key, _defaultValue);
        if (!_wasLoadedSinceInit) {
            Load();
            _wasLoadedSinceInit = true;
        }
        return _value;
    }
    // Raises Changed as TrackableValue does, then keeps the value and, with auto-save, stores it.
    void SetValue(T value) override {
        Common::TrackableValue<T>::SetValue(value);
        _value = value;
        if (_autoSave) Save();
    }

    // Stores the own copy under the key; false (logged by the save layer) when the write failed.
    bool Save() { return Platform::SaveStore::Save<T>(_key, _value); }
    // Own copy = the stored value, or the default when missing.
    void Load() { _value = Platform::SaveStore::Load<T>(_key, _defaultValue); }
    // Deletes the key from the store; the values in memory stay.
    bool Clear() { return Platform::SaveStore::DeleteKey(_key); }
    // True when the store holds nothing under the key.
    bool IsEmpty() const { return !Platform::SaveStore::KeyExists(_key); }

    const std::string& Key() const { return _key; }
    const T& DefaultValue() const { return _defaultValue; }

private:
    // Separate from the inherited copy on purpose: see the note at the top.
    T _value;
    std::string _key;
    T _defaultValue;
    bool _wasLoadedSinceInit = false;
    bool _autoLoad;
    bool _autoSave;
};

}  // namespace Tessel::Databases
