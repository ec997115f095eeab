/*
 * Turns a handful of lengths, a palette and a seed into a drag strip made of static meshes. Awake
 * first lays out the lanes and the finish line, then, if there is a palette, builds the road, its
 * furniture, the props and the backdrop in one go. One random generator runs through the whole
 * build, so each draw shifts what the later ones give, and the order of the sections matters.
 * Positions are local, with z running along the road from the start line at 0 and x across it.
 * Every object made adds to the component's count.
 */
#include "cars/TrackDressing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Render.h"
#include "platform/spline/Spline.h"

namespace Kavo::Source::Cars {

using Platform::Color;
using Platform::PrimitiveType;
using Platform::SceneObject;
using Platform::Transform;
using Platform::Vector3;

namespace {

// The scenery's own generator (splitmix32): the same seed gives the same strip on every platform.
class SceneryRandom {
public:
    // The multiplier is odd, so different seeds always give different starting states. Unsigned
    // arithmetic wraps by definition, which both this and Next rely on.
    explicit SceneryRandom(std::uint32_t seed) : state_(seed * 0x9E3779B9u + 0x7F4A7C15u) {}
    std::uint32_t Next() {
        std::uint32_t z = (state_ += 0x9E3779B9u);
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        return z ^ (z >> 16);
    }
    // [0, 1)
    float Value() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Value(); }
    // An empty range gives 0 without taking a draw, so the caller must still check for emptiness
    // before indexing. A range of one takes a draw although the answer is known.
    std::size_t Index(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
    // Takes one draw whatever p is. With p at 0 it never passes, and with p at 1 it always does,
    // since Value stays below 1.
    bool Chance(float p) { return Value() < p; }

private:
    std::uint32_t state_;
};

// Alpha is left alone and nothing is clamped, so factors above 1 brighten: 0.5 at 1.08 becomes
// 0.54.
Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// An empty list returns the fallback and takes no draw, so emptying a palette list also changes
// the props that come after it for the same seed.
Color Pick(const std::vector<Color>& colours, SceneryRandom& rng, const Color& fallback) {
    return colours.empty() ? fallback : colours[rng.Index(colours.size())];
}

// Builds plain static meshes under one parent.
class Builder {
public:
    // The count is held by reference, so the component's built_ goes up as each object is made.
    // The builder must not outlive the component.
    Builder(Transform* root, int& count) : root_(root), count_(count) {}

    Transform* Group(const std::string& name, Transform* parent = nullptr) {
        ++count_;
        return &SceneObject::Create(name, parent ? parent : root_)->GetTransform();
    }

    // The scale is the full size for boxes and spheres, but for cylinders y is half the height: a
    // pole at y 3.5 with scale 3.5 stands from 0 to 7. Pass lit as false for things that should
    // keep their flat colour, such as markings and glowing lamps. Yaw is in degrees.
    SceneObject* Mesh(Transform* parent, const char* name, Vector3 position, Vector3 scale, const Color& colour,
                      PrimitiveType mesh = PrimitiveType::Box, bool lit = true, float yaw = 0) {
        SceneObject* o = SceneObject::Create(name, parent);
        Transform& t = o->GetTransform();
        t.SetLocalPosition(position);
        t.SetLocalScale(scale);
        if (yaw != 0) t.SetLocalEulerAngles({0, yaw, 0});
        auto* r = o->AddComponent<Platform::MeshRenderer>();
        r->mesh = mesh;
        r->color = colour;
        r->receiveLighting = lit;
        ++count_;
        return o;
    }

private:
    Transform* root_;
    int& count_;
};

}  // namespace

// The lanes come first on purpose: without a palette the strip stays bare, but the lanes and the
// finish line are still in place.
void TrackDressing::Awake() {
    LayOutLanes();
    if (!palette) {
        Platform::Log::Error("TrackDressing on '{0}': no palette is set, so the strip has no road or scenery",
                             GetSceneObject()->Path());
        return;
    }
    Build();
}

// Gives both lanes the same three points, so they differ only in x. With a length of 440, a
// run-out of 250 and a lane spacing of 4.8, the points lie at z 0, 220 and 690, with the player at
// x -2.4 and the enemy at 2.4. A reference that isn't set is skipped.
void TrackDressing::LayOutLanes() {
    const float half = laneSpacing * 0.5f;
    const std::vector<Vector3> points{{0, 0, 0}, {0, 0, length * 0.5f}, {0, 0, length + runOut}};
    auto place = [&](Platform::SplinePath* lane, float x) {
        if (!lane) return;
        lane->GetTransform()->SetLocalPosition({x, 0, 0});
        lane->points = points;
    };
    place(playerLane.Get(), -half);
    place(enemyLane.Get(), half);
    if (SceneObject* finish = finishLine.Get()) {
        // Only z is set; the height and the sideways offset given in the scene are kept.
        Vector3 p = finish->GetTransform().LocalPosition();
        finish->GetTransform().SetLocalPosition({p.x, p.y, length});
    }
}

// Needs a palette, which Awake has checked. It doesn't remove an earlier result, so a second call
// would add another "Dressing" beside the first.
void TrackDressing::Build() {
    const TrackPalette& pal = *palette;
    SceneryRandom rng(static_cast<std::uint32_t>(seed));
    Builder b(&SceneObject::Create("Dressing", GetTransform())->GetTransform(), built_);
    // The root is made directly and not through the builder, so it has to be counted by hand.
    ++built_;
    const float road = RoadWidth();
    const float halfRoad = road * 0.5f;
    const float barrierX = halfRoad + 0.9f;
    // The road starts 60 m behind the start line. With the default numbers it runs from -60 to
    // 690, so span is 750 and mid, where full-length meshes are centred, is 315.
    const float start = -60, end = length + runOut;
    const float span = end - start, mid = (start + end) * 0.5f;

    // Ground, verges and asphalt.
    Transform* ground = b.Group("Ground");
    // The flat layers are kept at different heights so that they don't flicker through each other:
    // the field's top is at -0.01, the verge's at 0.02, the road's at 0.05 and the painted lines'
    // at 0.07 or 0.08. A new layer needs a height of its own.
    b.Mesh(ground, "Field", {0, -0.06f, mid}, {640, 0.1f, span + 500}, pal.ground);
    for (float side : {-1.0f, 1.0f})
        b.Mesh(ground, "Verge", {side * (barrierX + 3.4f), -0.02f, mid}, {6.2f, 0.08f, span}, pal.verge);
    b.Mesh(ground, "Road", {0, 0, mid}, {road, 0.1f, span}, pal.road);

    // Markings: edge lines, the dashes between the lanes, the start line, the checkered finish.
    Transform* marks = b.Group("Markings");
    for (float side : {-1.0f, 1.0f})
        b.Mesh(marks, "EdgeLine", {side * (halfRoad - 0.3f), 0.06f, mid}, {0.25f, 0.02f, span}, pal.edgeLine,
               PrimitiveType::Box, false);
    // At least 1 m, because a spacing of zero or less would keep the loop below from ever ending.
    const float dash = std::max(1.0f, stripeSpacing);
    for (float z = start + 20; z < end - 10; z += dash)
        b.Mesh(marks, "Dash", {0, 0.06f, z}, {0.2f, 0.02f, std::min(4.0f, dash * 0.5f)}, pal.laneLine, PrimitiveType::Box,
               false);
    b.Mesh(marks, "StartLine", {0, 0.07f, 0}, {road - 0.6f, 0.02f, 0.8f}, pal.edgeLine, PrimitiveType::Box, false);
    // Rounds down to whole squares and then stretches them to fill the width. A road of 11.4 m
    // leaves 10.8 m, which gives 13 squares of about 0.83 m.
    const int squares = std::max(2, static_cast<int>((road - 0.6f) / 0.8f));
    const float squareSize = (road - 0.6f) / static_cast<float>(squares);
    // The first row begins exactly at length and the second lies beyond it, so the near edge of
    // the pattern is the finish line.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < squares; ++col)
            b.Mesh(marks, "Square",
                   {-halfRoad + 0.3f + squareSize * (static_cast<float>(col) + 0.5f), 0.07f,
                    length + squareSize * (static_cast<float>(row) + 0.5f)},
                   {squareSize, 0.02f, squareSize}, (row + col) % 2 ? Color{0.07f, 0.07f, 0.07f, 1} : Color::White(),
                   PrimitiveType::Box, false);

    // Barriers: a low wall on each side with red panels every 4 m, so the speed reads from the side.
    Transform* barriers = b.Group("Barriers");
    for (float side : {-1.0f, 1.0f}) {
        b.Mesh(barriers, "Barrier", {side * barrierX, 0.45f, mid}, {0.4f, 0.9f, span}, pal.barrier);
        for (float z = start; z < end; z += 4)
            b.Mesh(barriers, "Stripe", {side * (barrierX - 0.25f), 0.5f, z}, {0.05f, 0.5f, 2}, pal.barrierStripe,
                   PrimitiveType::Box, false);
    }

    // Gantries over the start and the finish, and a board on each side at every quarter.
    Transform* gantries = b.Group("Gantries");
    auto gantry = [&](const char* name, float z, const Color& banner) {
        Transform* g = b.Group(name, gantries);
        for (float side : {-1.0f, 1.0f})
            b.Mesh(g, "Post", {side * (halfRoad + 1.3f), 3, z}, {0.5f, 6, 0.5f}, pal.gantry);
        b.Mesh(g, "Banner", {0, 6, z}, {road + 3, 1.2f, 0.3f}, banner);
        return g;
    };
    // The start lights between the lanes, just past the line: low enough not to hide the road ahead.
    Transform* tree = b.Group("StartLights", gantries);
    b.Mesh(tree, "Pole", {0, 1.1f, 3}, {0.16f, 1.1f, 0.16f}, pal.gantry, PrimitiveType::Cylinder);
    b.Mesh(tree, "Housing", {0, 2.5f, 3}, {0.5f, 1.5f, 0.3f}, pal.gantry);
    const Color lampsOff{0.22f, 0.22f, 0.22f, 1};
    // The lamps run from top to bottom, and only the lowest is green. Their colours are fixed
    // here.
    for (int i = 0; i < 3; ++i)
        b.Mesh(tree, "Lamp", {0, 3.0f - 0.48f * static_cast<float>(i), 2.84f}, {0.3f, 0.3f, 0.06f},
               i == 2 ? Color{0.2f, 0.95f, 0.3f, 1} : lampsOff, PrimitiveType::Sphere, false);
    gantry("FinishGantry", length, pal.banner);
    // Stops at three quarters, since the finish has its gantry: 110, 220 and 330 m on a strip of
    // 440 m.
    for (int q = 1; q < 4; ++q)
        for (float side : {-1.0f, 1.0f}) {
            const float z = length * static_cast<float>(q) * 0.25f;
            b.Mesh(gantries, "QuarterPost", {side * (barrierX + 0.8f), 1.6f, z}, {0.2f, 1.6f, 0.2f}, pal.gantry,
                   PrimitiveType::Cylinder);
            b.Mesh(gantries, "QuarterBoard", {side * (barrierX + 0.8f), 3.2f, z}, {0.15f, 1.2f, 2.4f}, pal.marker);
        }

    // Grandstands with a crowd behind the start line, where the start screen's camera sees them
    // behind the cars.
    if (pal.grandstands) {
        Transform* stands = b.Group("Grandstands");
        const float zc = -31, len = 40;
        for (float side : {-1.0f, 1.0f}) {
            const float x0 = side * (barrierX + 4.5f);
            for (int tier = 0; tier < 3; ++tier) {
                const float x = x0 + side * static_cast<float>(tier) * 2.2f;
                const float h = 0.8f + static_cast<float>(tier) * 1.1f;
                b.Mesh(stands, "Tier", {x, h * 0.5f, zc}, {2.2f, h, len},
                       Shade(pal.verge, 0.9f - 0.08f * static_cast<float>(tier)));
                // Places run from z -50 to -12 every 1.5 m, which makes 26 per tier, about 18 of
                // them filled.
                for (float z = zc - len * 0.5f + 1; z <= zc + len * 0.5f - 1; z += 1.5f)
                    if (rng.Chance(0.7f))
                        b.Mesh(stands, "Fan", {x, h + 0.45f, z + rng.Range(-0.2f, 0.2f)}, {0.6f, 0.9f, 0.6f},
                               Color{rng.Range(0.2f, 1), rng.Range(0.2f, 1), rng.Range(0.2f, 1), 1});
            }
            b.Mesh(stands, "Roof", {x0 + side * 3.3f, 6.2f, zc}, {8, 0.3f, len + 2}, pal.gantry);
        }
    }

    // Street lamps along both barriers.
    if (pal.lampSpacing > 0) {
        Transform* lamps = b.Group("Lamps");
        const Color head = lights ? pal.lamp : Color{0.8f, 0.8f, 0.8f, 1};
        // The spacing is held to at least 10 m, so a setting of 3 still gives a pair of lamps
        // every 10 m.
        for (float z = start + 10; z < end; z += std::max(10.0f, pal.lampSpacing))
            for (float side : {-1.0f, 1.0f}) {
                const float x = side * (barrierX + 0.7f);
                b.Mesh(lamps, "Pole", {x, 3.5f, z}, {0.18f, 3.5f, 0.18f}, pal.gantry, PrimitiveType::Cylinder);
                b.Mesh(lamps, "Arm", {x - side * 0.8f, 7, z}, {1.6f, 0.15f, 0.15f}, pal.gantry);
                b.Mesh(lamps, "Head", {x - side * 1.5f, 6.9f, z}, {0.8f, 0.2f, 0.45f}, head, PrimitiveType::Box, !lights);
                // At night the asphalt under each lamp glows a little.
                if (lights)
                    b.Mesh(lamps, "LightPool", {side * (halfRoad - 2.4f), 0.052f, z}, {4.4f, 0.01f, 11},
                           Color{pal.road.r + (pal.lamp.r - pal.road.r) * 0.12f, pal.road.g + (pal.lamp.g - pal.road.g) * 0.12f,
                                 pal.road.b + (pal.lamp.b - pal.road.b) * 0.12f, 1},
                           PrimitiveType::Sphere, false);
            }
    }

    // Scenery beside the road, in chunks of 200 m so far chunks can be left out whole.
    const float weights[] = {pal.buildingWeight, pal.treeWeight, pal.pineWeight, pal.cactusWeight, pal.rockWeight,
                             pal.containerWeight};
    float total = 0;
    for (float w : weights) total += std::max(0.0f, w);
    const float step = 26.0f / std::max(0.05f, sceneryDensity);
    const Color trunk{0.36f, 0.25f, 0.16f, 1};
    Transform* scenery = b.Group("Scenery");
    Transform* chunk = nullptr;
    int chunkIndex = -1;
    for (float z0 = start; total > 0 && z0 < end; z0 += step) {
        // The chunk follows the place's z0, not the shifted z, so a prop may stand a little
        // outside its chunk. Sparse scenery can skip numbers: a step of 520 m gives chunks 0, 2
        // and 5.
        const int c = static_cast<int>((z0 - start) / 200.0f);
        if (c != chunkIndex) {
            chunkIndex = c;
            chunk = b.Group("Chunk" + std::to_string(c), scenery);
        }
        for (float side : {-1.0f, 1.0f}) {
            float pick = rng.Range(0, total);
            int kind = 0;
            // Walks the weights, taking each from pick until the rest falls inside one. With
            // buildings at 1 and trees at 3, a pick of 2.5 passes buildings, leaves 1.5 and stops
            // at trees. Whatever is left after the first five goes to containers.
            for (; kind < 5 && pick >= std::max(0.0f, weights[kind]); ++kind) pick -= std::max(0.0f, weights[kind]);
            // Moves the prop by up to 0.3 of a step either way, so neighbours' centres stay at
            // least 0.4 of a step apart: 10.4 m at density 1.
            const float z = z0 + rng.Range(-0.3f, 0.3f) * step;
            const float near = barrierX + 3.5f;
            switch (kind) {
                case 0: {  // a building with a band of windows per floor on the face towards the road
                    const float w = rng.Range(6, 11), d = rng.Range(8, 14);
                    const float h = rng.Range(pal.buildingHeight.x, pal.buildingHeight.y);
                    // Adding half the width keeps the front wall at least 7 m beyond near, however
                    // wide the building is.
                    const float x = side * (near + 7 + rng.Range(0, 9) + w * 0.5f);
                    b.Mesh(chunk, "Building", {x, h * 0.5f, z}, {w, h, d}, Pick(pal.buildings, rng, pal.verge));
                    const float face = x - side * (w * 0.5f + 0.04f);
                    // A building 10 m high gets bands at 2.2, 5.4 and 8.6 m; the limit keeps the
                    // top one below the roof.
                    for (float y = 2.2f; y < h - 1.2f; y += 3.2f) {
                        // By day the draw is skipped, so the same seed gives different scenery
                        // with the lights on and off once a building has been placed.
                        const bool lit = lights && rng.Chance(0.65f);
                        b.Mesh(chunk, "Windows", {face, y, z}, {0.08f, 1.1f, d * 0.8f},
                               lit ? pal.lamp : Shade(pal.glass, lights ? 0.45f : 1.0f), PrimitiveType::Box, !lit);
                    }
                    break;
                }
                case 1: {  // a broadleaf tree
                    const float x = side * (near + rng.Range(0, 7));
                    const float s = rng.Range(2.4f, 3.6f);
                    b.Mesh(chunk, "Trunk", {x, 0.8f, z}, {0.35f, 0.8f, 0.35f}, trunk, PrimitiveType::Cylinder);
                    // The canopy's underside is at 1.4 m for every size, 0.2 m below the trunk's
                    // top, so no gap shows.
                    b.Mesh(chunk, "Canopy", {x, 1.4f + s * 0.45f, z}, {s, s * 0.9f, s}, Pick(pal.foliage, rng, pal.ground),
                           PrimitiveType::Sphere);
                    break;
                }
                case 2: {  // a tall, narrow conifer
                    const float x = side * (near + rng.Range(0, 14));
                    const float h = rng.Range(5, 8);
                    b.Mesh(chunk, "Trunk", {x, 0.6f, z}, {0.3f, 0.6f, 0.3f}, trunk, PrimitiveType::Cylinder);
                    b.Mesh(chunk, "Crown", {x, 0.9f + h * 0.5f, z}, {h * 0.3f, h, h * 0.3f},
                           Shade(Pick(pal.foliage, rng, pal.ground), 0.8f), PrimitiveType::Sphere);
                    break;
                }
                case 3: {  // a cactus with one or two arms
                    const float x = side * (near + rng.Range(0, 16));
                    const float h = rng.Range(2.2f, 4.2f);
                    // Picked once, so the arms match the trunk.
                    const Color green = Pick(pal.foliage, rng, pal.ground);
                    b.Mesh(chunk, "Cactus", {x, h * 0.5f, z}, {0.55f, h * 0.5f, 0.55f}, green, PrimitiveType::Cylinder);
                    const int arms = 1 + static_cast<int>(rng.Index(2));
                    for (int a = 0; a < arms; ++a) {
                        const float dir = a == 0 ? 1.0f : -1.0f, y = h * rng.Range(0.4f, 0.6f);
                        b.Mesh(chunk, "Arm", {x, y, z + dir * 0.55f}, {0.3f, 0.3f, 0.8f}, green);
                        b.Mesh(chunk, "Arm", {x, y + 0.5f, z + dir * 0.9f}, {0.32f, 0.55f, 0.32f}, green,
                               PrimitiveType::Cylinder);
                    }
                    break;
                }
                case 4: {  // a rock or a low mesa
                    const float x = side * (near + rng.Range(0, 24));
                    const float s = rng.Range(1.5f, 5.5f);
                    b.Mesh(chunk, "Rock", {x, s * 0.3f, z}, {s * rng.Range(1, 1.8f), s * 0.6f, s}, Pick(pal.rocks, rng, pal.verge),
                           PrimitiveType::Box, true, rng.Range(0, 90));
                    break;
                }
                default: {  // a stack of shipping containers along the road
                    const float x = side * (near + 5 + rng.Range(0, 10));
                    const int stack = 1 + static_cast<int>(rng.Index(3));
                    // Boxes are 2.6 m high and 2.65 m apart, with each one shifted sideways on its
                    // own so the stack looks uneven.
                    for (int k = 0; k < stack; ++k)
                        b.Mesh(chunk, "Container", {x + rng.Range(-0.3f, 0.3f), 1.3f + 2.65f * static_cast<float>(k), z},
                               {2.4f, 2.6f, 6.1f}, Pick(pal.buildings, rng, pal.verge));
                    break;
                }
            }
        }
    }

    // Far behind: hills, mesas or a skyline, half lost in the haze. Each piece's near side keeps
    // 105 m from the road, clear of the garage beside the start (its room reaches 95 m out).
    if (pal.backdrop != TrackBackdrop::None) {
        Transform* backdrop = b.Group("Backdrop");
        constexpr float kClear = 105;
        for (float z = start - 40; z < end + 200; z += rng.Range(70, 110))
            for (float side : {-1.0f, 1.0f}) {
                const float far = rng.Range(0, 70);
                switch (pal.backdrop) {
                    case TrackBackdrop::Hills: {
                        const float w = rng.Range(70, 120);
                        // Centred at ground level, so only the upper half shows: a height of 40
                        // gives a hill of about 20 m. Half the width is added to keep the near
                        // edge at kClear or farther.
                        b.Mesh(backdrop, "Hill", {side * (kClear + far + w * 0.5f), 0, z},
                               {w, rng.Range(22, 45), w * rng.Range(0.8f, 1.3f)},
                               Shade(pal.backdropColor, rng.Range(0.9f, 1.08f)), PrimitiveType::Sphere);
                        break;
                    }
                    case TrackBackdrop::Mesas: {
                        // Turned by up to 10 degrees: a corner reaches out to 0.6 of the longer side.
                        const float h = rng.Range(18, 40), w = rng.Range(30, 60), d = rng.Range(30, 70);
                        b.Mesh(backdrop, "Mesa", {side * (kClear + far + 0.6f * std::max(w, d)), h * 0.5f, z}, {w, h, d},
                               Shade(pal.backdropColor, rng.Range(0.9f, 1.08f)), PrimitiveType::Box, true, rng.Range(-10, 10));
                        break;
                    }
                    default: {
                        const float h = rng.Range(35, 90), w = rng.Range(14, 26), d = rng.Range(14, 26);
                        b.Mesh(backdrop, "Tower", {side * (kClear + far * 0.8f + w * 0.5f), h * 0.5f, z}, {w, h, d},
                               Shade(pal.backdropColor, rng.Range(0.9f, 1.1f)));
                        break;
                    }
                }
            }
    }
}

}  // namespace Kavo::Source::Cars
