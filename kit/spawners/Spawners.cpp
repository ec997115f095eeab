/*
 * Creates objects from models or named templates: on request, after a delay, at random intervals
 * or as a grid. SpawnTrigger finds an ISpawner on its own object and forwards to it, and the
 * delayed trigger goes the same way. The spawners count what they make, while ArraySpawner keeps
 * references to its objects so that it can replace them. Where pooling is chosen, objects come
 * from ZellPool in place of a fresh instantiation.
 */
#include "kit/spawners/Spawners.h"

#include <cmath>

#include "kit/pools/ZellPool.h"
#include "kit/utilities/DMath.h"
#include "kit/utilities/EnumerableSugar.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Tessel::Gameplay {

// The direct children are the models. They are collected once, before any spawn, because copies
// are placed under the same node and would otherwise become models too.
void CloneSpawner::Start() {
    const Platform::Transform& node = *GetTransform();
    if (node.ChildCount() == 0) throw Platform::InvalidOperationException("No children in spawner!");
    for (Platform::Transform* child : node.Children()) _templates.emplace_back(child->GetSceneObject());
}

Platform::SceneObject* CloneSpawner::Spawn() {
    Platform::SceneObject* model = Utilities::EnumerableSugar::GetRandomElement(_templates).Get();
    // A model that no longer exists gives null and leaves the count alone.
    if (!model) return nullptr;
    Platform::Transform* node = GetTransform();
    Platform::SceneObject* copy = Platform::Instantiate(*model, node, node->Position(), Platform::Quat::Identity());
    ++_spawned;
    return copy;
}

// The lookup result is cached. The component reference beside the raw interface pointer shows
// whether the spawner still exists, so the raw pointer is returned only while that reference
// holds; otherwise the search runs again.
ISpawner* SpawnTrigger::Spawner() {
    if (!_spawnerComponent) {
        _spawner = GetComponent<ISpawner>();
        _spawnerComponent = dynamic_cast<Platform::Component*>(_spawner);
    }
    return _spawnerComponent ? _spawner : nullptr;
}

Platform::SceneObject* SpawnTrigger::Trigger() {
    ISpawner* spawner = Spawner();
    Platform::SceneObject* made = spawner ? spawner->Spawn() : nullptr;
    // Counts only calls that produced an object, so a missing spawner or a failed spawn does not
    // raise the number.
    if (made) ++_triggered;
    return made;
}

void TimeSpawnTrigger::Start() {
    // The call may come due after this component is gone, so it holds a reference and checks it,
    // not a bare this.
    Platform::Ref<TimeSpawnTrigger> self = this;
    Platform::Engine::Current()->GetScheduler().DelayedCall(_delayBetweenSpawns, [self] {
        if (TimeSpawnTrigger* t = self.Get()) t->Trigger();
    }, false, this);
}

void TimeSpawner::Update() {
    const float now = Platform::Time::TimeSeconds();
    // Written as a negation so that a NaN time also returns here.
    if (!(now > _timeOfNextSpawn)) return;
    // Counted from now and not from the missed moment, so a long frame brings one object and no
    // burst. Due at 12 but reached at 12.5, a draw of 2 gives 14.5.
    _timeOfNextSpawn = now + Utilities::DMath::RandomFloat(_delayBetweenSpawns);
    const Platform::Transform& node = *GetTransform();
    if (_pooled) Kavo::Global::Pool::ZellPool::Spawn(template_, node.Position(), node.Rotation());
    else Platform::Instantiate(template_, nullptr, node.Position(), node.Rotation());
    ++_spawned;
}

}  // namespace Tessel::Gameplay

namespace Tessel {

Platform::SceneObject* TemplateSpawner::Spawn() {
    const std::string name = Utilities::EnumerableSugar::GetRandomElement(_templates);
    Platform::Transform* node = GetTransform();
    Platform::SceneObject* copy = _pooled ? Kavo::Global::Pool::ZellPool::Spawn(name, node, Platform::Quat::Identity())
                                          : Platform::Instantiate(name, node, node->Position(), Platform::Quat::Identity());
    ++_spawned;
    return copy;
}

void ArraySpawner::Start() {
    if (_rebuildOnStart) Rebuild();
}

// Removes just the objects it built earlier, so other children of the folder stay. This happens
// before the checks, so a count below 1 on one axis or an empty template list leaves the array
// empty.
int ArraySpawner::Rebuild() {
    for (auto& built : _built)
        if (built) Platform::Destroy(built.Get());
    _built.clear();
    // Fractions are cut downwards: 2.9 gives 2, and 0.9 gives 0, which builds nothing.
    const int nx = static_cast<int>(std::floor(_count.x));
    const int ny = static_cast<int>(std::floor(_count.y));
    const int nz = static_cast<int>(std::floor(_count.z));
    if (nx <= 0 || ny <= 0 || nz <= 0 || _templates.empty()) return 0;
    // Too large a grid is refused whole, not cut off at the limit.
    if (static_cast<long>(nx) * ny * nz > kMaxObjects) {
        Platform::Log::Error("ArraySpawner on '{0}': {1} x {2} x {3} objects is more than {4}; nothing built",
                             GetSceneObject()->Path(), nx, ny, nz, kMaxObjects);
        return 0;
    }
    std::vector<std::string> order = _templates;
    if (_shuffle) order = Utilities::EnumerableSugar::Shuffle(_templates);
    Platform::SceneObject* folder = _folder ? _folder.Get() : GetSceneObject();
    Platform::Transform& parent = folder->GetTransform();
    // Centres the grid on the parent's origin: three objects with a step of 2 start at 2 * -1 = -2
    // and stand at -2, 0 and 2.
    const Platform::Vector3 start = _fromMiddle ? Platform::Vector3{static_cast<float>(nx - 1), static_cast<float>(ny - 1),
                                                                    static_cast<float>(nz - 1)} * (-0.5f * _step)
                                                : Platform::Vector3{0, 0, 0};
    std::size_t next = 0;
    // x runs fastest, then y, then z, and this decides which template lands where. With three
    // templates the fifth object has index 4, and 4 % 3 = 1 takes the second one.
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                const Platform::Vector3 local = start + Platform::Vector3{static_cast<float>(x), static_cast<float>(y),
                                                                          static_cast<float>(z)} * _step;
                Platform::SceneObject* made = Platform::Instantiate(order[next++ % order.size()], &parent);
                made->GetTransform().SetLocalPosition(local);
                _built.emplace_back(made);
            }
    return static_cast<int>(_built.size());
}

}  // namespace Tessel
