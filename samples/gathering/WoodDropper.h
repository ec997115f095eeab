#pragma once
// Makes the piles workers drop when they flee, from a pile template.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class WoodDropper : public Platform::Component {
public:
    // Template name (data/templates/<name>.json) of an object holding a GatherableResource.
    std::string _resourceTemplate;

    // A pile of `gathered` units at `position`, upright. False (logged, nothing left behind) when the
    // template is missing, bad or holds no pile.
    bool Drop(int gathered, const Platform::Vector3& position);
};
