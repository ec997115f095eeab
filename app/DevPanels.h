#pragma once
// The game's panels in the developer overlay (F1): the state machine's history, and live plots of the
// revolutions and speed of the player's car and the opponent.
#include <vector>

#include "platform/engine/Engine.h"

namespace Kavo::Source::Cars {
class PlayerCar;
class EnemyCar;
}  // namespace Kavo::Source::Cars

namespace App {

class DevPanels : public Platform::EngineSystem {
public:
    DevPanels();
    ~DevPanels() override;
    // Samples both cars once per frame (phase 8) into rings of kSamples values.
    void OnEndOfFrame() override;
    static constexpr std::size_t kSamples = 300;  // 4 s at 75 fps
    // Samples held for the player's car and the opponent (up to kSamples each).
    std::size_t PlayerSamples() const { return playerTrace_.rpm.size(); }
    std::size_t OpponentSamples() const { return enemyTrace_.rpm.size(); }

private:
    struct Trace {
        std::vector<float> rpm, speed;
        std::size_t head = 0;
        void Push(float r, float s);
        std::vector<float> Ordered(const std::vector<float>& ring) const;
    };
    void DrawStates();
    void DrawCars();
    Platform::Ref<Kavo::Source::Cars::PlayerCar> player_;
    Platform::Ref<Kavo::Source::Cars::EnemyCar> enemy_;
    Trace playerTrace_, enemyTrace_;
    int statesPanel_ = 0, carsPanel_ = 0;
};

}  // namespace App
