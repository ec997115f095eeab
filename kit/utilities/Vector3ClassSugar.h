#pragma once
// Per-axis read and write of a vector that lives behind a getter and a setter (a node's position,
// its Euler angles): `Vector3ClassSugar::Position(node).SetY(0)`.
#include <functional>

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace Platform {
class Rigidbody;
}

namespace Tessel::Utilities {

class Vector3ClassSugar {
public:
    class Vector3Class {
    public:
        using Getter = std::function<Platform::Vector3()>;
        using Setter = std::function<void(const Platform::Vector3&)>;
        Vector3Class(Getter getter, Setter setter) : getter_(std::move(getter)), setter_(std::move(setter)) {}

        // Each read goes through the getter; each write reads, replaces one component, writes back.
        float x() const { return getter_().x; }
        float y() const { return getter_().y; }
        float z() const { return getter_().z; }
        void SetX(float v) { Write(0, v); }
        void SetY(float v) { Write(1, v); }
        void SetZ(float v) { Write(2, v); }

    private:
        void Write(int axis, float v) {
            Platform::Vector3 value = getter_();
            value[axis] = v;
            setter_(value);
        }
        Getter getter_;
        Setter setter_;
    };

    // World position of the node. The view follows the node's object and fails with
    // NullReferenceException "target" when used after it was destroyed; a null node fails at once.
    static Vector3Class Position(Platform::Transform* target);
    // Local position.
    static Vector3Class LocalPosition(Platform::Transform* target);
    // World Euler angles in degrees.
    static Vector3Class Euler(Platform::Transform* target);
    // Local Euler angles in degrees.
    static Vector3Class LocalEuler(Platform::Transform* target);
    // Linear velocity of a physics body, in units per second.
    static Vector3Class Velocity(Platform::Rigidbody* target);
};

}  // namespace Tessel::Utilities
