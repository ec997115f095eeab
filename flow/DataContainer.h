#pragma once
// A value bound to one key of the save store (platform/save). With auto-load every read goes to the
// store and with auto-save every write is committed at once, so the store is the truth; every container
// of the game is built that way.
//
// Changed compares with the copy inherited from TrackableValue, which only writes through this object
// update (initially the default): writing the value last written through the same object still saves
// it but raises nothing, whatever the store holds.
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "flow/TrackableValue.h"
#include "platform/engine/Log.h"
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
        if (_autoLoad) return Bounded(Platform::SaveStore::Load<T>(_key, _defaultValue));
        if (!_wasLoadedSinceInit) {
            Load();
            _wasLoadedSinceInit = true;
        }
        return _value;
    }

    // A stored value below `minimum` (a hand-edited or damaged save: the game never writes one) reads as
    // `minimum`, with one warning per value naming the key; the store keeps what it holds until written.
    DataContainer& AtLeast(T minimum)
        requires std::is_arithmetic_v<T>
    {
        _minimum = minimum;
        return *this;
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
    void Load() { _value = Bounded(Platform::SaveStore::Load<T>(_key, _defaultValue)); }
    // Deletes the key from the store; the values in memory stay.
    bool Clear() { return Platform::SaveStore::DeleteKey(_key); }
    // True when the store holds nothing under the key.
    bool IsEmpty() const { return !Platform::SaveStore::KeyExists(_key); }

    const std::string& Key() const { return _key; }
    const T& DefaultValue() const { return _defaultValue; }

private:
    T Bounded(T stored) {
        if constexpr (std::is_arithmetic_v<T>) {
            if (_minimum && stored < *_minimum) {
                if (_warnedFor != stored) {
                    _warnedFor = stored;
                    Platform::Log::Warning("Saved \"{0}\" is {1}, below the smallest value the game keeps ({2}); it reads as {2}",
                                           _key, stored, *_minimum);
                }
                return *_minimum;
            }
        }
        return stored;
    }

    // Separate from the inherited copy on purpose: see the note at the top.
    T _value;
    std::optional<T> _minimum;
    std::optional<T> _warnedFor;
    std::string _key;
    T _defaultValue;
    bool _wasLoadedSinceInit = false;
    bool _autoLoad;
    bool _autoSave;
};

}  // namespace Tessel::Databases
