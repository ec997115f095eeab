#pragma once
// 3D rendering: mesh renderers with primitive meshes and a colour, one directional light, distance fog,
// drawn from Camera::Main() by the RenderSystem; visibility callbacks for the objects it draws.
//
// The RenderSystem works without a graphics context too: it still tracks which renderers are in view
// (OnBecameVisible / OnBecameInvisible) every frame, so a headless run behaves as a windowed one. Only
// renderers whose object has a component listening for those callbacks are tracked.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"  // Required for: Component, EngineSystem
#include "platform/render/Camera.h"  // Required for: the camera drawn from

namespace Platform {

// Primitive meshes, in their usual unit sizes: Box 1 x 1 x 1; Sphere diameter 1; Cylinder diameter 1,
// height 2 along Y; Plane 10 x 10 in XZ facing +Y; Quad 1 x 1 in XY facing -Z (towards a camera
// looking along +Z). All centred on the object's origin.
enum class PrimitiveType { Box, Sphere, Cylinder, Plane, Quad };

// Axis-aligned box.
struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Size() const { return max - min; }
};

// Local bounds of a primitive mesh.
Bounds PrimitiveBounds(PrimitiveType type);

class TypeRegistry;
class Material;
// Registers MeshRenderer, Light, ParticleSystem and their enums and records with the type registry.
void RegisterRenderTypes(TypeRegistry& registry);

class MeshRenderer : public Component {
public:
    static constexpr std::uint32_t kEngineLists = EngineListBit(EngineList::Renderers);

    PrimitiveType mesh = PrimitiveType::Box;
    Color color{1, 1, 1, 1};  // the material colour; alpha below 1 draws blended after opaque meshes
    bool receiveLighting = true;  // false: flat colour (sky, markers)
    // The setter colour tweens use (Platform::DOColor / DOFade take any MeshRenderer).
    void SetColor(const Color& c) { color = c; }

    // Takes the material's look (colour and lighting); the renderer keeps no link to it.
    void SetMaterial(const Material& material);

    // World-space bounds from the object's transform; kept until the transform or the mesh changes.
    const Bounds& WorldBounds() const;
    // True between OnBecameVisible and OnBecameInvisible (tracked only while the object listens).
    bool IsVisible() const { return visible_; }

private:
    friend class RenderSystem;
    bool visible_ = false;
    std::uint64_t seenPass_ = 0;    // visibility pass that last looked at this renderer
    std::uint64_t inViewPass_ = 0;  // culling pass that last found it in the view
    mutable Bounds worldBounds_;
    mutable unsigned boundsVersion_ = 0;
    mutable PrimitiveType boundsMesh_ = PrimitiveType::Box;
    mutable bool boundsValid_ = false;
};

// A directional light: light travels along the object's forward (+Z). The first active one is used;
// without any, a default sun from above and in front.
class Light : public Component {
public:
    static constexpr std::uint32_t kEngineLists = EngineListBit(EngineList::Lights);

    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;  // usual 0.5..1.5
};

struct RenderSettings {
    Color ambientColor{0.35f, 0.38f, 0.45f, 1};  // added to every lit surface
    // The sky of cameras that clear with CameraClearFlags::Sky: overhead colour, horizon colour, and
    // how strongly the sun (the light's source) glows around its place in the sky (0 none, 1 strong).
    Color skyColor{0.36f, 0.58f, 0.88f, 1};
    Color horizonColor{0.62f, 0.72f, 0.84f, 1};
    float sunGlow = 0.3f;
    bool fog = true;
    Color fogColor{0.62f, 0.72f, 0.84f, 1};
    float fogStartDistance = 60.0f;  // world units from the camera where fog begins
    float fogEndDistance = 300.0f;   // where surfaces take the fog colour entirely
    // Sun used when no Light is active: direction the light travels.
    Vector3 defaultLightDirection{0.3f, -0.8f, 0.5f};
};

// The sky, the ambient light and the fog of a scene. The most recently enabled one is in force; when
// none is, the render system's own settings stand. The fog takes the horizon's colour so that far
// surfaces melt into the sky.
class Environment : public Component {
public:
    Color skyColor{0.36f, 0.58f, 0.88f, 1};
    Color horizonColor{0.62f, 0.72f, 0.84f, 1};
    Color ambientColor{0.35f, 0.38f, 0.45f, 1};
    float sunGlow = 0.3f;            // 0..1
    bool fog = true;
    float fogStartDistance = 60.0f;  // world units from the camera
    float fogEndDistance = 300.0f;

    void OnEnable() override;
    void OnDisable() override;
};

// Draws the scene. Add once: engine.AddSystem<RenderSystem>(). The host attaches a GL context and a
// target size; tests and tools may call DrawFrame directly with a context of their own.
class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    RenderSettings settings;

    // Phase 9: visibility callbacks, then drawing when a context is attached and this frame is presented.
    void OnRender() override;
    void OnSceneUnloading(Scene& scene) override;

    // The host made a GL 3.3 core context current: create GL resources. False (with `error`) when the
    // context is unusable. Call DetachContext with the context still current before destroying it.
    bool AttachContext(std::string& error);
    void DetachContext();
    bool HasContext() const;
    // Size in pixels of the framebuffer drawn into.
    void SetTargetSize(int width, int height);
    // Whether OnRender of the coming frame draws (the host skips drawing for frames it does not present).
    void SetDrawThisFrame(bool draw) { drawThisFrame_ = draw; }
    // Draws the scene, the UI and the developer overlay now into the current framebuffer.
    void DrawFrame();
    // Reads the current framebuffer as RGBA rows, top row first.
    std::vector<std::uint8_t> ReadPixels() const;
    // Pointer for the developer overlay's windows: pixels from the top-left, buttons bit 0 left, 1 right,
    // 2 middle, wheel in notches. No effect without a context.
    void SetOverlayPointer(Vector2 topLeftPixels, int buttons, float wheel);
    // True while the overlay shows and the pointer is over one of its windows: the game should not get it.
    bool OverlayCapturesPointer() const;
    // Updates the visibility of every renderer on a listening object against Camera::Main() and
    // raises the callbacks. Reuses this frame's culling for drawing when there was one.
    void UpdateVisibility();
    // Environments put their values into `settings` while they are in force; the settings as they
    // were before the first one come back when the last one goes.
    void PushEnvironment(Environment* environment);
    void RemoveEnvironment(Environment* environment);

    // Numbers of the last drawn frame.
    struct Stats {
        int meshesDrawn = 0;
        int meshesCulled = 0;  // outside the view, or wholly inside the fog
        int particlesDrawn = 0;
        int drawCalls = 0;
        long triangles = 0;
    };
    const Stats& LastStats() const { return stats_; }

    // GL resources; defined where the GL code lives.
    struct Gpu;

private:
    // One culling pass from `cam` for drawing: fills the per-mesh and blended lists, stamps what is in view.
    void Cull(Camera* cam, float aspect);
    void ApplyEnvironment();

    std::unique_ptr<Gpu> gpu_;
    std::vector<Ref<MeshRenderer>> visible_;
    std::vector<Ref<Environment>> environments_;  // enabled ones, oldest first
    RenderSettings baseSettings_;                  // `settings` before any environment
    int width_ = 540, height_ = 960;
    bool drawThisFrame_ = true;
    Stats stats_;

    // Scratch lists kept between frames, so a steady frame allocates nothing.
    std::uint64_t passes_ = 0;       // culling and visibility passes so far
    std::uint64_t culledPass_ = 0;   // the pass of the last Cull
    long culledFrame_ = -1;          // its frame, camera and aspect, for the visibility pass to reuse
    const Camera* culledCamera_ = nullptr;
    float culledAspect_ = 0;
    int culledCount_ = 0;
    struct OpaqueEntry {
        float distance;      // from the camera to the bounds
        std::uint32_t order; // place in hierarchy order, for ties
        MeshRenderer* renderer;
    };
    std::vector<OpaqueEntry> opaque_[5];                     // per mesh
    std::vector<std::pair<float, MeshRenderer*>> blended_;  // distance to the camera
    std::vector<MeshRenderer*> nowVisible_;
    std::vector<Ref<MeshRenderer>> wasVisible_;
};

}  // namespace Platform
