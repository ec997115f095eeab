#pragma once
// The unattended player's shopping on the start screen, before the start tap: it buys through the
// same garage and upgrade buttons a person taps (a press on one frame, the release on the next), so
// prices, refusals and effects are the game's own.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace Platform {
class Component;
}

namespace App {

// none: buys nothing. cheapest-upgrade: taps the cheapest upgrade card of the player's car it can
// afford until none is left. best-car: when the dearest car it can afford is dearer than the one it
// drives, opens the garage, pages to that car, buys it and closes the garage; no upgrades.
enum class GaragePolicy { None, CheapestUpgrade, BestCar };

// "none", "cheapest-upgrade", "best-car"; nullopt for anything else.
std::optional<GaragePolicy> ParseGaragePolicy(std::string_view name);

class GarageShopper {
public:
    // Frames between the release of one tap and the next press: effects and labels settle.
    static constexpr int kFramesBetweenTaps = 6;
    // A start screen's shopping stops after this many taps, whatever is left.
    static constexpr int kMaxTaps = 80;

    explicit GarageShopper(GaragePolicy policy) : policy_(policy) {}

    // A new scene: nothing bought yet.
    void Reset();
    // One frame of shopping; false once there is nothing more to do in this scene (at once for none).
    bool Step();
    // Money spent in this scene.
    float Spent() const { return spent_; }

private:
    // The next element to tap for the policy, or nullptr when done.
    const Platform::Component* NextUpgradeTap();
    const Platform::Component* NextCarTap();
    bool Tap(const Platform::Component* element);

    GaragePolicy policy_;
    bool done_ = false;
    bool pointerDown_ = false;
    Platform::Vector2 pointerAt_{0, 0};
    int wait_ = 0;
    int taps_ = 0;
    float spent_ = 0;
    std::optional<float> moneyBefore_;
};

}  // namespace App
