// The renderer: primitive meshes with a colour and one directional light plus fog, particles as
// camera-facing quads, then the UI and the developer overlay through Dear ImGui. OpenGL 3.3 core.
#include "platform/render/Render.h"

#include <epoxy/gl.h>  // Required for: OpenGL entry points
#include <imgui.h>     // Required for: the UI and overlay frame

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/Particles.h"
#include "platform/render/ScreenOverlays.h"
#include "platform/ui/UI.h"

namespace Platform {

// ---- Bounds and visibility (no GL) ----

Bounds PrimitiveBounds(PrimitiveType type) {
    // These extents must agree with the vertices BuildPrimitive makes, since culling trusts them:
    // a cylinder is 2 high and 1 across, a plane 10 by 10. Plane and Quad have no thickness on one
    // axis.
    switch (type) {
        case PrimitiveType::Box:
        case PrimitiveType::Sphere: return {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
        case PrimitiveType::Cylinder: return {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}};
        case PrimitiveType::Plane: return {{-5, 0, -5}, {5, 0, 5}};
        case PrimitiveType::Quad: return {{-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
    }
    return {};
}

namespace {

// The bits of i pick the end on each axis: bit 0 for x, bit 1 for y, bit 2 for z. So i = 5 (binary
// 101) gives max x, min y, max z.
std::array<Vector3, 8> Corners(const Bounds& b) {
    std::array<Vector3, 8> c;
    for (int i = 0; i < 8; ++i)
        c[static_cast<std::size_t>(i)] = {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    return c;
}

// The six clip planes of a view-projection matrix as (n, d): inside where dot(n, p) + d >= 0.
struct Frustum {
    // The planes are not normalised, so dot(n, p) + d tells the side by its sign but is not a
    // distance in world units.
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& vp) {
        // The matrix is indexed by column first, so a row is gathered across the four columns.
        // Clip space keeps -w <= x <= w, which is row3 + row0 >= 0 and row3 - row0 >= 0 applied to
        // the point; y and z follow in the same way.
        const Vector4 row3{vp[0][3], vp[1][3], vp[2][3], vp[3][3]};
        for (int axis = 0; axis < 3; ++axis) {
            const Vector4 row{vp[0][axis], vp[1][axis], vp[2][axis], vp[3][axis]};
            planes[axis * 2] = row3 + row;
            planes[axis * 2 + 1] = row3 - row;
        }
    }
    // False only when the whole box lies outside one and the same plane.
    bool Overlaps(const Bounds& b) const {
        // Testing one corner per plane is enough: if even the furthest one is behind the plane, so
        // are the other seven. A box near a frustum edge can pass without being visible, which
        // costs a draw but loses nothing.
        for (const Vector4& p : planes) {
            // The corner furthest along the plane's normal.
            const Vector3 far{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z};
            if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
        }
        return true;
    }
};

// Distance from a point to the nearest point of a box (0 inside it).
float DistanceToBounds(const Vector3& p, const Bounds& b) { return Vec::Distance(p, glm::clamp(p, b.min, b.max)); }

// The camera must not be null, while the renderer may be. Masking the layer with 31 keeps the
// shift within the width of an int: layer 33 tests bit 1.
bool Drawable(const MeshRenderer* r, const Camera* cam) {
    return r && r->IsActiveAndEnabled() && (cam->cullingMask & (1 << (r->GetSceneObject()->layer & 31))) != 0;
}

// Calls fn on the components of an object that are active and have the visibility callback bit
// set.
template <class F>
void RaiseOnObject(SceneObject* o, const char* name, F&& fn) {
    // The receivers are collected before the first call, because a callback may add, remove or
    // disable components while the object's list would still be walked. Each one is looked up and
    // tested again just before its turn.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : o->Components())
        if (c->IsActiveAndEnabled() && (c->CallbackMask() & kCallbackVisibility)) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled())
            Engine::Current()->SafeCall(c, name, [&] { fn(*c); });
}

}  // namespace

// The box is cached and worked out again only when the transform's version or the mesh has
// changed. It encloses the eight transformed corners, so it is looser than the mesh: a unit box
// turned 45 degrees about y spans about -0.71 to 0.71 in x and z.
const Bounds& MeshRenderer::WorldBounds() const {
    const Transform& t = GetSceneObject()->GetTransform();
    const unsigned version = t.Version();
    if (!boundsValid_ || boundsVersion_ != version || boundsMesh_ != mesh) {
        const Matrix4x4& m = t.LocalToWorldMatrix();
        // Starts inside out, so the first corner replaces both ends.
        Bounds out{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
        for (const Vector3& c : Corners(PrimitiveBounds(mesh))) {
            Vector3 w = Vector3(m * Vector4(c, 1.0f));
            out.min = glm::min(out.min, w);
            out.max = glm::max(out.max, w);
        }
        worldBounds_ = out;
        boundsVersion_ = version;
        boundsMesh_ = mesh;
        boundsValid_ = true;
    }
    return worldBounds_;
}

// Sorts the camera's renderers into opaque_, by mesh kind, and blended_, and notes the frame,
// camera and aspect it did so for. UpdateVisibility and DrawFrame compare those notes to decide
// whether the result can be used again. The camera must not be null.
void RenderSystem::Cull(Camera* cam, float aspect) {
    Engine& engine = *Engine::Current();
    culledPass_ = ++passes_;
    culledFrame_ = engine.GetTime().frameCount;
    culledCamera_ = cam;
    culledAspect_ = aspect;
    culledCount_ = 0;
    for (auto& list : opaque_) list.clear();
    blended_.clear();
    const Frustum frustum(cam->ViewProjectionMatrix(aspect));
    const Vector3 camPos = cam->GetSceneObject()->GetTransform().Position();
    // Past the fog's end a surface is the fog colour whatever it is. Where the camera clears to that
    // colour such a surface cannot be seen and is not drawn; against another sky its outline shows.
    const float fogEnd = std::max(settings.fogEndDistance, settings.fogStartDistance);
    // Half a step of an 8-bit channel, about 0.00196, so differences too small to matter on screen
    // count as equal.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 0.5f / 255.0f; };
    const Color& sky = cam->backgroundColor;
    const bool fogHides = settings.fog && cam->clearFlags == CameraClearFlags::SolidColor &&
                          near(sky.r, settings.fogColor.r) && near(sky.g, settings.fogColor.g) &&
                          near(sky.b, settings.fogColor.b);
    // A renderer's index in this list goes into its opaque entry as the tie-breaker, which keeps
    // equal distances in a steady order from frame to frame.
    const std::vector<Component*>& renderers = engine.Kept(EngineList::Renderers);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        auto* r = static_cast<MeshRenderer*>(renderers[i]);
        if (!Drawable(r, cam)) continue;
        const Bounds& b = r->WorldBounds();
        if (!frustum.Overlaps(b)) {
            ++culledCount_;
            continue;
        }
        // Stamped before the fog test on purpose: a renderer hidden by fog is not drawn, yet still
        // counts as in view for the visibility callbacks.
        r->inViewPass_ = culledPass_;
        if (fogHides && DistanceToBounds(camPos, b) > fogEnd) {
            ++culledCount_;
            continue;
        }
        // Blended meshes are measured to the centre, for ordering them back to front; opaque ones
        // to the nearest point of their box, which is 0 when the camera is inside it.
        if (r->color.a < 1.0f) blended_.push_back({Vec::Distance(camPos, b.Center()), r});
        else opaque_[static_cast<std::size_t>(r->mesh)].push_back({DistanceToBounds(camPos, b), static_cast<std::uint32_t>(i), r});
    }
}

// Raises OnBecameVisible and OnBecameInvisible on objects with a listener. It gathers the
// renderers in view now, then compares them with each renderer's visible_ flag from the last run.
// Invisible calls go out before visible ones.
void RenderSystem::UpdateVisibility() {
    Engine& engine = *Engine::Current();
    const std::vector<Component*>& listeners = engine.Kept(EngineList::VisibilityListeners);
    // With no listeners there is still work while visible_ holds entries, since their flags have
    // to be cleared once.
    if (listeners.empty() && visible_.empty()) return;
    Camera* cam = Camera::Main();
    // This frame's culling for drawing answers for the same camera; otherwise test the listeners' own.
    const bool reuse = cam && culledFrame_ == engine.GetTime().frameCount && culledCamera_ == cam &&
                       culledAspect_ == Camera::ScreenAspect();
    // A new number is taken even when the culling is reused: seenPass_ must mark this run, while
    // inViewPass_ may carry the number of the earlier cull. inView holds whichever number means
    // "in view" here.
    const std::uint64_t pass = ++passes_;
    const std::uint64_t inView = reuse ? culledPass_ : pass;
    std::optional<Frustum> frustum;
    if (cam && !reuse) frustum.emplace(cam->ViewProjectionMatrix(Camera::ScreenAspect()));
    nowVisible_.clear();
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        const Component* listener = listeners[i];
        if (!listener) continue;
        // A listener stands for its whole object, so the renderers beside it are tested, not the
        // listener itself.
        for (const auto& c : listener->GetSceneObject()->Components()) {
            if (!c->InEngineList(EngineList::Renderers)) continue;
            auto* r = static_cast<MeshRenderer*>(c.get());
            if (r->seenPass_ == pass) continue;  // two listeners on one object
            r->seenPass_ = pass;
            // Without a camera nothing is in view, so what was visible turns invisible below.
            if (!cam || !Drawable(r, cam)) continue;
            // With reuse set, Cull has already stamped this renderer and the frustum is left
            // empty; short-circuiting keeps it from being read.
            if (!reuse && frustum->Overlaps(r->WorldBounds())) r->inViewPass_ = pass;
            if (r->inViewPass_ == inView) nowVisible_.push_back(r);
        }
    }
    // Linear: each renderer knows whether it was visible, and this pass stamped what is in view now.
    wasVisible_.swap(visible_);
    // visible_ is refilled with references before the first callback runs, so the loops below can
    // notice a renderer that a callback destroyed instead of following a raw pointer.
    visible_.clear();
    for (MeshRenderer* r : nowVisible_) visible_.emplace_back(r);
    // A renderer also counts as gone when this run did not visit it, as happens when its object no
    // longer has a listener.
    for (auto& ref : wasVisible_)
        if (MeshRenderer* r = ref.Get(); r && r->visible_ && !(r->seenPass_ == pass && r->inViewPass_ == inView)) {
            // The flag changes before the callbacks, so code they run already finds the new state.
            r->visible_ = false;
            RaiseOnObject(r->GetSceneObject(), "OnBecameInvisible", [](Component& c) { c.OnBecameInvisible(); });
        }
    for (auto& ref : visible_)
        if (MeshRenderer* r = ref.Get(); r && !r->visible_) {
            r->visible_ = true;
            RaiseOnObject(r->GetSceneObject(), "OnBecameVisible", [](Component& c) { c.OnBecameVisible(); });
        }
    wasVisible_.clear();
}

// The draw lists hold raw renderer pointers, so they are emptied before the scene's objects go.
// The impossible frame number makes the next comparison fail, which forces a fresh Cull.
void RenderSystem::OnSceneUnloading(Scene&) {
    visible_.clear();
    wasVisible_.clear();
    nowVisible_.clear();
    for (auto& list : opaque_) list.clear();
    blended_.clear();
    culledFrame_ = -1;
    culledCamera_ = nullptr;
}

// ---- Environments ----

void Environment::OnEnable() {
    // Without a render system in the engine, enabling an environment has no effect.
    if (auto* render = Engine::Current()->GetSystem<RenderSystem>()) render->PushEnvironment(this);
}

void Environment::OnDisable() {
    if (auto* render = Engine::Current()->GetSystem<RenderSystem>()) render->RemoveEnvironment(this);
}

// Puts an environment on top of the stack. One that is already there moves to the top instead of
// being listed twice.
void RenderSystem::PushEnvironment(Environment* environment) {
    // Has to come before RemoveEnvironment, which copies baseSettings_ over settings when the
    // stack is empty. Saving only for an empty stack keeps an environment's own values from being
    // taken as the base.
    if (environments_.empty()) baseSettings_ = settings;
    RemoveEnvironment(environment);
    environments_.emplace_back(environment);
    ApplyEnvironment();
}

void RenderSystem::RemoveEnvironment(Environment* environment) {
    // Entries whose environment no longer exists are dropped along with the one asked for.
    std::erase_if(environments_, [environment](const Ref<Environment>& e) { return !e.Get() || e.Get() == environment; });
    ApplyEnvironment();
}

// The newest environment that still exists wins; with none left, the saved base comes back whole.
// Changes made straight to the fields below last only until the next push or removal.
void RenderSystem::ApplyEnvironment() {
    const Environment* e = nullptr;
    for (auto it = environments_.rbegin(); it != environments_.rend() && !e; ++it) e = it->Get();
    if (!e) {
        settings = baseSettings_;
        return;
    }
    settings.skyColor = e->skyColor;
    settings.horizonColor = e->horizonColor;
    settings.ambientColor = e->ambientColor;
    settings.sunGlow = e->sunGlow;
    settings.fog = e->fog;
    // Fog takes the horizon's colour, so distant surfaces fade into the sky behind them.
    settings.fogColor = e->horizonColor;
    settings.fogStartDistance = e->fogStartDistance;
    settings.fogEndDistance = e->fogEndDistance;
}

// ---- GL resources ----

namespace {

// Meshes are drawn instanced: the model matrix, colour and lighting switch come per instance.
constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iLit;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out float vLit;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = model * vec4(aPos, 1.0);
    vWorld = w.xyz;
    // Normals by the cofactor matrix: the inverse transpose times the determinant, with no inverse;
    // the determinant's sign keeps mirrored objects' normals as the inverse would turn them.
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cofactor * aNormal * sign(dot(m[0], cofactor[0]));
    vColor = iColor;
    vLit = iLit;
    gl_Position = uViewProj * w;
})";

// vLit is 1 or 0 and picks the lit or the plain colour; fog then applies to both. With fog from 50
// to 150, a surface at distance 100 gets f = 0.5, an even mix. The floor of 0.001 avoids dividing
// by zero when start and end are equal.
constexpr const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in float vLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 c = mix(vColor.rgb, vColor.rgb * (uAmbient + uLightColor * diffuse), vLit);
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, vColor.a);
})";

// A full-screen triangle at the far plane; each pixel's view ray picks its colour from the horizon up.
constexpr const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
})";

// Each pixel is taken back from the far plane to world space, and the direction from the camera to
// it gives the colour. Looking level gives the horizon colour, and from dir.y = 0.45 upwards it is
// the full sky colour. The sun is a wide faint lobe (power 6) plus a tight bright one (power 300),
// both scaled by uSunGlow.
constexpr const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
uniform float uSunGlow;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float up = dir.y;
    vec3 c = mix(uHorizon, uSky, smoothstep(0.0, 0.45, up));
    c = mix(c, uHorizon * 0.92, smoothstep(0.0, -0.25, up));
    float s = max(dot(dir, uSunDir), 0.0);
    c += uSunColor * uSunGlow * (0.35 * pow(s, 6.0) + 0.9 * pow(s, 300.0));
    fragColor = vec4(c, 1.0);
})";

// The quads arrive in world space and already facing the camera, so only the view-projection is
// left to apply.
constexpr const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

// r is 0 in the middle of the quad and 1 at the middle of an edge. With uSoft at 1 the alpha is
// full up to r = 0.35 and fades to 0 at r = 1, which hides the corners; with uSoft at 0 the whole
// square shows.
constexpr const char* kParticleFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform float uSoft;
out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = mix(1.0, 1.0 - smoothstep(0.35, 1.0, r), uSoft);
    fragColor = vec4(vColor.rgb, vColor.a * a);
})";

// Positions come in pixels; the projection that DrawImGui sets turns them into clip space.
constexpr const char* kImGuiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
})";

constexpr const char* kImGuiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); })";

// Returns 0 on failure, with the driver's log in error, cut to what fits the buffer. On success
// the caller owns the shader.
GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns 0 if either shader or the link fails, and leaves no GL object behind in that case.
GLuint Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; GL frees it together with the program. This way
    // the program is the one handle left to look after.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Six tightly packed floats, 24 bytes; attributes 0 and 1 in AttachContext rely on this order.
struct MeshVertex {
    float px, py, pz, nx, ny, nz;
};

struct MeshBuilder {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> i;
    // Returns the new vertex's index. Vertices are not merged, so the same point may be added
    // again with another normal.
    std::uint32_t Add(Vector3 p, Vector3 n) {
        v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    // The corners go around the edge in order; the triangles are a-b-c and a-c-d, sharing the
    // diagonal. Four vertices with one normal give a flat face.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        std::uint32_t ia = Add(a, n), ib = Add(b, n), ic = Add(c, n), id = Add(d, n);
        i.insert(i.end(), {ia, ib, ic, ia, ic, id});
    }
};

// Builds the vertices and indices of one primitive around the origin. Sizes must stay in step with
// PrimitiveBounds, or meshes would be culled while still in view. Triangle winding does not affect
// what shows, because DrawFrame turns face culling off.
MeshBuilder BuildPrimitive(PrimitiveType type) {
    MeshBuilder m;
    constexpr float kPi = Mathf::PI;
    switch (type) {
        case PrimitiveType::Box: {
            const float h = 0.5f;
            m.Quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
            m.Quad({h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
            m.Quad({h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
            m.Quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
            m.Quad({-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
            m.Quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
            break;
        }
        case PrimitiveType::Plane: m.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0}); break;
        case PrimitiveType::Quad:
            // The normal points to -Z, and both sides show the lighting of that normal.
            m.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
            break;
        case PrimitiveType::Sphere: {
            // 16 segments keep the outline within a pixel of a circle up to 60 pixels across.
            const int rings = 10, segs = 16;
            // Both loops include their last value: 11 rings of 17 points, 187 vertices. The first
            // and last point of a ring coincide, which lets the index pattern below run to the end
            // without wrapping.
            for (int r = 0; r <= rings; ++r) {
                float phi = kPi * static_cast<float>(r) / rings;
                for (int s = 0; s <= segs; ++s) {
                    float th = 2 * kPi * static_cast<float>(s) / segs;
                    // A point on the unit sphere is its own normal, so it is halved only for the
                    // position.
                    Vector3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
                    m.Add(n * 0.5f, n);
                }
            }
            for (int r = 0; r < rings; ++r)
                for (int s = 0; s < segs; ++s) {
                    // A ring takes segs + 1 = 17 vertices, so b lies right below a in the next
                    // ring: r = 1, s = 2 gives a = 19 and b = 36.
                    auto a = static_cast<std::uint32_t>(r * (segs + 1) + s), b = a + segs + 1;
                    m.i.insert(m.i.end(), {a, b, a + 1, a + 1, b, b + 1});
                }
            break;
        }
        case PrimitiveType::Cylinder: {
            const int segs = 24;
            // Each of the 24 segments adds 10 vertices and 4 triangles: two for the side and one
            // for each cap. Nothing is shared between side and caps, since the rim needs an
            // outward normal for one and a vertical normal for the other.
            for (int s = 0; s < segs; ++s) {
                float t0 = 2 * kPi * static_cast<float>(s) / segs, t1 = 2 * kPi * static_cast<float>(s + 1) / segs;
                Vector3 n0{std::cos(t0), 0, std::sin(t0)}, n1{std::cos(t1), 0, std::sin(t1)};
                Vector3 p0 = n0 * 0.5f, p1 = n1 * 0.5f;
                std::uint32_t a = m.Add(p0 + Vector3{0, -1, 0}, n0), b = m.Add(p1 + Vector3{0, -1, 0}, n1);
                std::uint32_t c = m.Add(p1 + Vector3{0, 1, 0}, n1), d = m.Add(p0 + Vector3{0, 1, 0}, n0);
                m.i.insert(m.i.end(), {a, b, c, a, c, d});
                for (float y : {-1.0f, 1.0f}) {
                    // Serves as the cap's normal and also as the offset to its height, which works
                    // because the half height is exactly 1.
                    Vector3 n{0, y, 0};
                    std::uint32_t o = m.Add({0, y, 0}, n), e = m.Add(p0 + n, n), f = m.Add(p1 + n, n);
                    m.i.insert(m.i.end(), {o, e, f});
                }
            }
            break;
        }
    }
    return m;
}

// count is the number of indices, not triangles; the statistics divide it by 3.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// Per-instance data of the mesh shader: the model matrix by columns, the colour, lit or flat.
struct MeshInstance {
    // Floats only, 21 of them, so an instance takes 84 bytes without padding. PointInstances
    // derives its offsets from these fields, and lit is a float because the shader reads it as
    // one.
    float model[16];
    float color[4];
    float lit;
};

// Nine floats, 36 bytes: position at byte 0, texture coordinates at 12, colour at 20. The particle
// attributes in AttachContext spell out these offsets, so the two must change together.
struct ParticleVertex {
    float x, y, z, u, v, r, g, b, a;
};

struct ImGuiFontPaths {
    static constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

}  // namespace

// Owns the renderer's GL objects and its ImGui context. Names start at 0, which GL's delete calls
// ignore, so a half-built Gpu can be destroyed when AttachContext fails.
struct RenderSystem::Gpu {
    GLuint meshProgram = 0, particleProgram = 0, imguiProgram = 0, skyProgram = 0, skyVao = 0;
    // GL silently ignores a write to location -1, so a uniform that is not found does no harm.
    GLint skyInvViewProj = -1, skyCameraPos = -1, skySky = -1, skyHorizon = -1, skySunDir = -1, skySunColor = -1,
          skySunGlow = -1;
    struct {
        GLint viewProj, lightDir, lightColor, ambient, cameraPos, fogColor, fog;
    } mu{};
    GLuint instanceVbo = 0;
    std::size_t instanceCapacity = 0;  // instances the buffer holds
    std::vector<MeshInstance> instances;
    GLint particleViewProj = -1, particleSoft = -1, imguiProj = -1, imguiTexture = -1;
    // Indexed by the value of PrimitiveType, like the opaque_ lists.
    std::array<GpuMesh, 5> meshes{};
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    // Quads the shared index buffer covers, not vertices; it grows but does not shrink.
    std::size_t particleCapacity = 0;
    GLuint imguiVao = 0, imguiVbo = 0, imguiIbo = 0, fontTexture = 0;
    ImGuiContext* imgui = nullptr;
    // Kept between frames, like instances, so that filling it again reuses its memory.
    std::vector<ParticleVertex> particleVerts;

    // Makes GL calls, so the context these objects belong to must still be current when the
    // renderer is detached or destroyed.
    ~Gpu() {
        for (auto& m : meshes) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteVertexArrays(1, &m.vao);
        }
        glDeleteBuffers(1, &instanceVbo);
        glDeleteBuffers(1, &particleVbo);
        glDeleteBuffers(1, &particleIbo);
        glDeleteVertexArrays(1, &particleVao);
        glDeleteBuffers(1, &imguiVbo);
        glDeleteBuffers(1, &imguiIbo);
        glDeleteVertexArrays(1, &imguiVao);
        glDeleteTextures(1, &fontTexture);
        glDeleteProgram(meshProgram);
        glDeleteProgram(particleProgram);
        glDeleteProgram(imguiProgram);
        glDeleteProgram(skyProgram);
        glDeleteVertexArrays(1, &skyVao);
        if (imgui) ImGui::DestroyContext(imgui);
    }
};

RenderSystem::RenderSystem() = default;
// Defaulted below Gpu's definition, because code that deletes a Gpu needs the complete type.
RenderSystem::~RenderSystem() = default;

bool RenderSystem::HasContext() const { return gpu_ != nullptr; }

// At least 1 in each direction, so the aspect ratio does not divide by zero for an empty window.
void RenderSystem::SetTargetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// Builds the GL side for the context current at the call, which has to stay the current one for
// later drawing. The work goes into a local Gpu that becomes gpu_ only at the end, so after a
// failure HasContext is false and error holds the reason.
bool RenderSystem::AttachContext(std::string& error) {
    DetachContext();
    // The version comes as ten times the major number plus the minor, so 3.3 reads as 33.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is required, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    auto gpu = std::make_unique<Gpu>();
    gpu->meshProgram = Link(kMeshVs, kMeshFs, error);
    // Each program is linked only if the one before it succeeded. The first failure's message
    // therefore stays in error, and testing the last program covers all four.
    gpu->particleProgram = gpu->meshProgram ? Link(kParticleVs, kParticleFs, error) : 0;
    gpu->imguiProgram = gpu->particleProgram ? Link(kImGuiVs, kImGuiFs, error) : 0;
    gpu->skyProgram = gpu->imguiProgram ? Link(kSkyVs, kSkyFs, error) : 0;
    if (!gpu->skyProgram) return false;
    gpu->skyInvViewProj = glGetUniformLocation(gpu->skyProgram, "uInvViewProj");
    gpu->skyCameraPos = glGetUniformLocation(gpu->skyProgram, "uCameraPos");
    gpu->skySky = glGetUniformLocation(gpu->skyProgram, "uSky");
    gpu->skyHorizon = glGetUniformLocation(gpu->skyProgram, "uHorizon");
    gpu->skySunDir = glGetUniformLocation(gpu->skyProgram, "uSunDir");
    gpu->skySunColor = glGetUniformLocation(gpu->skyProgram, "uSunColor");
    gpu->skySunGlow = glGetUniformLocation(gpu->skyProgram, "uSunGlow");
    // The sky shader makes its corners from gl_VertexID and reads no attributes, but a core
    // profile still needs a vertex array bound to draw.
    glGenVertexArrays(1, &gpu->skyVao);
    GLuint p = gpu->meshProgram;
    // Filled by position, so the order must follow the fields of mu.
    gpu->mu = {glGetUniformLocation(p, "uViewProj"), glGetUniformLocation(p, "uLightDir"),
               glGetUniformLocation(p, "uLightColor"), glGetUniformLocation(p, "uAmbient"),
               glGetUniformLocation(p, "uCameraPos"), glGetUniformLocation(p, "uFogColor"),
               glGetUniformLocation(p, "uFog")};
    gpu->particleViewProj = glGetUniformLocation(gpu->particleProgram, "uViewProj");
    gpu->particleSoft = glGetUniformLocation(gpu->particleProgram, "uSoft");
    gpu->imguiProj = glGetUniformLocation(gpu->imguiProgram, "uProj");
    gpu->imguiTexture = glGetUniformLocation(gpu->imguiProgram, "uTexture");

    // Gets its storage in DrawFrame, where a capacity of 0 makes the first instance allocate it.
    glGenBuffers(1, &gpu->instanceVbo);
    for (int t = 0; t < 5; ++t) {
        MeshBuilder b = BuildPrimitive(static_cast<PrimitiveType>(t));
        GpuMesh& m = gpu->meshes[static_cast<std::size_t>(t)];
        glGenVertexArrays(1, &m.vao);
        // Bound before the buffers, because a vertex array records the index buffer bound while it
        // is current and the attribute pointers set then.
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.v.size() * sizeof(MeshVertex)), b.v.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.i.size() * sizeof(std::uint32_t)), b.i.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
        // Instance attributes: pointed at their range of the instance buffer before each draw.
        for (GLuint a = 2; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            // A divisor of 1 moves these attributes on once per instance instead of once per
            // vertex. A matrix takes four of them, 2 to 5; colour is 6 and lighting 7.
            glVertexAttribDivisor(a, 1);
        }
        m.count = static_cast<GLsizei>(b.i.size());
    }

    glGenVertexArrays(1, &gpu->particleVao);
    // The index buffer is recorded here but filled only in DrawFrame, when the first particles
    // appear.
    glBindVertexArray(gpu->particleVao);
    glGenBuffers(1, &gpu->particleVbo);
    glGenBuffers(1, &gpu->particleIbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->particleVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->particleIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(5 * sizeof(float)));

    glGenVertexArrays(1, &gpu->imguiVao);
    glBindVertexArray(gpu->imguiVao);
    glGenBuffers(1, &gpu->imguiVbo);
    glGenBuffers(1, &gpu->imguiIbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->imguiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->imguiIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // Four colour bytes, normalised: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    // Unbinds the vertex array, so that a later index buffer binding cannot change the one ImGui's
    // array has recorded.
    glBindVertexArray(0);

    // Dear ImGui: font 0 and 1 are the UI's regular and bold faces at a size large text stays sharp at;
    // font 2, the default, is the overlay's small face.
    IMGUI_CHECKVERSION();
    // The caller may have an ImGui context of its own; it is put back once this one is set up.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    gpu->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(gpu->imgui);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Draw lists may pass 64k vertices (16-bit indices): we draw with a base vertex.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    bool haveFonts = std::filesystem::exists(ImGuiFontPaths::kRegular) && std::filesystem::exists(ImGuiFontPaths::kBold);
    if (haveFonts) {
        io.Fonts->AddFontFromFileTTF(ImGuiFontPaths::kRegular, 64.0f);
        io.Fonts->AddFontFromFileTTF(ImGuiFontPaths::kBold, 64.0f);
        io.FontDefault = io.Fonts->AddFontFromFileTTF(ImGuiFontPaths::kRegular, 15.0f);
    } else {
        Log::Warning("UI font {0} not found (install fonts-dejavu-core); using the built-in font", ImGuiFontPaths::kRegular);
        // Here font 0 is the only one; fonts 1 and 2 exist only if both files were found.
        io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int fw = 0, fh = 0;
    // Builds the atlas, so it has to follow the last font added. The pixels stay ImGui's property
    // and may be released only after the upload below.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &fw, &fh);
    glGenTextures(1, &gpu->fontTexture);
    glBindTexture(GL_TEXTURE_2D, gpu->fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, fw, fh, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // The texture name travels through ImGui as an opaque id; DrawImGui casts it back when it
    // binds the texture.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(gpu->fontTexture)));
    io.Fonts->ClearTexData();
    if (previous) ImGui::SetCurrentContext(previous);
    gpu_ = std::move(gpu);
    return true;
}

void RenderSystem::DetachContext() { gpu_.reset(); }

// Runs a frame in a fixed order: culling, visibility callbacks, drawing, and last the clean-up of
// debug lines.
void RenderSystem::OnRender() {
    // Drawing culls first, so the visibility pass reads the same result instead of culling again.
    const bool draw = gpu_ && drawThisFrame_;
    if (draw)
        if (Camera* cam = Camera::Main()) Cull(cam, static_cast<float>(width_) / static_cast<float>(height_));
    // Runs without a GL context too, so objects get their visibility callbacks in a headless run.
    UpdateVisibility();
    // Comes after the callbacks, so what they change shows in this same frame; DrawFrame checks
    // again whether renderers are still enabled.
    if (draw) DrawFrame();
    // Debug lines are kept while the overlay shows; this frame's have had their chance to be drawn.
    if (auto* overlay = Engine::Current()->GetSystem<DevOverlay>()) Debug::SetLinesEnabled(overlay->Visible());
    Debug::EndFrameLines(Engine::Current()->GetTime().unscaledTime);
}

namespace {

void DrawImGui(RenderSystem::Gpu&, ImDrawData*, int, int, RenderSystem::Stats&);

// Points the instance attributes of the bound vertex array at `first` onwards of the instance buffer.
void PointInstances(std::size_t first) {
    // OpenGL 3.3 has no draw call with a base instance, so the pointers are moved instead: first =
    // 10 starts at byte 840. The instance buffer must be bound to GL_ARRAY_BUFFER at this point,
    // because the pointer calls record whichever buffer is bound there.
    const std::size_t base = first * sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                              reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + column * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), reinterpret_cast<void*>(base + offsetof(MeshInstance, lit)));
}

void AppendInstance(std::vector<MeshInstance>& out, const MeshRenderer& r) {
    MeshInstance& i = out.emplace_back();
    const Matrix4x4& model = r.GetSceneObject()->GetTransform().LocalToWorldMatrix();
    // Copies the matrix column by column, the order in which the shader puts it together again
    // from its four vectors.
    std::memcpy(i.model, &model[0][0], sizeof i.model);
    i.color[0] = r.color.r;
    i.color[1] = r.color.g;
    i.color[2] = r.color.b;
    i.color[3] = r.color.a;
    i.lit = r.receiveLighting ? 1.0f : 0.0f;
}

}  // namespace

// Draws opaque meshes, sky, blended meshes and particles in that order, then the screen-space
// layer through ImGui. The see-through parts must follow the opaque ones and the sky, since they
// mix with the colour already there. Without a camera it clears to black and draws only the
// screen-space layer.
void RenderSystem::DrawFrame() {
    if (!gpu_) return;
    Gpu& g = *gpu_;
    stats_ = {};
    glViewport(0, 0, width_, height_);
    Camera* cam = Camera::Main();
    const bool sky = cam && cam->clearFlags == CameraClearFlags::Sky;
    Color clear = sky ? settings.horizonColor : cam ? cam->backgroundColor : Color::Black();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // glClear obeys the depth mask, so depth writing has to be on before it.
    glDepthMask(GL_TRUE);
    // Depth-only and no clearing keep the last frame's colour, as a camera asking for it expects.
    bool clearColor = !cam || cam->clearFlags == CameraClearFlags::SolidColor || sky;
    // Depth is cleared in each mode except Nothing; without it, the old frame's depth would hide
    // new meshes.
    if (!cam || cam->clearFlags != CameraClearFlags::Nothing)
        glClear((clearColor ? GL_COLOR_BUFFER_BIT : 0u) | GL_DEPTH_BUFFER_BIT);
    Engine& engine = *Engine::Current();

    if (cam) {
        float aspect = static_cast<float>(width_) / static_cast<float>(height_);
        // A direct call (tests, tools) or a camera switched by a visibility callback culls afresh.
        if (culledFrame_ != engine.GetTime().frameCount || culledCamera_ != cam || culledAspect_ != aspect) Cull(cam, aspect);
        Matrix4x4 vp = cam->ViewProjectionMatrix(aspect);
        Vector3 camPos = cam->GetSceneObject()->GetTransform().Position();
        // Direction and colour used when the scene has no light; the first light in the list
        // replaces both, and further ones are not read.
        Vector3 lightDir = Vec::Normalized(settings.defaultLightDirection);
        Color lightColor{1, 0.96f, 0.9f, 1};
        const std::vector<Component*>& lights = engine.Kept(EngineList::Lights);
        for (std::size_t i = 0; i < lights.size(); ++i)
            if (auto* l = static_cast<Light*>(lights[i])) {
                lightDir = l->GetSceneObject()->GetTransform().Forward();
                lightColor = l->color * l->intensity;
                break;
            }

        glEnable(GL_DEPTH_TEST);
        // The sky triangle lies at depth 1.0, the value the buffer is cleared to, so equal depth
        // has to pass or the sky would not show.
        glDepthFunc(GL_LEQUAL);
        // Planes and quads are single sheets that have to show from both sides.
        glDisable(GL_CULL_FACE);
        glUseProgram(g.meshProgram);
        glUniformMatrix4fv(g.mu.viewProj, 1, GL_FALSE, &vp[0][0]);
        glUniform3f(g.mu.lightDir, lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(g.mu.lightColor, lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(g.mu.ambient, settings.ambientColor.r, settings.ambientColor.g, settings.ambientColor.b);
        glUniform3f(g.mu.cameraPos, camPos.x, camPos.y, camPos.z);
        glUniform3f(g.mu.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
        glUniform3f(g.mu.fog, settings.fogStartDistance, settings.fogEndDistance, settings.fog ? 1.0f : 0.0f);
        stats_.meshesCulled = culledCount_;

        // One instance buffer per frame: the opaque meshes grouped by mesh (each group in hierarchy
        // order, one draw), then the blended ones back to front (one draw each, over the opaque ones).
        std::sort(blended_.begin(), blended_.end(), [](auto& a, auto& b) { return a.first > b.first; });
        auto& instances = g.instances;
        instances.clear();
        // groupStart[m] to groupStart[m + 1] is the range of mesh kind m. With 3 instances of kind
        // 0, none of kind 1 and 2 of kind 2 it starts 0, 3, 3, 5. The last entry is where the
        // blended instances begin.
        std::size_t groupStart[6] = {};
        for (std::size_t mesh = 0; mesh < 5; ++mesh) {
            groupStart[mesh] = instances.size();
            // Nearest first, so the depth test spares the pixels of what lies behind (ties keep hierarchy order).
            auto& group = opaque_[mesh];
            std::sort(group.begin(), group.end(), [](const OpaqueEntry& a, const OpaqueEntry& b) {
                return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
            });
            // Tested again because a visibility callback may have switched the renderer off since
            // the culling.
            for (const OpaqueEntry& e : group)
                if (e.renderer->IsActiveAndEnabled()) AppendInstance(instances, *e.renderer);
        }
        groupStart[5] = instances.size();
        // Erased before the instances are appended, so that blended_[k] stays matched with
        // instance groupStart[5] + k, which the blended loop below counts on.
        std::erase_if(blended_, [](const auto& e) { return !e.second->IsActiveAndEnabled(); });
        for (auto& [d, r] : blended_) AppendInstance(instances, *r);
        glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
        // Grows at least twofold, so a slowly growing scene does not reallocate each frame: from
        // 100 instances, a need of 120 gives 200 and a need of 500 gives 500.
        if (instances.size() > g.instanceCapacity) {
            g.instanceCapacity = std::max(instances.size(), g.instanceCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.instanceCapacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
        }
        if (!instances.empty())
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)), instances.data());
        for (std::size_t mesh = 0; mesh < 5; ++mesh) {
            // An empty kind has equal start and end, and is skipped without a draw call.
            const auto count = static_cast<GLsizei>(groupStart[mesh + 1] - groupStart[mesh]);
            if (count == 0) continue;
            const GpuMesh& m = g.meshes[mesh];
            glBindVertexArray(m.vao);
            PointInstances(groupStart[mesh]);
            glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, count);
            stats_.meshesDrawn += count;
            ++stats_.drawCalls;
            stats_.triangles += static_cast<long>(m.count / 3) * count;
        }
        if (sky) {
            // After the opaque meshes, at the far plane, tested against their depth and not writing it: only
            // the pixels nothing covers are shaded (the sky's colour is the costliest to work out per pixel).
            Matrix4x4 inv = glm::inverse(vp);
            // lightDir is the way the light travels; the sky shader wants the direction towards
            // the sun.
            Vector3 sunDir = -lightDir;
            glDepthMask(GL_FALSE);
            glUseProgram(g.skyProgram);
            glUniformMatrix4fv(g.skyInvViewProj, 1, GL_FALSE, &inv[0][0]);
            glUniform3f(g.skyCameraPos, camPos.x, camPos.y, camPos.z);
            glUniform3f(g.skySky, settings.skyColor.r, settings.skyColor.g, settings.skyColor.b);
            glUniform3f(g.skyHorizon, settings.horizonColor.r, settings.horizonColor.g, settings.horizonColor.b);
            glUniform3f(g.skySunDir, sunDir.x, sunDir.y, sunDir.z);
            glUniform3f(g.skySunColor, lightColor.r, lightColor.g, lightColor.b);
            glUniform1f(g.skySunGlow, settings.sunGlow);
            glBindVertexArray(g.skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats_.drawCalls;
            ++stats_.triangles;
        }
        // From here on depth is tested but not written: opaque meshes still hide what lies behind
        // them, while see-through surfaces do not block each other.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        // The sky left its own program bound; the see-through meshes are drawn by the mesh program.
        if (sky) glUseProgram(g.meshProgram);
        // Back to front; a run of one mesh kind is one instanced draw, whose instances are drawn in
        // order, so the blending order stays.
        for (std::size_t k = 0; k < blended_.size();) {
            const auto kind = blended_[k].second->mesh;
            // Counts neighbours of the same kind only. Box, Box, Sphere, Box gives runs of 2, 1
            // and 1, so three draws; joining the last box to the first two would break the order
            // from back to front.
            std::size_t run = 1;
            while (k + run < blended_.size() && blended_[k + run].second->mesh == kind) ++run;
            const GpuMesh& m = g.meshes[static_cast<std::size_t>(kind)];
            glBindVertexArray(m.vao);
            // The instance buffer is still bound to GL_ARRAY_BUFFER from the upload, as binding a
            // vertex array leaves that binding alone.
            PointInstances(groupStart[5] + k);
            glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run));
            stats_.meshesDrawn += static_cast<int>(run);
            ++stats_.drawCalls;
            stats_.triangles += static_cast<long>(m.count / 3) * static_cast<long>(run);
            k += run;
        }

        // Particles: camera-facing quads built on the CPU, one draw per system.
        const std::vector<Component*>& systems = engine.Kept(EngineList::ParticleSystems);
        // The camera's own right and up axes span the quads, which is what keeps them parallel to
        // the screen.
        Vector3 right = cam->GetSceneObject()->GetTransform().Right();
        Vector3 up = cam->GetSceneObject()->GetTransform().Up();
        glUseProgram(g.particleProgram);
        glUniformMatrix4fv(g.particleViewProj, 1, GL_FALSE, &vp[0][0]);
        glBindVertexArray(g.particleVao);
        for (std::size_t s = 0; s < systems.size(); ++s) {
            auto* ps = static_cast<ParticleSystem*>(systems[s]);
            if (!ps || !ps->IsActiveAndEnabled() || ps->ParticleCount() == 0) continue;
            if ((cam->cullingMask & (1 << (ps->GetSceneObject()->layer & 31))) == 0) continue;
            auto& verts = g.particleVerts;
            verts.clear();
            // Room (and indices) for the most this system may hold, so a growing effect does not allocate.
            const std::size_t most = static_cast<std::size_t>(std::clamp(ps->maxParticles, 0, 4096));
            // Four vertices for each particle. The limit of 4096 is the one ParticleSystem::Awake
            // reserves by; more particles still work, the vector just grows.
            if (verts.capacity() < most * 4) verts.reserve(most * 4);
            for (const Particle& p : ps->Particles()) {
                Vector3 c = ps->WorldPositionOf(p);
                float half = ps->SizeOf(p) * 0.5f;
                Color col = ps->ColorOf(p);
                float a = p.rotation * Mathf::Deg2Rad;
                // Turns the quad's half axes in the view plane by the particle's rotation: at 0
                // degrees rx is right and ry is up; at 90 degrees rx becomes up and ry becomes
                // minus right.
                Vector3 rx = (right * std::cos(a) + up * std::sin(a)) * half;
                Vector3 ry = (up * std::cos(a) - right * std::sin(a)) * half;
                const Vector3 corners[4] = {c - rx - ry, c + rx - ry, c + rx + ry, c - rx + ry};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k = 0; k < 4; ++k)
                    verts.push_back({corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], col.r, col.g, col.b, col.a});
            }
            std::size_t count = verts.size() / 4;
            // The index pattern is the same for each system, so one buffer serves them all and is
            // rebuilt only when more quads are needed. Quad q = 1 uses 4, 5, 6 and 4, 6, 7. The
            // upload reaches particleIbo through the bound particle vertex array.
            if (count > g.particleCapacity) {
                const std::size_t quads = std::max(count, most);
                std::vector<std::uint32_t> idx;
                idx.reserve(quads * 6);
                for (std::uint32_t q = 0; q < quads; ++q)
                    idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                             GL_DYNAMIC_DRAW);
                g.particleCapacity = quads;
            }
            glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
            // Gives the buffer new storage for each system, so the driver need not wait until the
            // previous system's draw has read the old one.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)), verts.data(),
                         GL_STREAM_DRAW);
            // Additive adds the colour times its alpha to what is there, so overlapping particles
            // brighten and their order does not matter.
            glBlendFunc(GL_SRC_ALPHA, ps->blend == ParticleBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glUniform1f(g.particleSoft, ps->look == ParticleLook::SoftCircle ? 1.0f : 0.0f);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
            stats_.particlesDrawn += static_cast<int>(count);
            ++stats_.drawCalls;
            stats_.triangles += static_cast<long>(count) * 2;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Screen space: the UI canvases, then the overlay, in one ImGui frame.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(g.imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
    // ImGui needs a time step above zero, so a frame without elapsed time is given a small one.
    io.DeltaTime = std::max(1e-4f, engine.GetTime().unscaledDeltaTime);
    ImGui::NewFrame();
    const Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
    // These calls add to the ImGui frame, so they must stay between NewFrame and Render. World
    // texts and debug lines need a camera to be projected; the UI and the overlay do not.
    if (cam) DrawWorldTexts(*cam, screen);
    if (auto* ui = engine.GetSystem<UiSystem>()) ui->DrawToImGui();
    if (cam && Debug::LinesEnabled()) DrawDebugLines(*cam, screen);
    if (auto* overlay = engine.GetSystem<DevOverlay>()) overlay->Draw();
    ImGui::Render();
    DrawImGui(g, ImGui::GetDrawData(), width_, height_, stats_);
    if (previous) ImGui::SetCurrentContext(previous);
}

namespace {

// Uploads and draws ImGui's lists one after the other, setting the GL state it needs itself. It
// leaves scissoring and blending off but the depth test disabled, which DrawFrame turns on again
// before its meshes.
void DrawImGui(RenderSystem::Gpu& g, ImDrawData* data, int width, int height, RenderSystem::Stats& stats) {
    if (!data || data->CmdListsCount == 0) return;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors, so the target's coverage stays right: alpha 0.5 over an opaque
    // pixel keeps it at 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(g.imguiProgram);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Written by columns. It maps pixel (0, 0) to (-1, 1) and pixel (w, h) to (1, -1), so y runs
    // down the screen as ImGui expects.
    const float proj[4][4] = {{2.0f / w, 0, 0, 0}, {0, -2.0f / h, 0, 0}, {0, 0, -1, 0}, {-1, 1, 0, 1}};
    glUniformMatrix4fv(g.imguiProj, 1, GL_FALSE, &proj[0][0]);
    glUniform1i(g.imguiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.imguiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.imguiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.imguiIbo);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // A command with a callback stands for custom code instead of triangles, so nothing is
            // drawn for it here.
            if (cmd.UserCallback) {
                cmd.UserCallback(list, &cmd);
                continue;
            }
            float x0 = std::max(0.0f, cmd.ClipRect.x), y0 = std::max(0.0f, cmd.ClipRect.y);
            float x1 = std::min(w, cmd.ClipRect.z), y1 = std::min(h, cmd.ClipRect.w);
            // An empty rectangle is skipped, which also keeps a negative size from reaching
            // glScissor, where it would be an error.
            if (x1 <= x0 || y1 <= y0) continue;
            // Clip rectangles count from the top and GL's scissor from the bottom: with h = 720, a
            // rectangle from y 10 to 110 starts at 720 - 110 = 610.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(h - y1), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            // The base vertex is added to each index, so 16-bit indices can reach vertices beyond
            // the first 64k of a list.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                                     static_cast<GLint>(cmd.VtxOffset));
            ++stats.drawCalls;
            stats.triangles += cmd.ElemCount / 3;
        }
    }
    // glClear obeys the scissor as well; left on, the next frame would clear only the last
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace

// Hands the pointer to ImGui, which reads it at the next NewFrame. Bit 0 to bit 2 of buttons set
// ImGui's mouse buttons 0 to 2. Ignored without a GL context.
void RenderSystem::SetOverlayPointer(Vector2 topLeftPixels, int buttons, float wheel) {
    if (!gpu_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gpu_->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(topLeftPixels.x, topLeftPixels.y);
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = (buttons >> b) & 1;
    // Added rather than set, so several wheel steps between two frames are all counted.
    io.MouseWheel += wheel;
    if (previous) ImGui::SetCurrentContext(previous);
}

bool RenderSystem::OverlayCapturesPointer() const {
    if (!gpu_) return false;
    auto* overlay = Engine::Current()->GetSystem<DevOverlay>();
    // The UI canvases share this ImGui context, so a hidden overlay is ruled out before asking
    // ImGui whether it wants the pointer.
    if (!overlay || !overlay->Visible()) return false;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gpu_->imgui);
    // ImGui works this flag out in NewFrame, so the answer reflects the last drawn frame.
    bool capture = ImGui::GetIO().WantCaptureMouse;
    if (previous) ImGui::SetCurrentContext(previous);
    return capture;
}

// Reads the framebuffer bound at the call, as RGBA with the top row first, the layout WritePng
// takes. Without a GL context it returns a zeroed image of the same size.
std::vector<std::uint8_t> RenderSystem::ReadPixels() const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (!gpu_) return rows;
    // Packs rows without padding, so the data fills the buffer exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one; images start at the top.
    std::vector<std::uint8_t> flipped(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    // Row y goes to height_ - 1 - y: for a height of 720, row 0 ends up as row 719.
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride), stride,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * stride));
    return flipped;
}

}  // namespace Platform
