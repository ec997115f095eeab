#pragma once
// Tiny comparisons and conversions the game's data code uses.
#include <cmath>
#include <iterator>  // Required for: std::empty over any collection
#include <limits>
#include <string_view>

namespace Kavo::Global::System {

class SimpleExt {
public:
    SimpleExt() = delete;
    // Ordinal (byte-wise) string equality.
    static bool IsEqual(std::string_view a, std::string_view b) { return a == b; }
    // Exact equality, no tolerance.
    static bool IsEqual(float a, float b) { return a == b; }
    static bool IsEqual(int a, int b) { return a == b; }
    // True when the collection (a list, set or array) holds no items.
    template <class Collection>
    static bool IsNull(const Collection& items) {
        return std::empty(items);
    }
};

class ConvertExt {
public:
    ConvertExt() = delete;
    static int ToInt(int value) { return value; }
    // Truncates toward zero (-2.7 gives -2); saturates outside the int range, NaN gives 0.
    static int ToInt(float value) {
        if (std::isnan(value)) return 0;
        if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(value);
    }
    // True only for 1.
    static bool ToBool(int value) { return value == 1; }
    // True only for exactly 1.0.
    static bool ToBool(float value) { return value == 1.0f; }
};

}  // namespace Kavo::Global::System
