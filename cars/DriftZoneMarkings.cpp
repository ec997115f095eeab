#include "cars/DriftZoneMarkings.h"

#include <algorithm>
#include <cmath>

#include "cars/CarDriftTrigger.h"
#include "cars/TrackDressing.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Render.h"

namespace Kavo::Source::Cars {

using Platform::Color;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;

namespace {

// Flat, unlit boxes below one parent: paint and sign faces read the same at every time of day.
class Painter {
public:
    Painter(Transform* root, int& count) : root_(root), count_(count) {}

    Transform* Group(const char* name, Transform* parent = nullptr) {
        ++count_;
        return &SceneObject::Create(name, parent ? parent : root_)->GetTransform();
    }

    void Box(Transform* parent, const char* name, Vector3 position, Vector3 scale, Vector3 euler, const Color& colour,
             bool lit = false) {
        SceneObject* o = SceneObject::Create(name, parent);
        Transform& t = o->GetTransform();
        t.SetLocalPosition(position);
        t.SetLocalScale(scale);
        if (euler != Vector3{0, 0, 0}) t.SetLocalEulerAngles(euler);
        auto* r = o->AddComponent<Platform::MeshRenderer>();
        r->color = colour;
        r->receiveLighting = lit;
        ++count_;
    }

    // A stroke on a vertical face from a to b (x right, y up), `depth` thick towards the viewer.
    void UprightStroke(Transform* parent, Platform::Vector2 a, Platform::Vector2 b, float width, float z,
                       const Color& colour) {
        const Platform::Vector2 d = b - a;
        const float angle = std::atan2(d.y, d.x) * Platform::Mathf::Rad2Deg;
        const Platform::Vector2 c = (a + b) * 0.5f;
        Box(parent, "Stroke", {c.x, c.y, z}, {std::sqrt(d.x * d.x + d.y * d.y) + width, width, 0.03f}, {0, 0, angle},
            colour);
    }

    // A stroke painted on the road from a to b (x right, z forward).
    void FlatStroke(Transform* parent, Platform::Vector2 a, Platform::Vector2 b, float width, float y,
                    const Color& colour) {
        const Platform::Vector2 d = b - a;
        // Yaw turns +z towards +x: the stroke is laid along z and turned onto the segment.
        const float yaw = std::atan2(d.x, d.y) * Platform::Mathf::Rad2Deg;
        const Platform::Vector2 c = (a + b) * 0.5f;
        Box(parent, "Chevron", {c.x, y, c.y}, {width, 0.02f, std::sqrt(d.x * d.x + d.y * d.y)}, {0, yaw, 0}, colour);
    }

private:
    Transform* root_;
    int& count_;
};

}  // namespace

void DriftZoneMarkings::Awake() {
    auto* zone = GetComponent<CarDriftTrigger>();
    if (!zone || zone->driftSide == DriftSide::None) return;
    const float side = zone->driftSide == DriftSide::Right ? 1.0f : -1.0f;

    float road = roadWidth, lanes = laneSpacing;
    if (road <= 0 || lanes <= 0) {
        const TrackDressing* strip = Platform::FindObjectOfType<TrackDressing>(true);
        if (road <= 0) road = strip ? strip->RoadWidth() : 11.0f;
        if (lanes <= 0) lanes = strip ? strip->laneSpacing : 4.8f;
    }
    const float halfRoad = road * 0.5f;

    Painter p(&SceneObject::Create("Markings", GetTransform())->GetTransform(), built_);
    ++built_;

    // Red and white bars across the road where the zone begins.
    Transform* bars = p.Group("Bars");
    const float bar = 0.75f;
    const int count = std::max(1, static_cast<int>(barsLength / bar));
    for (int i = 0; i < count; ++i)
        p.Box(bars, "Bar", {0, 0.065f, bar * (static_cast<float>(i) + 0.5f)}, {road - 0.6f, 0.02f, bar},
              {0, 0, 0}, i % 2 ? barAltColor : barColor);

    // Chevrons in both lanes on the approach, pointing ahead, closer together near the zone.
    Transform* chevrons = p.Group("Chevrons");
    const int n = std::max(0, approachChevrons);
    for (int i = 0; i < n; ++i) {
        // From approachChevronsSpan metres before the zone to 4 m before it.
        const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
        const float z = -4.0f - (std::max(approachChevronsSpan, 4.0f) - 4.0f) * std::pow(1.0f - u, 1.5f);
        for (float lane : {-0.5f, 0.5f}) {
            const float x = lane * lanes;
            const Platform::Vector2 tip{x, z + 1.4f};
            p.FlatStroke(chevrons, {x - 1.3f, z - 1.0f}, tip, 0.45f, 0.066f, chevronColor);
            p.FlatStroke(chevrons, {x + 1.3f, z - 1.0f}, tip, 0.45f, 0.066f, chevronColor);
        }
    }

    // A sign on each side: a post, a board facing the oncoming cars, two chevrons pointing the
    // way the car will swing.
    Transform* signs = p.Group("Signs");
    for (float s : {-1.0f, 1.0f}) {
        Transform* sign = p.Group("Sign", signs);
        sign->SetLocalPosition({s * (halfRoad + 2.2f), 0, -warningDistance});
        p.Box(sign, "Post", {0, 1.3f, 0.1f}, {0.18f, 2.6f, 0.18f}, {0, 0, 0}, Color{0.45f, 0.46f, 0.48f, 1}, true);
        p.Box(sign, "Board", {0, 3.1f, 0}, {2.8f, 1.7f, 0.12f}, {0, 0, 0}, signColor);
        p.Box(sign, "Frame", {0, 3.1f, 0.02f}, {3.0f, 1.9f, 0.1f}, {0, 0, 0}, symbolColor);
        for (float c : {-0.5f, 0.5f}) {
            const float cx = c * 1.1f * side;
            const Platform::Vector2 tip{cx + side * 0.3f, 3.1f};
            p.UprightStroke(sign, {cx - side * 0.25f, 3.1f + 0.5f}, tip, 0.2f, -0.08f, symbolColor);
            p.UprightStroke(sign, {cx - side * 0.25f, 3.1f - 0.5f}, tip, 0.2f, -0.08f, symbolColor);
        }
    }
}

}  // namespace Kavo::Source::Cars
