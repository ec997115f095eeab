// Copies of live objects: every registered field, references inside the tree moved to the copies,
// references outside kept, the copies woken together.
#include <gtest/gtest.h>

#include "platform/data/Data.h"
#include "tests/platform/data/DataTestSupport.h"

namespace Platform::DataTesting {
namespace {

class Clone : public DataTest {};

// Copies a tree that holds references to objects, components and event targets, both inside and
// outside itself. An inner reference left pointing at the original would make the copy drive
// someone else's lid.
TEST_F(Clone, CopiesFieldsHierarchyAndMovesInnerReferencesToTheCopies) {
    SceneObject* outside = SceneObject::Create("Outside");
    auto* outsideMarker = outside->AddComponent<Marker>();
    SceneObject* original = InstantiateFromText(R"({"name": "Crate", "layer": 3, "tag": "Loot",
        "components": [{"type": "Mover", "id": "m", "fields": {
            "speed": 7, "gear": 3, "label": "crate", "mode": "Drift", "offset": [1, 2, 3], "color": "#FF0000",
            "delay": [0.5, 1], "steps": [4, 5], "weights": [1, 2, 3], "curve": [[0, 0], [1, 2]],
            "tuning": {"low": 100}, "target": "lid", "marker": "lidMark",
            "onArrive": [{"target": "m", "method": "Hit"}, {"target": "lid", "method": "SetActive", "argument": false}]}}],
        "children": [{"id": "lid", "name": "Lid", "position": [0, 1, 0], "active": false,
                      "components": [{"type": "Marker", "id": "lidMark", "fields": {"value": 9}}]}]})",
                                                "crate");
    auto* mover = original->GetComponent<Mover>();
    // From here the original is changed in memory. The copy must show the added call and the
    // disabled state, so it has to be made from the live object and not from the JSON text.
    mover->Follow(original->GetTransform().Find("Lid")->GetSceneObject());
    mover->onArrive.AddCall(outsideMarker, "");  // a call to a target outside the tree (never invoked)
    mover->SetEnabled(false);
    SceneObject* parent = SceneObject::Create("Parent");

    SceneObject* copy = Instantiate(*original, &parent->GetTransform(), {10, 0, 0}, Quat::Euler({0, 90, 0}));
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->Name(), "Crate");
    EXPECT_EQ(copy->layer, 3);
    EXPECT_EQ(copy->tag, "Loot");
    EXPECT_EQ(copy->GetTransform().Parent(), &parent->GetTransform());
    EXPECT_EQ(copy->GetTransform().Position(), Vector3(10, 0, 0));
    auto* copied = copy->GetComponent<Mover>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->Enabled());
    EXPECT_EQ(copied->speed, 7);
    EXPECT_EQ(copied->gear, 3);
    EXPECT_EQ(copied->label, "crate");
    EXPECT_EQ(copied->mode, Mode::Drift);
    EXPECT_EQ(copied->offset, Vector3(1, 2, 3));
    EXPECT_EQ(copied->color, Color::Red());
    // Containers are compared by value, so the lists must arrive with the same elements in the
    // same order.
    EXPECT_EQ(copied->steps, (std::vector<int>{4, 5}));
    EXPECT_EQ(copied->weights, (std::array<float, 3>{1, 2, 3}));
    EXPECT_FLOAT_EQ(copied->curve.Evaluate(1), 2);
    EXPECT_EQ(copied->tuning.low, 100);

    Transform* lid = copy->GetTransform().Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_FALSE(lid->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(lid->LocalPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(copied->target.Get(), lid->GetSceneObject()) << "inner references point into the copy";
    EXPECT_EQ(copied->marker.Get(), lid->GetSceneObject()->GetComponent<Marker>());
    EXPECT_EQ(copied->marker->value, 9);
    // Two calls come from the JSON and the third from AddCall, in that order. A call on a
    // component keeps its target in target, while SetActive on a whole object keeps it in object,
    // which is why the second check reads another member.
    ASSERT_EQ(copied->onArrive.Calls().size(), 3u);
    EXPECT_EQ(copied->onArrive.Calls()[0].target.Get(), copied);
    EXPECT_EQ(copied->onArrive.Calls()[1].object.Get(), lid->GetSceneObject());
    EXPECT_EQ(copied->onArrive.Calls()[2].target.Get(), outsideMarker) << "outer references stay";
    // The original is untouched.
    EXPECT_EQ(mover->target.Get(), original->GetTransform().Find("Lid")->GetSceneObject());
}

TEST_F(Clone, CopiesAreWokenTogetherAndUnregisteredComponentsAreLeftOutWithAWarning) {
    // Declared inside the test and not registered, so the copier has no description of its fields
    // to work from.
    struct Unregistered : Component {};
    SceneObject* original = SceneObject::Create("Original");
    original->AddComponent<Probe>()->label = "a";
    original->AddComponent<Unregistered>();
    SceneObject* child = SceneObject::Create("Child", &original->GetTransform());
    child->AddComponent<Probe>()->label = "b";
    // Waking the originals may have written entries of its own, so the log is emptied to leave
    // just those of the copies.
    ProbeLog().clear();
    SceneObject* copy = Instantiate(*original, nullptr, {0, 0, 0}, Quat::Identity());
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    EXPECT_TRUE(host->Logs().Contains("is not a registered type"));
    // An assertion, because the next line indexes the log.
    ASSERT_GE(ProbeLog().size(), 2u);
    // The label is already "a" when Awake runs, so fields are filled in before the copies are
    // woken, and the root comes first.
    EXPECT_EQ(ProbeLog()[0], "a.Awake");
    auto* probe = copy->GetComponent<Probe>();
    EXPECT_EQ(probe->othersAliveAtAwake, 2) << "the child's copy already existed when the root's woke";
}

}  // namespace
}  // namespace Platform::DataTesting
