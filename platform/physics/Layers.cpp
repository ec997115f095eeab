// The named-layer table behind LayerMask. Process-wide, like the layers of a project.
#include <array>

#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"

namespace Platform {
namespace {
// Slots not assigned here, such as 3 and 6 to 31, stay empty strings, which is how the table marks
// a layer as unnamed.
std::array<std::string, 32> Builtins() {
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

// Built on first use, so a call made during another file's static initialisation still finds the
// built-in names.
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = Builtins();
    return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this an empty name would match the first of
    // them, layer 3 in the built-in table.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < 32; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0) {
            Log::Warning("LayerMask.GetMask: no layer is named '{0}'", n);
            continue;
        }
        // Unsigned, so that layer 31 can shift into the top bit. "Default" and "Water" give 1 | 16
        // = 17.
        mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31 || layer == 0 || layer == 2)
        throw ArgumentOutOfRangeException("layer", "Layer " + std::to_string(layer) +
                                                       " cannot be named: use 1 or 3..31 (0 and 2 are fixed)");
    // An empty name yields -1 here, so any number of layers can be cleared; giving a layer the
    // name it already has also passes.
    const int existing = NameToLayer(name);
    if (existing >= 0 && existing != layer)
        throw InvalidOperationException("Layer name '" + name + "' is already used by layer " +
                                        std::to_string(existing));
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() { Names() = Builtins(); }

}  // namespace Platform
