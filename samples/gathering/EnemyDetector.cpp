#include "samples/gathering/EnemyDetector.h"

#include "platform/physics/Physics.h"  // Required for: Collider, its body
#include "platform/tasks/Task.h"
#include "samples/gathering/Beast.h"

namespace {
// The beast a collider belongs to: on the collider's object, or on the object of its body.
Beast* BeastOf(Platform::Collider& other) {
    if (Beast* beast = other.GetComponent<Beast>()) return beast;
    Platform::Rigidbody* body = other.AttachedRigidbody();
    return body ? body->GetComponent<Beast>() : nullptr;
}
}  // namespace

bool EnemyDetector::EnemyInRange() const { return static_cast<bool>(_detectedBeast); }
Beast* EnemyDetector::DetectedBeast() const { return _detectedBeast.Get(); }

Platform::Vector3 EnemyDetector::GetNearestBeastPosition() const {
    const Beast* beast = _detectedBeast.Get();
    return beast ? beast->GetTransform()->Position() : Platform::Vectors::Zero;
}

void EnemyDetector::OnTriggerEnter(Platform::Collider& other) {
    if (Beast* beast = BeastOf(other)) _detectedBeast = beast;
}

void EnemyDetector::OnTriggerExit(Platform::Collider& other) {
    if (BeastOf(other)) ForgetLater();
}

Platform::Task EnemyDetector::ForgetLater() {
    co_await Platform::WaitSeconds{kForgetSeconds};
    _detectedBeast = nullptr;
}
