#pragma once
// Spawners that copy scene objects or templates on request or on a clock, the triggers that ask them,
// and the array builder that lays out rows and grids of templates.
#include <string>
#include <vector>

#include "kit/pools/ScenePools.h"  // Required for: ISpawner
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Tessel::Gameplay {

// Copies one of its own children (they stay in place as the models) at its position, unrotated, as
// its child. Throws InvalidOperationException "No children in spawner!" at start without children.
class CloneSpawner : public Platform::Component, public ISpawner {
public:
    std::vector<Platform::Ref<Platform::SceneObject>> _templates;  // its children, taken at start

    void Start() override;
    // Throws the empty-list message of GetRandomElement before start or without templates.
    Platform::SceneObject* Spawn() override;
    int SpawnedCount() const { return _spawned; }

private:
    int _spawned = 0;
};

// Asks the spawner on its object (any ISpawner, a pool included) for an object.
class SpawnTrigger : public Platform::Component {
public:
    // The spawner on this object, found on first use; nullptr when there is none.
    ISpawner* Spawner();
    // Spawner()->Spawn(); nullptr without a spawner.
    Platform::SceneObject* Trigger();
    // For editor event lists.
    void TriggerSpawn() { Trigger(); }
    // Objects this trigger had made so far.
    int TriggeredCount() const { return _triggered; }

private:
    int _triggered = 0;
    Platform::Ref<Platform::Component> _spawnerComponent;
    ISpawner* _spawner = nullptr;
};

// Triggers once, `_delayBetweenSpawns` seconds (game time) after it starts.
class TimeSpawnTrigger : public SpawnTrigger {
public:
    float _delayBetweenSpawns = 0;

    void Start() override;
};

// Copies a template at its own world pose, at the scene root, every `_delayBetweenSpawns` seconds (a
// new draw each time) of game time; the first copy on the first frame whose game time is above 0.
class TimeSpawner : public Platform::Component {
public:
    std::string template_;  // data/templates/<template_>.json
    Platform::Vector2 _delayBetweenSpawns{1, 1};  // (min, max) seconds
    float _timeOfNextSpawn = 0;  // game time
    bool _pooled = false;  // through the process-wide pool: despawned copies are handed out again

    void Update() override;
    int SpawnedCount() const { return _spawned; }

private:
    int _spawned = 0;
};

}  // namespace Tessel::Gameplay

namespace Tessel {

// Copies one of its templates at its position, unrotated, as its child.
class TemplateSpawner : public Platform::Component, public Gameplay::ISpawner {
public:
    std::vector<std::string> _templates;  // names of data/templates/<name>.json
    bool _pooled = false;  // through the process-wide pool: despawned copies are handed out again

    // Throws the empty-list message of GetRandomElement without templates.
    Platform::SceneObject* Spawn() override;
    int SpawnedCount() const { return _spawned; }

private:
    int _spawned = 0;
};

enum class AutoCountMode : std::int32_t { None = 0, X = 1, XZ = 2 };

// A grid of templates, `_count` along x, y and z, `_step` units apart, cycling through the templates
// (in a shuffled order when `_shuffle`), under `_folder` (or itself). Built when it starts if
// `_rebuildOnStart`; a count of zero or less on an axis builds nothing.
class ArraySpawner : public Platform::Component {
public:
    static constexpr int kMaxObjects = 4096;  // a larger grid is refused with an error

    Platform::Vector3 _count{1, 1, 1};
    float _step = 1;
    std::vector<std::string> _templates;
    bool _shuffle = true;
    bool _rebuildOnStart = false;
    Platform::Ref<Platform::SceneObject> _folder;
    bool _fromMiddle = false;  // centred on the folder instead of starting at it
    AutoCountMode _autoCountMode = AutoCountMode::None;  // editor layout aid
    bool _showGizmo = true;
    bool _replayOnRebuild = false;

    void Start() override;
    // Destroys what it built before and builds the grid again; returns how many it made.
    int Rebuild();

private:
    std::vector<Platform::Ref<Platform::SceneObject>> _built;
};

// Templates and an offset for an editor placing tool; no run-time behaviour.
class TemplatePlacer : public Platform::Component {
public:
    std::vector<std::string> _templates;
    Platform::Vector3 _offset{0, 0, 0};
    const std::vector<std::string>& Templates() const { return _templates; }
    Platform::Vector3 Offset() const { return _offset; }
};

}  // namespace Tessel
