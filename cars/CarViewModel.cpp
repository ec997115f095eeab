#include "cars/CarViewModel.h"

#include <algorithm>

#include "kit/pools/ZellPool.h"
#include "platform/engine/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Render.h"

namespace Kavo::Source::Cars {

using Platform::Vector3;

void CarViewModel::Awake() {
    cachedTransform = GetTransform();
    GameStateMachineUser::Awake();
}

const std::vector<Platform::Ref<CarWheel>>& CarViewModel::Wheels() {
    if (!_wheelsFound) {
        std::vector<CarWheel*> found;
        GetComponentsInChildren(found, true);
        _wheels.assign(found.begin(), found.end());
        _wheelsFound = true;
    }
    return _wheels;
}

void CarViewModel::WheelsOf(CarWheelType type, std::vector<CarWheel*>& out) {
    out.clear();
    for (const Platform::Ref<CarWheel>& ref : Wheels())
        if (CarWheel* wheel = ref.Get(); wheel && wheel->carWheelType == type) out.push_back(wheel);
}

namespace {
Platform::Transform* Part(Platform::Transform& root, std::string_view name) { return root.Find(name); }

void Paint(Platform::Transform* part, const Platform::Color& color) {
    if (!part) return;
    if (auto* renderer = part->GetSceneObject()->GetComponent<Platform::MeshRenderer>()) renderer->color = color;
}

void Place(Platform::Transform* part, const Vector3& position, const Vector3& scale) {
    if (!part) return;
    part->SetLocalPosition(position);
    part->SetLocalScale(scale);
}
}  // namespace

void CarModelShape::Apply() {
    Platform::Transform& root = *GetTransform();
    const float halfLength = length * 0.5f;
    const float bodyY = rideHeight + bodyHeight * 0.5f;
    const float roofY = rideHeight + bodyHeight;

    Platform::Transform* body = Part(root, "Body");
    Place(body, {0, bodyY, 0}, {width, bodyHeight, length});
    Paint(body, bodyColor);

    Platform::Transform* cabin = Part(root, "Cabin");
    Place(cabin, {0, roofY + cabinHeight * 0.5f, cabinOffset}, {width * cabinWidth, cabinHeight, length * cabinLength});
    Paint(cabin, cabinColor);

    // A racing stripe over the bonnet, in front of the cabin.
    Platform::Transform* stripe = Part(root, "Stripe");
    const float cabinFront = cabinOffset + length * cabinLength * 0.5f;
    const float stripeLength = std::max(halfLength - cabinFront - 0.1f, 0.2f);
    Place(stripe, {0, roofY + 0.005f, cabinFront + stripeLength * 0.5f}, {width * 0.26f, 0.02f, stripeLength});
    Paint(stripe, trimColor);

    Platform::Transform* wing = Part(root, "Spoiler");
    if (wing) {
        wing->GetSceneObject()->SetActive(spoiler);
        Place(wing, {0, roofY + 0.12f, -halfLength + 0.25f}, {width * 0.95f, 0.08f, 0.4f});
        Paint(wing, trimColor);
    }

    // Wheels: the CarWheel object is the spin pivot on the axle; its children are the tyre (a
    // cylinder turned onto the x axis) and a spoke across it, so the spin can be seen.
    const float axle = halfLength * wheelbase;
    const float side = width * 0.5f + wheelWidth * 0.1f;
    const struct {
        const char* name;
        float x, z;
    } wheels[] = {{"Wheel_FL", -side, axle}, {"Wheel_FR", side, axle}, {"Wheel_RL", -side, -axle}, {"Wheel_RR", side, -axle}};
    for (const auto& w : wheels) {
        Platform::Transform* pivot = Part(root, w.name);
        if (!pivot) continue;
        pivot->SetLocalPosition({w.x, wheelRadius, w.z});
        pivot->SetLocalScale({1, 1, 1});
        Platform::Transform* tyre = pivot->Find("Tyre");
        // The cylinder primitive is two units tall: half the width on its axis.
        Place(tyre, {0, 0, 0}, {wheelRadius * 2, wheelWidth * 0.5f, wheelRadius * 2});
        Paint(tyre, wheelColor);
        Platform::Transform* spoke = pivot->Find("Spoke");
        const float outside = w.x < 0 ? -1.0f : 1.0f;
        Place(spoke, {outside * (wheelWidth * 0.5f + 0.01f), 0, 0}, {0.02f, wheelRadius * 1.5f, wheelRadius * 0.35f});
        Paint(spoke, rimColor);
    }

    // Pipes under the rear bumper; each carries its flames at its open end.
    Platform::Transform* left = Part(root, "Exhaust_L");
    Platform::Transform* right = Part(root, "Exhaust_R");
    const float pipeY = rideHeight + 0.08f;
    const float pipeZ = -halfLength - 0.05f;
    if (twinExhaust) {
        if (left) left->SetLocalPosition({-width * 0.28f, pipeY, pipeZ});
        if (right) {
            right->GetSceneObject()->SetActive(true);
            right->SetLocalPosition({width * 0.28f, pipeY, pipeZ});
        }
    } else {
        if (left) left->SetLocalPosition({0, pipeY, pipeZ});
        if (right) right->GetSceneObject()->SetActive(false);
    }
}

namespace CarModels {

Platform::SceneObject* Spawn(std::string_view templateName, Platform::Transform* parent) {
    // Placed as its parent is, so a model on the turntable or on a car's body turns with it.
    const Platform::Quaternion rotation = parent ? parent->Rotation() : Platform::Quaternion(1, 0, 0, 0);
    return Kavo::Global::Pool::ZellPool::Spawn(templateName, parent, rotation);
}

void Despawn(Platform::SceneObject* model) {
    if (!Platform::IsAlive(model)) return;
    try {
        Kavo::Global::Pool::ZellPool::Despawn(model, false);
    } catch (const Platform::InvalidOperationException&) {
        // A model the pool did not make (placed in a scene by hand): it goes for good.
        Platform::DestroyImmediate(model);
    }
}

}  // namespace CarModels

}  // namespace Kavo::Source::Cars
