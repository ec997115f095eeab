#pragma once
// The drag strip of a level, built when the scene is built from a few numbers: the road with its
// markings, the start and finish gantries, the barriers, the verges, the scenery and the hills
// behind it. It also lays out the two lanes and puts the finish line at the strip's length, so a
// level says its length once. The scenery's variety comes from the seed alone (its own generator:
// the game's random numbers are not touched, so races play the same whatever the scenery).
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/TypeRegistry.h"  // Required for: SettingsRecord

namespace Platform {
class SplinePath;
}  // namespace Platform

namespace Kavo::Source::Cars {

// What stands far behind the scenery.
enum class TrackBackdrop : std::int32_t { None = 0, Hills = 1, Mesas = 2, Skyline = 3 };

// Colours and scenery of one kind of place (a city, a desert, a forest, a harbour), shared by the
// levels set there. The weights say how often each kind of prop stands beside the road.
class TrackPalette : public Platform::SettingsRecord {
public:
    Platform::Color ground{0.37f, 0.62f, 0.28f, 1};
    Platform::Color verge{0.55f, 0.55f, 0.52f, 1};  // the strip between the barrier and the scenery
    Platform::Color road{0.23f, 0.24f, 0.26f, 1};
    Platform::Color edgeLine{0.95f, 0.95f, 0.95f, 1};
    Platform::Color laneLine{0.96f, 0.83f, 0.26f, 1};
    Platform::Color barrier{0.85f, 0.85f, 0.85f, 1};
    Platform::Color barrierStripe{0.82f, 0.19f, 0.19f, 1};
    Platform::Color gantry{0.13f, 0.13f, 0.13f, 1};
    Platform::Color banner{0.88f, 0.19f, 0.19f, 1};
    Platform::Color marker{0.96f, 0.78f, 0.16f, 1};  // the boards at each quarter of the strip
    Platform::Color lamp{1.0f, 0.9f, 0.6f, 1};       // lamp heads and lit windows at night
    Platform::Color glass{0.25f, 0.32f, 0.40f, 1};   // windows by day
    std::vector<Platform::Color> buildings{{0.78f, 0.72f, 0.63f, 1}};
    std::vector<Platform::Color> foliage{{0.24f, 0.48f, 0.23f, 1}};
    std::vector<Platform::Color> rocks{{0.55f, 0.42f, 0.32f, 1}};
    Platform::Color backdropColor{0.45f, 0.58f, 0.45f, 1};
    TrackBackdrop backdrop = TrackBackdrop::Hills;
    Platform::Vector2 buildingHeight{6, 18};  // min, max, metres
    float buildingWeight = 1;
    float treeWeight = 0;
    float pineWeight = 0;
    float cactusWeight = 0;
    float rockWeight = 0;
    float containerWeight = 0;
    float lampSpacing = 0;  // metres between street lamps on each side; 0 for none
    bool grandstands = true;
};

class TrackDressing : public Platform::Component {
public:
    float length = 440;          // metres from the start line to the finish line
    float runOut = 250;          // road beyond the finish line, where the cars slow down out of sight
    float laneSpacing = 4.8f;    // between the two lanes' centres
    float stripeSpacing = 12;    // period of the dashes between the lanes
    float sceneryDensity = 1;    // props beside the road: 1 is one every 26 m on each side
    TrackPalette* palette = nullptr;
    std::int32_t seed = 1;
    bool lights = false;         // night: lamps and windows glow
    Platform::Ref<Platform::SplinePath> playerLane;
    Platform::Ref<Platform::SplinePath> enemyLane;
    Platform::Ref<Platform::SceneObject> finishLine;

    // Width of the asphalt: both lanes and a margin.
    float RoadWidth() const { return laneSpacing * 2 + 1.4f; }
    // Objects built so far (all of them children of "Dressing").
    int BuiltObjects() const { return built_; }

    void Awake() override;

private:
    void LayOutLanes();
    void Build();

    int built_ = 0;
};

}  // namespace Kavo::Source::Cars
