#pragma once
// A small physics scene for tests: an engine at 50 frames per second (one fixed step per frame), a
// PhysicsWorld, helpers to place bodies and colliders, and a component that logs contact callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "tests/host/TestHost.h"

namespace Platform::Testing {

// Writes each contact callback of its object to a shared journal as "<id> enter|exit|collide <other>".
struct ContactLog : Component {
    std::string id = "?";
    std::vector<std::string>* journal = nullptr;
    int enters = 0;
    int exits = 0;
    int collisions = 0;
    // What the last collision said (its pointers die with the callback).
    Vector3 lastNormal{0, 0, 0};
    Vector3 lastRelativeVelocity{0, 0, 0};
    Vector3 lastImpulse{0, 0, 0};
    Collider* lastOther = nullptr;
    Rigidbody* lastOtherBody = nullptr;
    int lastContactCount = 0;

    void Note(const std::string& what) {
        if (journal) journal->push_back(id + " " + what);
    }
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        Note("enter " + other.GetSceneObject()->Name());
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        Note("exit " + other.GetSceneObject()->Name());
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        lastOther = c.collider;
        lastOtherBody = c.rigidbody;
        lastRelativeVelocity = c.relativeVelocity;
        lastImpulse = c.impulse;
        lastContactCount = static_cast<int>(c.contacts.size());
        if (!c.contacts.empty()) lastNormal = c.contacts[0].normal;
        Note("collide " + c.sceneObject->Name());
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Before the host: the engine's teardown still tells listeners about exits.
    std::vector<std::string> journal;
    TestHost host{EngineConfig{50, 4}};
    PhysicsWorld* world = host.GetEngine().AddSystem<PhysicsWorld>();

    SceneObject* Object(const std::string& name, const Vector3& position, Transform* parent = nullptr) {
        SceneObject* o = host.CreateObject(name, parent);
        o->GetTransform().SetPosition(position);
        return o;
    }
    BoxCollider* Box(SceneObject* o, const Vector3& size, bool trigger = false) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    SceneObject* BoxObject(const std::string& name, const Vector3& position, const Vector3& size, bool trigger = false,
                           Transform* parent = nullptr) {
        SceneObject* o = Object(name, position, parent);
        Box(o, size, trigger);
        return o;
    }
    Rigidbody* Body(SceneObject* o, bool kinematic, bool gravity = true) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    }
    ContactLog* Listen(SceneObject* o, const std::string& id) {
        auto* log = o->AddComponent<ContactLog>();
        log->id = id;
        log->journal = &journal;
        return log;
    }
    void Steps(int frames) { host.Step(frames); }
};

}  // namespace Platform::Testing
