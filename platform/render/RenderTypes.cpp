// The render types as data files name them.
#include "platform/engine/TypeRegistry.h"  // Required for: registration
#include "platform/render/Material.h"
#include "platform/render/Particles.h"
#include "platform/render/Render.h"
#include "platform/render/WorldText.h"

namespace Platform {

// Overwrites whatever colour the renderer had, alpha included, so a material with alpha below 1
// also moves the mesh to blended drawing. The mesh shape stays as it was.
void MeshRenderer::SetMaterial(const Material& material) {
    color = material.color;
    receiveLighting = material.receiveLighting;
}

// Ties each name used in data files to a C++ member. The quoted names are the format: changing one
// cuts off data that already uses it, even if the member keeps its name. A Range belongs to the
// field written just before it in the chain, so keep the two together when adding or moving
// fields.
void RegisterRenderTypes(TypeRegistry& reg) {
    reg.Enum<PrimitiveType>("PrimitiveType")
        .Value("Box", PrimitiveType::Box)
        .Value("Sphere", PrimitiveType::Sphere)
        .Value("Cylinder", PrimitiveType::Cylinder)
        .Value("Plane", PrimitiveType::Plane)
        .Value("Quad", PrimitiveType::Quad);
    // Covers the settings a scene author chooses. The visibility flag, pass stamps and cached
    // bounds stay out, because they are worked out again while running.
    reg.Component<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("receiveLighting", &MeshRenderer::receiveLighting);
    // The same two members that MeshRenderer::SetMaterial copies. A new material property needs a
    // field here to be loaded and a line there to have an effect.
    reg.Record<Material>("Material").Field("color", &Material::color).Field("receiveLighting", &Material::receiveLighting);
    // The limit of 100 leaves far more room than the usual 0.5 to 1.5; it bounds the input rather
    // than suggesting a value.
    reg.Component<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity).Range(0, 100);
    // There is no fog colour to name, since the component has none and the fog takes the horizon's
    // colour.
    reg.Component<Environment>("Environment")
        .Field("skyColor", &Environment::skyColor)
        .Field("horizonColor", &Environment::horizonColor)
        .Field("ambientColor", &Environment::ambientColor)
        .Field("sunGlow", &Environment::sunGlow).Range(0, 1)
        .Field("fog", &Environment::fog)
        .Field("fogStartDistance", &Environment::fogStartDistance).Range(0, 100000)
        .Field("fogEndDistance", &Environment::fogEndDistance).Range(0, 100000);

    // These enums are registered ahead of ParticleSystem, whose shape, simulationSpace, blend and
    // look fields are set from such names.
    reg.Enum<ParticleShape>("ParticleShape").Value("Cone", ParticleShape::Cone).Value("Sphere", ParticleShape::Sphere);
    reg.Enum<SimulationSpace>("SimulationSpace").Value("Local", SimulationSpace::Local).Value("World", SimulationSpace::World);
    reg.Enum<ParticleBlend>("ParticleBlend").Value("Alpha", ParticleBlend::Alpha).Value("Additive", ParticleBlend::Additive);
    reg.Enum<ParticleLook>("ParticleLook").Value("SoftCircle", ParticleLook::SoftCircle).Value("Square", ParticleLook::Square);
    reg.Struct<MinMax>("MinMax").Field("min", &MinMax::min).Field("max", &MinMax::max);
    // A burst runs at least one cycle, so that range starts at 1, while time, count and interval
    // may be 0.
    reg.Struct<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time).Range(0, 1e6)
        .Field("count", &ParticleBurst::count).Range(0, 100000)
        .Field("cycles", &ParticleBurst::cycles).Range(1, 100000)
        .Field("interval", &ParticleBurst::interval).Range(0, 1e6);
    // Only some fields carry a range. The start values, gravityModifier, randomSeed and the size
    // and colour over lifetime are registered without one, so code reading them cannot count on
    // limits from here.
    reg.Component<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration).Range(0, 1e6)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("maxParticles", &ParticleSystem::maxParticles).Range(0, 1000000)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Field("rateOverTime", &ParticleSystem::rateOverTime).Range(0, 1e6)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("angle", &ParticleSystem::angle).Range(0, 90)
        .Field("radius", &ParticleSystem::radius).Range(0, 1e6)
        .Field("sizeOverLifetimeEnabled", &ParticleSystem::sizeOverLifetimeEnabled)
        .Field("sizeOverLifetimeStart", &ParticleSystem::sizeOverLifetimeStart)
        .Field("sizeOverLifetimeEnd", &ParticleSystem::sizeOverLifetimeEnd)
        .Field("colorOverLifetimeEnabled", &ParticleSystem::colorOverLifetimeEnabled)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("blend", &ParticleSystem::blend)
        .Field("look", &ParticleSystem::look);

    reg.Enum<WorldTextSizing>("WorldTextSizing")
        .Value("WorldUnits", WorldTextSizing::WorldUnits)
        .Value("Pixels", WorldTextSizing::Pixels);
    // One range for size has to serve both sizings, world units and pixels, which is why it is so
    // wide. The outline width is limited to 0 to 1 instead.
    reg.Component<WorldText>("WorldText")
        .Field("text", &WorldText::text)
        .Field("color", &WorldText::color)
        .Field("size", &WorldText::size).Range(0, 1e6)
        .Field("sizing", &WorldText::sizing)
        .Field("offset", &WorldText::offset)
        .Field("outlineColor", &WorldText::outlineColor)
        .Field("outlineWidth", &WorldText::outlineWidth).Range(0, 1)
        .Field("bold", &WorldText::bold);
}

}  // namespace Platform
