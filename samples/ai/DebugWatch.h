#pragma once
// Named values for watching while developing, shown in a "Watch" panel of the developer overlay.
// Entries are process-wide; writing an entry again reuses its slot and allocates nothing.
#include <string>
#include <string_view>

namespace Tessel {

class DebugWatch {
public:
    // Writes `value` (shortest round-trip form) under `name`.
    static void Set(std::string_view name, float value);
    // The text under `name`; empty when nothing was written.
    static std::string Get(std::string_view name);
    // Forgets every entry (tests).
    static void Clear();
};

}  // namespace Tessel
