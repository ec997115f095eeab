// The renderer: primitive meshes with a colour and one directional light plus fog, particles as
// camera-facing quads, then the UI and the developer overlay through Dear ImGui. OpenGL 3.3 core.
#include "platform/render/Render.h"

#include <epoxy/gl.h>  // Required for: OpenGL entry points
#include <imgui.h>     // Required for: the UI and overlay frame

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/render/DevOverlay.h"
#include "platform/render/Particles.h"
#include "platform/render/ScreenOverlays.h"
#include "platform/ui/UI.h"

namespace Platform {

// ---- Bounds and visibility (no GL) ----

Bounds PrimitiveBounds(PrimitiveType type) {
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

std::array<Vector3, 8> Corners(const Bounds& b) {
    std::array<Vector3, 8> c;
    for (int i = 0; i < 8; ++i)
        c[static_cast<std::size_t>(i)] = {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    return c;
}

// False only when every corner lies outside one and the same clip plane.
bool InFrustum(const Matrix4x4& mvp, const Bounds& local) {
    std::array<Vector4, 8> clip;
    auto corners = Corners(local);
    for (std::size_t i = 0; i < 8; ++i) clip[i] = mvp * Vector4(corners[i], 1.0f);
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            bool allOut = true;
            for (const Vector4& v : clip)
                if (side * v[axis] <= v.w) {
                    allOut = false;
                    break;
                }
            if (allOut) return false;
        }
    return true;
}

bool Drawable(const MeshRenderer* r, const Camera* cam) {
    return r && r->IsActiveAndEnabled() && (cam->cullingMask & (1 << (r->GetSceneObject()->layer & 31))) != 0;
}

template <class F>
void RaiseOnObject(SceneObject* o, const char* name, F&& fn) {
    std::vector<Ref<Component>> receivers;
    for (const auto& c : o->Components())
        if (c->IsActiveAndEnabled()) receivers.emplace_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.Get(); c && c->IsActiveAndEnabled())
            Engine::Current()->SafeCall(c, name, [&] { fn(*c); });
}

}  // namespace

Bounds MeshRenderer::WorldBounds() const {
    const Matrix4x4& m = GetSceneObject()->GetTransform().LocalToWorldMatrix();
    Bounds out{{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
    for (const Vector3& c : Corners(PrimitiveBounds(mesh))) {
        Vector3 w = Vector3(m * Vector4(c, 1.0f));
        out.min = glm::min(out.min, w);
        out.max = glm::max(out.max, w);
    }
    return out;
}

void RenderSystem::UpdateVisibility() {
    Camera* cam = Camera::Main();
    std::vector<MeshRenderer*> all;
    Engine::Current()->FindObjectsOfType(all);
    std::vector<Ref<MeshRenderer>> now;
    if (cam) {
        Matrix4x4 vp = cam->ViewProjectionMatrix(Camera::ScreenAspect());
        for (MeshRenderer* r : all)
            if (Drawable(r, cam) &&
                InFrustum(vp * r->GetSceneObject()->GetTransform().LocalToWorldMatrix(), PrimitiveBounds(r->mesh)))
                now.emplace_back(r);
    }
    auto contains = [](const std::vector<Ref<MeshRenderer>>& v, const MeshRenderer* r) {
        return std::any_of(v.begin(), v.end(), [r](const Ref<MeshRenderer>& x) { return x.Get() == r; });
    };
    std::vector<Ref<MeshRenderer>> before = std::move(visible_);
    visible_ = now;
    for (auto& ref : before)
        if (MeshRenderer* r = ref.Get(); r && !contains(now, r)) {
            r->visible_ = false;
            RaiseOnObject(r->GetSceneObject(), "OnBecameInvisible", [](Component& c) { c.OnBecameInvisible(); });
        }
    for (auto& ref : now)
        if (MeshRenderer* r = ref.Get(); r && !contains(before, r)) {
            r->visible_ = true;
            RaiseOnObject(r->GetSceneObject(), "OnBecameVisible", [](Component& c) { c.OnBecameVisible(); });
        }
}

void RenderSystem::OnSceneUnloading(Scene&) { visible_.clear(); }

// ---- Environments ----

void Environment::OnEnable() {
    if (auto* render = Engine::Current()->GetSystem<RenderSystem>()) render->PushEnvironment(this);
}

void Environment::OnDisable() {
    if (auto* render = Engine::Current()->GetSystem<RenderSystem>()) render->RemoveEnvironment(this);
}

void RenderSystem::PushEnvironment(Environment* environment) {
    if (environments_.empty()) baseSettings_ = settings;
    RemoveEnvironment(environment);
    environments_.emplace_back(environment);
    ApplyEnvironment();
}

void RenderSystem::RemoveEnvironment(Environment* environment) {
    std::erase_if(environments_, [environment](const Ref<Environment>& e) { return !e.Get() || e.Get() == environment; });
    ApplyEnvironment();
}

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
    settings.fogColor = e->horizonColor;
    settings.fogStartDistance = e->fogStartDistance;
    settings.fogEndDistance = e->fogEndDistance;
}

// ---- GL resources ----

namespace {

constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProj * w;
})";

constexpr const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
uniform float uLit;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 c = mix(uColor.rgb, uColor.rgb * (uAmbient + uLightColor * diffuse), uLit);
    if (uFog.z > 0.5) {
        float d = length(vWorld - uCameraPos);
        float f = clamp((uFog.y - d) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        c = mix(uFogColor, c, f);
    }
    fragColor = vec4(c, uColor.a);
})";

// A full-screen triangle at the far plane; each pixel's view ray picks its colour from the horizon up.
constexpr const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
})";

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

struct MeshVertex {
    float px, py, pz, nx, ny, nz;
};

struct MeshBuilder {
    std::vector<MeshVertex> v;
    std::vector<std::uint32_t> i;
    std::uint32_t Add(Vector3 p, Vector3 n) {
        v.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<std::uint32_t>(v.size() - 1);
    }
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        std::uint32_t ia = Add(a, n), ib = Add(b, n), ic = Add(c, n), id = Add(d, n);
        i.insert(i.end(), {ia, ib, ic, ia, ic, id});
    }
};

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
            m.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
            break;
        case PrimitiveType::Sphere: {
            const int rings = 16, segs = 24;
            for (int r = 0; r <= rings; ++r) {
                float phi = kPi * static_cast<float>(r) / rings;
                for (int s = 0; s <= segs; ++s) {
                    float th = 2 * kPi * static_cast<float>(s) / segs;
                    Vector3 n{std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th)};
                    m.Add(n * 0.5f, n);
                }
            }
            for (int r = 0; r < rings; ++r)
                for (int s = 0; s < segs; ++s) {
                    auto a = static_cast<std::uint32_t>(r * (segs + 1) + s), b = a + segs + 1;
                    m.i.insert(m.i.end(), {a, b, a + 1, a + 1, b, b + 1});
                }
            break;
        }
        case PrimitiveType::Cylinder: {
            const int segs = 24;
            for (int s = 0; s < segs; ++s) {
                float t0 = 2 * kPi * static_cast<float>(s) / segs, t1 = 2 * kPi * static_cast<float>(s + 1) / segs;
                Vector3 n0{std::cos(t0), 0, std::sin(t0)}, n1{std::cos(t1), 0, std::sin(t1)};
                Vector3 p0 = n0 * 0.5f, p1 = n1 * 0.5f;
                std::uint32_t a = m.Add(p0 + Vector3{0, -1, 0}, n0), b = m.Add(p1 + Vector3{0, -1, 0}, n1);
                std::uint32_t c = m.Add(p1 + Vector3{0, 1, 0}, n1), d = m.Add(p0 + Vector3{0, 1, 0}, n0);
                m.i.insert(m.i.end(), {a, b, c, a, c, d});
                for (float y : {-1.0f, 1.0f}) {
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

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

struct ParticleVertex {
    float x, y, z, u, v, r, g, b, a;
};

struct ImGuiFontPaths {
    static constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

}  // namespace

struct RenderSystem::Gpu {
    GLuint meshProgram = 0, particleProgram = 0, imguiProgram = 0, skyProgram = 0, skyVao = 0;
    GLint skyInvViewProj = -1, skyCameraPos = -1, skySky = -1, skyHorizon = -1, skySunDir = -1, skySunColor = -1,
          skySunGlow = -1;
    struct {
        GLint model, viewProj, normalMatrix, color, lightDir, lightColor, ambient, cameraPos, fogColor, fog, lit;
    } mu{};
    GLint particleViewProj = -1, particleSoft = -1, imguiProj = -1, imguiTexture = -1;
    std::array<GpuMesh, 5> meshes{};
    GLuint particleVao = 0, particleVbo = 0, particleIbo = 0;
    std::size_t particleCapacity = 0;
    GLuint imguiVao = 0, imguiVbo = 0, imguiIbo = 0, fontTexture = 0;
    ImGuiContext* imgui = nullptr;
    std::vector<ParticleVertex> particleVerts;

    ~Gpu() {
        for (auto& m : meshes) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ibo);
            glDeleteVertexArrays(1, &m.vao);
        }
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
RenderSystem::~RenderSystem() = default;

bool RenderSystem::HasContext() const { return gpu_ != nullptr; }

void RenderSystem::SetTargetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

bool RenderSystem::AttachContext(std::string& error) {
    DetachContext();
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is required, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    auto gpu = std::make_unique<Gpu>();
    gpu->meshProgram = Link(kMeshVs, kMeshFs, error);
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
    glGenVertexArrays(1, &gpu->skyVao);
    GLuint p = gpu->meshProgram;
    gpu->mu = {glGetUniformLocation(p, "uModel"),     glGetUniformLocation(p, "uViewProj"),
               glGetUniformLocation(p, "uNormalMatrix"), glGetUniformLocation(p, "uColor"),
               glGetUniformLocation(p, "uLightDir"),  glGetUniformLocation(p, "uLightColor"),
               glGetUniformLocation(p, "uAmbient"),   glGetUniformLocation(p, "uCameraPos"),
               glGetUniformLocation(p, "uFogColor"),  glGetUniformLocation(p, "uFog"),
               glGetUniformLocation(p, "uLit")};
    gpu->particleViewProj = glGetUniformLocation(gpu->particleProgram, "uViewProj");
    gpu->particleSoft = glGetUniformLocation(gpu->particleProgram, "uSoft");
    gpu->imguiProj = glGetUniformLocation(gpu->imguiProgram, "uProj");
    gpu->imguiTexture = glGetUniformLocation(gpu->imguiProgram, "uTexture");

    for (int t = 0; t < 5; ++t) {
        MeshBuilder b = BuildPrimitive(static_cast<PrimitiveType>(t));
        GpuMesh& m = gpu->meshes[static_cast<std::size_t>(t)];
        glGenVertexArrays(1, &m.vao);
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
        m.count = static_cast<GLsizei>(b.i.size());
    }

    glGenVertexArrays(1, &gpu->particleVao);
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
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    // Dear ImGui: font 0 and 1 are the UI's regular and bold faces at a size large text stays sharp at;
    // font 2, the default, is the overlay's small face.
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    gpu->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(gpu->imgui);
    ImGuiIO& io = ImGui::GetIO();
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
        io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int fw = 0, fh = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &fw, &fh);
    glGenTextures(1, &gpu->fontTexture);
    glBindTexture(GL_TEXTURE_2D, gpu->fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, fw, fh, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(gpu->fontTexture)));
    io.Fonts->ClearTexData();
    if (previous) ImGui::SetCurrentContext(previous);
    gpu_ = std::move(gpu);
    return true;
}

void RenderSystem::DetachContext() { gpu_.reset(); }

void RenderSystem::OnRender() {
    UpdateVisibility();
    if (gpu_ && drawThisFrame_) DrawFrame();
    // Debug lines are kept while the overlay shows; this frame's have had their chance to be drawn.
    if (auto* overlay = Engine::Current()->GetSystem<DevOverlay>()) Debug::SetLinesEnabled(overlay->Visible());
    Debug::EndFrameLines(Engine::Current()->GetTime().unscaledTime);
}

namespace {

void DrawImGui(RenderSystem::Gpu&, ImDrawData*, int, int);

}  // namespace

void RenderSystem::DrawFrame() {
    if (!gpu_) return;
    Gpu& g = *gpu_;
    stats_ = {};
    glViewport(0, 0, width_, height_);
    Camera* cam = Camera::Main();
    const bool sky = cam && cam->clearFlags == CameraClearFlags::Sky;
    Color clear = sky ? settings.horizonColor : cam ? cam->backgroundColor : Color::Black();
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    // Depth-only and no clearing keep the last frame's colour, as a camera asking for it expects.
    bool clearColor = !cam || cam->clearFlags == CameraClearFlags::SolidColor || sky;
    if (!cam || cam->clearFlags != CameraClearFlags::Nothing)
        glClear((clearColor ? GL_COLOR_BUFFER_BIT : 0u) | GL_DEPTH_BUFFER_BIT);
    Engine& engine = *Engine::Current();

    if (cam) {
        float aspect = static_cast<float>(width_) / static_cast<float>(height_);
        Matrix4x4 vp = cam->ViewProjectionMatrix(aspect);
        Vector3 camPos = cam->GetSceneObject()->GetTransform().Position();
        Vector3 lightDir = Vec::Normalized(settings.defaultLightDirection);
        Color lightColor{1, 0.96f, 0.9f, 1};
        std::vector<Light*> lights;
        engine.FindObjectsOfType(lights);
        for (Light* l : lights)
            if (l->IsActiveAndEnabled()) {
                lightDir = l->GetSceneObject()->GetTransform().Forward();
                lightColor = l->color * l->intensity;
                break;
            }

        if (sky) {
            // Behind everything: drawn at the far plane without writing depth.
            Matrix4x4 inv = glm::inverse(vp);
            Vector3 sunDir = -lightDir;
            glDisable(GL_DEPTH_TEST);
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
            glDepthMask(GL_TRUE);
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glUseProgram(g.meshProgram);
        glUniformMatrix4fv(g.mu.viewProj, 1, GL_FALSE, &vp[0][0]);
        glUniform3f(g.mu.lightDir, lightDir.x, lightDir.y, lightDir.z);
        glUniform3f(g.mu.lightColor, lightColor.r, lightColor.g, lightColor.b);
        glUniform3f(g.mu.ambient, settings.ambientColor.r, settings.ambientColor.g, settings.ambientColor.b);
        glUniform3f(g.mu.cameraPos, camPos.x, camPos.y, camPos.z);
        glUniform3f(g.mu.fogColor, settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
        glUniform3f(g.mu.fog, settings.fogStartDistance, settings.fogEndDistance, settings.fog ? 1.0f : 0.0f);

        std::vector<MeshRenderer*> renderers;
        engine.FindObjectsOfType(renderers);
        std::vector<std::pair<float, MeshRenderer*>> blended;
        auto draw = [&](MeshRenderer* r) {
            const Matrix4x4& model = r->GetSceneObject()->GetTransform().LocalToWorldMatrix();
            glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
            glUniformMatrix4fv(g.mu.model, 1, GL_FALSE, &model[0][0]);
            glUniformMatrix3fv(g.mu.normalMatrix, 1, GL_FALSE, &normal[0][0]);
            glUniform4f(g.mu.color, r->color.r, r->color.g, r->color.b, r->color.a);
            glUniform1f(g.mu.lit, r->receiveLighting ? 1.0f : 0.0f);
            const GpuMesh& m = g.meshes[static_cast<std::size_t>(r->mesh)];
            glBindVertexArray(m.vao);
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
            ++stats_.meshesDrawn;
        };
        for (MeshRenderer* r : renderers) {
            if (!Drawable(r, cam)) continue;
            const Matrix4x4& model = r->GetSceneObject()->GetTransform().LocalToWorldMatrix();
            if (!InFrustum(vp * model, PrimitiveBounds(r->mesh))) {
                ++stats_.meshesCulled;
                continue;
            }
            if (r->color.a < 1.0f) blended.push_back({Vec::Distance(camPos, Vector3(model[3])), r});
            else draw(r);
        }
        // Blended meshes back to front, over the opaque ones, without writing depth.
        std::sort(blended.begin(), blended.end(), [](auto& a, auto& b) { return a.first > b.first; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& [d, r] : blended) draw(r);

        // Particles: camera-facing quads built on the CPU, one draw per system.
        std::vector<ParticleSystem*> systems;
        engine.FindObjectsOfType(systems);
        Vector3 right = cam->GetSceneObject()->GetTransform().Right();
        Vector3 up = cam->GetSceneObject()->GetTransform().Up();
        glUseProgram(g.particleProgram);
        glUniformMatrix4fv(g.particleViewProj, 1, GL_FALSE, &vp[0][0]);
        glBindVertexArray(g.particleVao);
        for (ParticleSystem* ps : systems) {
            if (!ps->IsActiveAndEnabled() || ps->ParticleCount() == 0) continue;
            if ((cam->cullingMask & (1 << (ps->GetSceneObject()->layer & 31))) == 0) continue;
            auto& verts = g.particleVerts;
            verts.clear();
            for (const Particle& p : ps->Particles()) {
                Vector3 c = ps->WorldPositionOf(p);
                float half = ps->SizeOf(p) * 0.5f;
                Color col = ps->ColorOf(p);
                float a = p.rotation * Mathf::Deg2Rad;
                Vector3 rx = (right * std::cos(a) + up * std::sin(a)) * half;
                Vector3 ry = (up * std::cos(a) - right * std::sin(a)) * half;
                const Vector3 corners[4] = {c - rx - ry, c + rx - ry, c + rx + ry, c - rx + ry};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k = 0; k < 4; ++k)
                    verts.push_back({corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], col.r, col.g, col.b, col.a});
            }
            std::size_t count = verts.size() / 4;
            if (count > g.particleCapacity) {
                std::vector<std::uint32_t> idx;
                idx.reserve(count * 6);
                for (std::uint32_t q = 0; q < count; ++q)
                    idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                             GL_DYNAMIC_DRAW);
                g.particleCapacity = count;
            }
            glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(ParticleVertex)), verts.data(),
                         GL_STREAM_DRAW);
            glBlendFunc(GL_SRC_ALPHA, ps->blend == ParticleBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glUniform1f(g.particleSoft, ps->look == ParticleLook::SoftCircle ? 1.0f : 0.0f);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
            stats_.particlesDrawn += static_cast<int>(count);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Screen space: the UI canvases, then the overlay, in one ImGui frame.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(g.imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
    io.DeltaTime = std::max(1e-4f, engine.GetTime().unscaledDeltaTime);
    ImGui::NewFrame();
    const Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
    if (cam) DrawWorldTexts(*cam, screen);
    if (auto* ui = engine.GetSystem<UiSystem>()) ui->DrawToImGui();
    if (cam && Debug::LinesEnabled()) DrawDebugLines(*cam, screen);
    if (auto* overlay = engine.GetSystem<DevOverlay>()) overlay->Draw();
    ImGui::Render();
    DrawImGui(g, ImGui::GetDrawData(), width_, height_);
    if (previous) ImGui::SetCurrentContext(previous);
}

namespace {

void DrawImGui(RenderSystem::Gpu& g, ImDrawData* data, int width, int height) {
    if (!data || data->CmdListsCount == 0) return;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(g.imguiProgram);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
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
            if (cmd.UserCallback) {
                cmd.UserCallback(list, &cmd);
                continue;
            }
            float x0 = std::max(0.0f, cmd.ClipRect.x), y0 = std::max(0.0f, cmd.ClipRect.y);
            float x1 = std::min(w, cmd.ClipRect.z), y1 = std::min(h, cmd.ClipRect.w);
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(h - y1), static_cast<GLsizei>(x1 - x0),
                      static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                                     sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                                     static_cast<GLint>(cmd.VtxOffset));
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace

void RenderSystem::SetOverlayPointer(Vector2 topLeftPixels, int buttons, float wheel) {
    if (!gpu_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gpu_->imgui);
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(topLeftPixels.x, topLeftPixels.y);
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = (buttons >> b) & 1;
    io.MouseWheel += wheel;
    if (previous) ImGui::SetCurrentContext(previous);
}

bool RenderSystem::OverlayCapturesPointer() const {
    if (!gpu_) return false;
    auto* overlay = Engine::Current()->GetSystem<DevOverlay>();
    if (!overlay || !overlay->Visible()) return false;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(gpu_->imgui);
    bool capture = ImGui::GetIO().WantCaptureMouse;
    if (previous) ImGui::SetCurrentContext(previous);
    return capture;
}

std::vector<std::uint8_t> RenderSystem::ReadPixels() const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (!gpu_) return rows;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one; images start at the top.
    std::vector<std::uint8_t> flipped(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride), stride,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height_ - 1 - y) * stride));
    return flipped;
}

}  // namespace Platform
