/*
 * Feeds two panels of the developer overlay, one listing the pushed game states and one plotting
 * both cars. While the overlay is visible, the end-of-frame hook looks up the cars and samples
 * them into rings, which the car panel unrolls oldest first. That panel uses the car references
 * filled in by sampling and does no search itself, so a car reads as none until a frame has found
 * it.
 */
#include "app/DevPanels.h"

#include <algorithm>

#include "cars/Car.h"
#include "cars/CarEngine.h"
#include "flow/GameStateMachine.h"
#include "platform/render/DevOverlay.h"

namespace App {

using Kavo::Source::Cars::Car;
using Kavo::Source::Cars::EnemyCar;
using Kavo::Source::Cars::PlayerCar;

DevPanels::DevPanels() {
    // Both callbacks hold `this`, so the ids are kept for the destructor to remove the panels
    // before the object is gone.
    statesPanel_ = Platform::DevOverlay::AddPanel("Game states", [this] { DrawStates(); });
    carsPanel_ = Platform::DevOverlay::AddPanel("Cars", [this] { DrawCars(); });
}

DevPanels::~DevPanels() {
    Platform::DevOverlay::RemovePanel(statesPanel_);
    Platform::DevOverlay::RemovePanel(carsPanel_);
}

// Appends until kSamples are held, with head still 0, then overwrites the oldest pair. The 301st
// sample lands at index 0 and head becomes 1, now the oldest. Only the size of rpm is tested, so
// both vectors must grow together.
void DevPanels::Trace::Push(float r, float s) {
    if (rpm.size() < kSamples) {
        rpm.push_back(r);
        speed.push_back(s);
        return;
    }
    rpm[head] = r;
    speed[head] = s;
    head = (head + 1) % kSamples;
}

// With a full ring and head 1, out[0] is ring[1] and out[299] is ring[0], the newest. An empty
// ring skips the loop, so there is no modulo by zero.
std::vector<float> DevPanels::Trace::Ordered(const std::vector<float>& ring) const {
    std::vector<float> out(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) out[i] = ring[(head + i) % ring.size()];
    return out;
}

void DevPanels::OnEndOfFrame() {
    auto* overlay = Platform::Engine::Current()->GetSystem<Platform::DevOverlay>();
    // Nothing to sample for while nobody looks; a scene load clears the cached cars by itself.
    if (!overlay || !overlay->Visible()) return;
    Platform::Engine& engine = *Platform::Engine::Current();
    if (!player_) player_ = engine.FindObjectOfType<PlayerCar>();
    if (!enemy_) enemy_ = engine.FindObjectOfType<EnemyCar>();
    auto sample = [](Car* car, Trace& trace) {
        if (!car) return;
        auto* carEngine = car->Engine();
        // A car without an engine still records 0 revolutions, which keeps the two rings in step.
        trace.Push(carEngine ? carEngine->CurrentRevolutions() : 0.0f, car->CurrentSpeed());
    };
    sample(player_.Get(), playerTrace_);
    sample(enemy_.Get(), enemyTrace_);
}

void DevPanels::DrawStates() {
    auto* machine = Platform::Engine::Current()->FindObjectOfType<Tessel::Core::GameStateMachine>();
    if (!machine) {
        Platform::DevUi::Text("no state machine in this scene");
        return;
    }
    std::vector<std::string> names = machine->PushedStatesNames();
    if (names.empty()) Platform::DevUi::Text("no state pushed yet");
    for (std::size_t i = 0; i < names.size(); ++i) Platform::DevUi::Text(std::to_string(i + 1) + ". " + names[i]);
}

void DevPanels::DrawCars() {
    auto draw = [](const char* who, Car* car, const Trace& trace) {
        if (!car) {
            Platform::DevUi::Text(std::string(who) + ": none");
            return;
        }
        auto* carEngine = car->Engine();
        float maxRpm = carEngine && carEngine->MaxRevolutions > 0 ? static_cast<float>(carEngine->MaxRevolutions) : 9000.0f;
        std::vector<float> speed = trace.Ordered(trace.speed);
        // The speed axis follows the highest sample held, but at least 1, so a standing car still
        // gets a range above zero.
        float top = speed.empty() ? 1.0f : std::max(1.0f, *std::max_element(speed.begin(), speed.end()));
        Platform::DevUi::Text(std::string(who) + ": gear " + std::to_string(static_cast<int>(car->CurrentGear())));
        Platform::DevUi::Plot((std::string(who) + " rpm").c_str(), trace.Ordered(trace.rpm), 0.0f, maxRpm);
        Platform::DevUi::Plot((std::string(who) + " speed").c_str(), speed, 0.0f, top);
    };
    draw("player", player_.Get(), playerTrace_);
    draw("opponent", enemy_.Get(), enemyTrace_);
}

}  // namespace App
