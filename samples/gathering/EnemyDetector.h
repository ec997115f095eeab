#pragma once
// Added to each worker: notices a beast entering the worker's trigger volume, and forgets it 3 s
// after a beast leaves (whichever beast it holds by then, even one that came back meanwhile).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class Beast;
namespace Platform {
class Task;
}

class EnemyDetector : public Platform::Component {
public:
    static constexpr float kForgetSeconds = 3.0f;

    bool EnemyInRange() const;
    Beast* DetectedBeast() const;
    // The detected beast's position, or the origin when there is none.
    Platform::Vector3 GetNearestBeastPosition() const;

    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

private:
    Platform::Task ForgetLater();

    Platform::Ref<Beast> _detectedBeast;
};
