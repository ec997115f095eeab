// Cached component lookups and the plain engine lookups.
#include "kit/utilities/ComponentExtensions.h"
#include "kit/utilities/ObjectExt.h"

#include <gtest/gtest.h>

#include "tests/host/TestHost.h"

namespace UtilitiesTests {
namespace {
using Kavo::Global::System::ObjectExt;
using Platform::SceneObject;
using Platform::Testing::TestHost;

// Two empty component types give the lookups distinct things to search for. The cached lookups are
// tested for repeated hits, destroyed components, misses and many short-lived objects; the plain
// engine lookups are tested on a parent and child pair. In each test the host comes first, since
// it creates the objects.
struct Wheel : Platform::Component {};
struct Body : Platform::Component {};

TEST(ComponentExtensions, TheFirstLookupIsCachedAndReturnedAgain) {
    TestHost host;
    SceneObject* car = host.CreateObject("car");
    Wheel* wheel = car->AddComponent<Wheel>();
    Body* body = car->AddComponent<Body>();
    EXPECT_EQ(ComponentExtensions::GetComponentCached<Wheel>(car), wheel);
    // Asking through a component searches the object it sits on, so the Body leads to the Wheel
    // beside it.
    EXPECT_EQ(ComponentExtensions::GetComponentCached<Wheel>(body), wheel);
    Wheel* out = nullptr;
    EXPECT_TRUE(ComponentExtensions::TryGetComponentCached(body, out));
    EXPECT_EQ(out, wheel);
}

TEST(ComponentExtensions, ADestroyedCachedComponentIsLookedUpAgain) {
    TestHost host;
    SceneObject* car = host.CreateObject("car");
    Wheel* first = car->AddComponent<Wheel>();
    EXPECT_EQ(ComponentExtensions::GetComponentCached<Wheel>(car), first);
    // The cache still has an entry for `first` at this point. The next lookup must notice that the
    // component is gone and return null, not the old pointer.
    Platform::DestroyImmediate(first);
    EXPECT_EQ(ComponentExtensions::GetComponentCached<Wheel>(car), nullptr);
    // Added after a lookup that found nothing: a remembered miss would hide this component.
    Wheel* second = car->AddComponent<Wheel>();
    EXPECT_EQ(ComponentExtensions::GetComponentCached<Wheel>(car), second);
}

TEST(ComponentExtensions, NothingFoundMeansNothingCachedAndFalse) {
    TestHost host;
    SceneObject* car = host.CreateObject("car");
    // A non-null junk pointer, never dereferenced. It makes the null check below prove that a
    // failed lookup overwrites `out`; starting from null would prove nothing.
    Body* out = reinterpret_cast<Body*>(car);
    EXPECT_FALSE(ComponentExtensions::TryGetComponentCached(car, out));
    EXPECT_EQ(out, nullptr);
    Body* later = car->AddComponent<Body>();
    EXPECT_TRUE(ComponentExtensions::TryGetComponentCached(car, out));
    EXPECT_EQ(out, later);
    // The cast gives the null a type, as the argument has to be an object or a component.
    EXPECT_EQ(ComponentExtensions::GetComponentCached<Body>(static_cast<SceneObject*>(nullptr)), nullptr);
}

// Memory freed in one round can be handed out again in the next, so a new object may get the
// address of a destroyed one. The assertion fails if an answer kept for the old object is given
// for the new one.
TEST(ComponentExtensions, ManyObjectsComeAndGoWithoutStaleAnswers) {
    TestHost host;
    for (int round = 0; round < 5; ++round) {
        std::vector<SceneObject*> objects;
        for (int i = 0; i < 100; ++i) {
            SceneObject* o = host.CreateObject("o");
            Wheel* w = o->AddComponent<Wheel>();
            ASSERT_EQ(ComponentExtensions::GetComponentCached<Wheel>(o), w);
            objects.push_back(o);
        }
        for (SceneObject* o : objects) Platform::DestroyImmediate(o);
        host.Step();
    }
}

// The Body is on the root and the Wheel on the child: Get sees only the object itself, while
// GetInChildren also goes down the hierarchy.
TEST(ObjectExt, PlainLookupsReturnNothingRatherThanFail) {
    TestHost host;
    SceneObject* root = host.CreateObject("root");
    SceneObject* child = host.CreateObject("child", &root->GetTransform());
    Wheel* w = child->AddComponent<Wheel>();
    Body* b = root->AddComponent<Body>();
    EXPECT_EQ(ObjectExt::Find<Wheel>(), w);
    EXPECT_EQ(ObjectExt::Finds<Wheel>().size(), 1u);
    EXPECT_EQ(ObjectExt::Get<Wheel>(*root), nullptr);
    EXPECT_EQ(ObjectExt::Get<Body>(*b), b);
    EXPECT_EQ(ObjectExt::Gets<Body>(*root).size(), 1u);
    EXPECT_EQ(ObjectExt::GetInChildren<Wheel>(*b), w);
    EXPECT_EQ(ObjectExt::GetsInChildren<Wheel>(*root), (std::vector<Wheel*>{w}));
    // Find and GetInChildren pass over inactive objects, so the same Wheel is no longer found
    // although it still exists.
    child->SetActive(false);
    EXPECT_EQ(ObjectExt::Find<Wheel>(), nullptr);
    EXPECT_EQ(ObjectExt::GetInChildren<Wheel>(*root), nullptr);
}

}  // namespace
}  // namespace UtilitiesTests
