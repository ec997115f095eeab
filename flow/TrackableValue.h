#pragma once
// An observable value: Changed is raised with the new value whenever a write changes it. The first
// value may come lazily from a function (a stored preference read on first use).
#include <functional>
#include <utility>

#include "platform/engine/Event.h"

namespace Tessel::Common {

template <class T>
class TrackableValue {
public:
    // Raised after a write that changed the value, with the new value.
    Platform::Event<T> Changed;

    // `firstGet`, when given, supplies the value at the first access instead of `value`.
    explicit TrackableValue(T value = T{}, std::function<T()> firstGet = {})
        : _firstGet(std::move(firstGet)), _value(std::move(value)) {}
    virtual ~TrackableValue() = default;
    TrackableValue(const TrackableValue&) = delete;
    TrackableValue& operator=(const TrackableValue&) = delete;

    // The current value; the first access runs the first-get function, if any. Counts the read.
    virtual T Value() {
        ResolveFirstGet();
        ++_getsCount;
        return _value;
    }
    // Stores `value` and raises Changed, unless it equals the current value.
    virtual void SetValue(T value) {
        // A write before any read compares with the lazily supplied value, not the placeholder, and the
        // value written must not be replaced by the first-get function afterwards.
        ResolveFirstGet();
        if (value == _value) return;
        _value = value;
        Changed.Invoke(_value);
    }
    // Number of reads through Value() so far.
    int GetsCount() const { return _getsCount; }

protected:
    std::function<T()> _firstGet;
    T _value;
    int _getsCount = 0;

private:
    void ResolveFirstGet() {
        if (_firstGot) return;
        _firstGot = true;
        if (_firstGet) _value = _firstGet();
    }
    bool _firstGot = false;
};

}  // namespace Tessel::Common
