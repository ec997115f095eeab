#pragma once
// Materials: the look a mesh renderer takes, kept as settings records so variants of a look are data
// (data/resources/Materials/<Name>.json) that code can swap.
#include "platform/engine/Math.h"          // Required for: Color
#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord

namespace Platform {

class Material : public SettingsRecord {
public:
    Color color{1, 1, 1, 1};  // alpha below 1 draws blended
    bool receiveLighting = true;
};

}  // namespace Platform
