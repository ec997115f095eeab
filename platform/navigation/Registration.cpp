// The navigation types as data files name them.
#include "platform/engine/TypeRegistry.h"
#include "platform/navigation/Navigation.h"

namespace Platform {

// Binds each type and field to the string that data files use, so changing a string breaks saved
// data, while renaming a C++ member only means editing its pointer here. Enums are registered
// ahead of the components whose fields have those types. A Range belongs to the Field call
// directly before it.
void RegisterNavigationTypes(TypeRegistry& reg) {
    reg.Enum<CollectObjects>("CollectObjects").Value("All", CollectObjects::All).Value("Children", CollectObjects::Children);
    reg.Enum<NavMeshSourceMode>("NavMeshSourceMode")
        .Value("Include", NavMeshSourceMode::Include)
        .Value("Ignore", NavMeshSourceMode::Ignore)
        .Value("NotWalkable", NavMeshSourceMode::NotWalkable);
    using OA = ObstacleAvoidanceType;
    reg.Enum<ObstacleAvoidanceType>("ObstacleAvoidanceType")
        .Value("NoObstacleAvoidance", OA::NoObstacleAvoidance)
        .Value("LowQuality", OA::LowQuality)
        .Value("MedQualityObstacleAvoidance", OA::MedQualityObstacleAvoidance)
        .Value("GoodQuality", OA::GoodQuality)
        .Value("HighQuality", OA::HighQuality);

    reg.Component<NavMeshSource>("NavMeshSource").Field("mode", &NavMeshSource::mode);
    // The two voxel sizes and agentHeight start at 0.01 rather than 0, since a zero-sized voxel
    // cannot divide up space, and the slope ends at 89, short of a vertical wall. layerMask has no
    // range because its default of -1, with all bits set, is a valid mask.
    reg.Component<NavMeshSurface>("NavMeshSurface")
        .Field("agentRadius", &NavMeshSurface::agentRadius).Range(0, 100)
        .Field("agentHeight", &NavMeshSurface::agentHeight).Range(0.01, 100)
        .Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb).Range(0, 100)
        .Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope).Range(0, 89)
        .Field("cellSize", &NavMeshSurface::cellSize).Range(0.01, 10)
        .Field("cellHeight", &NavMeshSurface::cellHeight).Range(0.01, 10)
        .Field("minRegionArea", &NavMeshSurface::minRegionArea).Range(0, 1e6)
        .Field("collectObjects", &NavMeshSurface::collectObjects)
        .Field("layerMask", &NavMeshSurface::layerMask);
    // Radius and height need a positive minimum, while speed and acceleration may be 0. baseOffset
    // has no range, so it can be negative. Private walking state, such as the target and
    // isStopped_, is not registered.
    reg.Component<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed).Range(0, 1e4)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed).Range(0, 1e6)
        .Field("acceleration", &NavMeshAgent::acceleration).Range(0, 1e6)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance).Range(0, 1e6)
        .Field("radius", &NavMeshAgent::radius).Range(0.05, 100)
        .Field("height", &NavMeshAgent::height).Range(0.1, 100)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
        .Field("areaMask", &NavMeshAgent::areaMask)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
}

}  // namespace Platform
