#pragma once
// Shared set-up of the data fuzz targets: a type for every kind of field, and a data directory with a
// few templates and records for inputs to refer to.
#include <string>

#include "platform/engine/TypeRegistry.h"

namespace Platform::Fuzzing {

enum class Kind : std::int16_t { A = 0, B = 1, C = 7 };

struct Inner {
    int count = 0;
    float share = 0.5f;
    std::vector<Kind> kinds;
};

class FuzzRecord : public SettingsRecord {
public:
    int level = 0;
    double ratio = 1;
    std::string text;
    Inner inner;
    std::vector<Inner> inners;
    FuzzRecord* other = nullptr;
    std::array<Vector2, 2> ranges{};
    AnimationCurve curve;
};

class FuzzTarget : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
    void Follow(SceneObject* o) { followed = o; }
    Ref<SceneObject> followed;
};

class FuzzEverything : public Component {
public:
    bool flag = false;
    std::int8_t small = 0;
    std::int64_t big = 0;
    float amount = 0;
    std::string text;
    Kind kind = Kind::A;
    Vector2 v2{};
    Vector2 range{};
    Vector2Int cell{};
    Vector3 v3{};
    Vector4 v4{};
    Color color;
    Quaternion rotation = Quat::Identity();
    AnimationCurve curve;
    EventList events;
    std::vector<int> list;
    std::array<float, 2> pair{};
    Inner inner;
    std::vector<std::vector<Inner>> nested;
    FuzzRecord* record = nullptr;
    Ref<SceneObject> object;
    Ref<FuzzTarget> target;
};

// Registers the types, points the data directory at a fresh temporary one and fills it. Once per process.
void SetUpOnce();

}  // namespace Platform::Fuzzing
