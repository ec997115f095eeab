/*
 * Reuses template instances in two separate ways. PoolHub maps each PoolType to a Pool, whose
 * queue holds idle members: Spawn takes one from the front, switches it on and starts its timer,
 * and PoolMember returns itself through HideEffect when the time is up. ObjectPool is a fixed ring
 * instead: a spawned object goes straight to the back of the queue and comes round again whether
 * or not it is still in use.
 */
#include "kit/pools/ScenePools.h"

#include <fmt/format.h>

#include <filesystem>

#include "kit/pools/PoolPreset.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/DevOverlay.h"

namespace Tessel {

using Platform::Ref;
using Platform::SceneObject;

namespace {

using Kavo::Global::Pool::TemplateProblem;

// Builds a template switched off, without any callback until it is first switched on.
SceneObject* InstantiateOff(const std::string& templateName, Platform::Transform* parent) {
    Platform::Engine& engine = *Platform::Engine::Current();
    // Inside this bracket callbacks wait, so the instance is already off when they could run.
    // Every way out must close the bracket, hence the abort before rethrowing.
    engine.BeginConstruction();
    SceneObject* instance = nullptr;
    try {
        instance = Platform::Instantiate(templateName, parent);
        instance->SetActive(false);
    } catch (...) {
        engine.AbortConstruction();
        throw;
    }
    engine.EndConstruction();
    return instance;
}

}  // namespace

// ---- PoolType ----

std::string PoolType::Label() const {
    if (!ResourcePath().empty()) return "resources/" + ResourcePath() + ".json";
    return Name().empty() ? std::string("PoolType") : Name();
}

// The three fields are checked independently, so one record can give up to three messages. A size
// or lifetime of 0 is valid.
std::vector<std::string> PoolType::Problems() const {
    std::vector<std::string> out;
    auto add = [&](const char* field, const std::string& problem) {
        out.push_back(fmt::format("{0}: component 'PoolType', field '{1}': {2}", Label(), field, problem));
    };
    if (std::string problem = TemplateProblem(template_); !problem.empty()) add("template", problem);
    if (size < 0) add("size", fmt::format("{0} is negative", size));
    if (lifetime < 0) add("lifetime", fmt::format("{0} is negative", lifetime));
    return out;
}

// ---- PoolMember ----

void PoolMember::HideAfter(Pool* pool, float delay) {
    // A new wait replaces the running one.
    _isHiding = true;
    _hideLeft = delay;
    _hidePool = pool;
}

void PoolMember::Update() {
    if (!_isHiding) return;
    // The time is taken off before the test, so a delay of 0 ends at the member's next Update, and
    // a delay of 2 with frames of 0.5 ends at the fourth.
    _hideLeft -= Platform::Time::DeltaTime();
    if (_hideLeft > 0) return;
    _isHiding = false;
    if (Pool* pool = _hidePool.Get()) pool->HideEffect(this);
    else GetSceneObject()->SetActive(false);  // its pool is gone: nothing would take it back
}

void PoolMember::OnDisable() {
    // Switched off by anyone: the wait stops with it.
    _isHiding = false;
}

// ---- Pool ----

void Pool::Start() {
    // A pool that PoolHub has already set up is skipped here, or it would be filled twice.
    if (!_initialized && _poolType) Init(nullptr);
}

// Passing null keeps the type assigned in data. Bad settings are logged but do not stop the pool;
// only a missing type throws.
void Pool::Init(PoolType* type) {
    if (type) _poolType = type;
    _initialized = true;
    if (!_poolType) throw Platform::NullReferenceException("Pool '" + GetSceneObject()->Name() + "': no PoolType");
    std::vector<std::string> problems = _poolType->Problems();
    for (const std::string& problem : problems) Platform::Log::Error("{0}", problem);
    // MakeMember stays quiet about a record whose problems have just been logged, and otherwise
    // logs its first failure only.
    _reported = !problems.empty();
    const int count = std::max(0, _poolType->size);
    for (int i = 0; i < count; ++i) {
        PoolMember* member = MakeMember();
        // Each instance comes from the same template, so after one failure the rest are not tried.
        if (!member) break;
        _instances.emplace_back(member);
    }
}

PoolMember* Pool::MakeMember() {
    // Checked again on each call because Spawn also comes here, even after Init found the template
    // unusable.
    if (!_poolType || !TemplateProblem(_poolType->template_).empty()) return nullptr;
    SceneObject* instance = nullptr;
    try {
        instance = InstantiateOff(_poolType->template_, &GetSceneObject()->GetTransform());
    } catch (const Platform::DataError& e) {
        if (!_reported) Platform::Log::Error("{0}: field 'template': {1}", _poolType->Label(), e.what());
        _reported = true;
        return nullptr;
    }
    Platform::Transform& node = instance->GetTransform();
    node.SetPositionAndRotation(GetSceneObject()->GetTransform().Position(), Platform::Quaternion(1, 0, 0, 0));
    auto* member = instance->GetComponent<PoolMember>();
    if (!member) {
        if (!_reported)
            Platform::Log::Error("{0}: component 'PoolType', field 'template': the template '{1}' has no PoolMember on its root",
                                 _poolType->Label(), _poolType->template_);
        _reported = true;
        // Without a PoolMember nothing could time the instance or put it back, so it is discarded.
        Platform::Destroy(instance);
        return nullptr;
    }
    return member;
}

SceneObject* Pool::Spawn(const Platform::Vector3& position) {
    PoolMember* member = nullptr;
    // Queued members may have been destroyed in the meantime; their handles read null and are
    // dropped until a live one turns up.
    while (!_instances.empty() && !member) {
        member = _instances.front().Get();
        _instances.pop_front();
    }
    // The size is a starting stock, not a limit: with five members all in use, a sixth is built,
    // and it joins the queue once hidden.
    if (!member) member = MakeMember();
    if (!member) return nullptr;
    SceneObject* object = member->GetSceneObject();
    // Placed before it is switched on, so code that runs on enabling sees the final position.
    object->GetTransform().SetPosition(position);
    object->SetActive(true);
    member->HideAfter(this, static_cast<float>(std::max(0, _poolType->lifetime)));
    return object;
}

// This is the only way back into the queue; switching the object off directly just stops its
// timer. Call it once per spawn, because each call adds an entry.
void Pool::HideEffect(PoolMember* member) {
    if (!Platform::IsAlive(member)) return;
    member->GetSceneObject()->SetActive(false);
    _instances.emplace_back(member);
}

void Pool::Update() {
    if (!debug || !_poolType) return;
    std::size_t off = 0;
    for (const Ref<PoolMember>& m : _instances)
        if (PoolMember* member = m.Get(); member && !member->GetSceneObject()->ActiveSelf()) ++off;
    // The text buffer is kept between frames to reuse its memory. "3 / 5" means three idle members
    // for a configured size of 5, and the first number can be the larger one after the pool has
    // grown.
    _watch.clear();
    fmt::format_to(std::back_inserter(_watch), "{0} / {1}", off, _poolType->size);
    Platform::DevOverlay::Watch("Pool objects affected", _watch);
}

// ---- PoolHub ----

void PoolHub::Awake() {
    for (PoolType* type : _poolTypes) CreatePool(type);
    for (const Ref<Pool>& ref : _manualSetupPools) {
        Pool* pool = ref.Get();
        if (!pool) continue;
        // Initialising here, before the pool's own Start, makes that Start do nothing.
        pool->Init(nullptr);
        // emplace refuses a key that is already present, so a type that is also in _poolTypes, or
        // shared by two manual pools, ends in this exception.
        if (!_pools.emplace(pool->Type(), ref).second)
            throw Platform::InvalidOperationException("PoolHub '" + GetSceneObject()->Name() + "': the pool type '" +
                                                      pool->Type()->Label() + "' is set up twice");
    }
}

void PoolHub::CreatePool(PoolType* type) {
    if (!type) throw Platform::ArgumentNullException("type");
    // A type listed twice in _poolTypes is simply ignored the second time.
    if (_pools.count(type)) return;
    SceneObject* object = SceneObject::Create(type->poolName);
    object->GetTransform().SetLocalPosition({0, 0, 0});
    object->GetTransform().SetParent(&GetSceneObject()->GetTransform(), true);  // stays at the world origin
    Pool* pool = object->AddComponent<Pool>();
    _pools.emplace(type, Ref<Pool>(pool));
    pool->Init(type);
}

SceneObject* PoolHub::Spawn(PoolType* type, const Platform::Vector3& position) {
    if (!type) throw Platform::ArgumentNullException("type");
    auto it = _pools.find(type);
    if (it == _pools.end() || !it->second) {
        // The dead entry has to go first, because CreatePool returns early for a type that still
        // has one. A type not seen before is added to the list instead.
        if (it != _pools.end()) _pools.erase(it);  // its pool object was destroyed: make a new one
        else _poolTypes.push_back(type);
        CreatePool(type);
        it = _pools.find(type);
    }
    return it->second->Spawn(position);
}

// Only looks up and never creates; null means either an unknown type or a pool that has been
// destroyed.
Pool* PoolHub::PoolOf(PoolType* type) const {
    auto it = _pools.find(type);
    return it == _pools.end() ? nullptr : it->second.Get();
}

}  // namespace Tessel

namespace Tessel::Gameplay {

void ObjectPool::Awake() {
    // An empty template name leaves the pool unset until code calls Init.
    if (!_template.empty() && !_initialized) Init(_template, _size);
}

void ObjectPool::Init(const std::string& templateName, int size) {
    _template = templateName;
    _size = size;
    // The queue also holds objects already handed out, so a second Init destroys those too.
    for (const Ref<SceneObject>& old : _reservedObjects)
        if (SceneObject* o = old.Get()) Platform::Destroy(o);
    _reservedObjects.clear();
    _initialized = true;
    for (int i = 0; i < size; ++i) {
        // At the template's own pose in the world, then kept there under this object.
        SceneObject* instance = InstantiateOff(templateName, nullptr);
        instance->GetTransform().SetParent(&GetSceneObject()->GetTransform(), true);
        _reservedObjects.emplace_back(instance);
    }
}

// With three objects A, B and C, the fourth call returns A again, even if it is still active.
// Destroyed objects are dropped and not replaced, so the ring shrinks, and it throws once none are
// left.
SceneObject* ObjectPool::Spawn() {
    SceneObject* object = nullptr;
    while (!_reservedObjects.empty() && !object) {
        object = _reservedObjects.front().Get();
        _reservedObjects.pop_front();
    }
    if (!_initialized || _template.empty() || !object) throw Platform::InvalidOperationException("Object pool isn't initialized!");
    object->SetActive(true);
    if (auto* body = object->GetComponent<Platform::Rigidbody>()) {
        // A reused body would otherwise carry on with the motion of its last use.
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    _reservedObjects.emplace_back(object);
    return object;
}

}  // namespace Tessel::Gameplay
