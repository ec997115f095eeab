#pragma once
// Plants trees from templates over a rectangle around its object when it is created: the same
// layout for the same seed on every run, never closer than _minSpacing to each other nor than
// _clearRadius to the objects kept clear (piles, paths, the stockpile).
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class TreeScatter : public Platform::Component {
public:
    std::vector<std::string> _templates;  // tree templates, picked at random per tree
    int _count = 30;
    Platform::Vector2 _size{20, 30};  // x and z extent, centred on the object
    int _seed = 1;
    float _minSpacing = 1.5f;
    std::vector<Platform::Ref<Platform::SceneObject>> _keepClear;
    float _clearRadius = 2.5f;
    Platform::Vector2 _scaleRange{0.8f, 1.3f};

    void Awake() override;

    int Planted() const { return _planted; }

private:
    int _planted = 0;
};
