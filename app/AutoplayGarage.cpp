/*
 * Shops by simulated taps, one small step per frame. Step lets go of a held press, waits out the
 * gap between taps, then picks the next element from what is on screen and affordable at that
 * moment. No plan is stored: opening the garage, paging, buying and closing follow from looking
 * again after each tap. Once done_ is set, Step returns false until Reset.
 */
#include "app/AutoplayGarage.h"

#include <algorithm>
#include <vector>

#include "cars/Car.h"
#include "cars/CarConfig.h"
#include "flow/GameProgressionDatabase.h"
#include "kit/ui/DButton.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"
#include "progression/CarProgression.h"
#include "progression/CarUpgradePreset.h"
#include "progression/CarUpgrades.h"
#include "progression/CarsContainer.h"
#include "progression/PlayerCarGarage.h"

namespace App {

using namespace Kavo::Source::Cars;

std::optional<GaragePolicy> ParseGaragePolicy(std::string_view name) {
    if (name == "none") return GaragePolicy::None;
    if (name == "cheapest-upgrade") return GaragePolicy::CheapestUpgrade;
    if (name == "best-car") return GaragePolicy::BestCar;
    return std::nullopt;
}

void GarageShopper::Reset() {
    done_ = false;
    pointerDown_ = false;
    wait_ = 0;
    taps_ = 0;
    spent_ = 0;
    // Left empty so that the next Step that reads the money takes it as the new baseline.
    moneyBefore_.reset();
}

namespace {
// Without a database the balance is 0, so nothing with a price looks affordable.
float Money() {
    auto* db = Platform::FindObjectOfType<Tessel::Databases::GameProgressionDatabase>();
    return db ? db->Money.Value() : 0.0f;
}

bool Shown(const Platform::Component* c) { return c && c->GetSceneObject()->ActiveInHierarchy(); }
}  // namespace

bool GarageShopper::Step() {
    if (done_) return false;
    Platform::Engine* engine = Platform::Engine::Current();
    if (!engine) return false;
    if (pointerDown_) {
        engine->GetInput().QueueMouseButton(0, false, pointerAt_);
        pointerDown_ = false;
        // A press on frame N is released on N+1, six frames pass, and the next press comes on N+8.
        wait_ = kFramesBetweenTaps;
        return true;
    }
    if (wait_ > 0) {
        --wait_;
        return true;
    }
    const float money = Money();
    if (!moneyBefore_) moneyBefore_ = money;
    // Measured from the balance, not summed from prices: 500 falling to 380 gives 120. It runs
    // before the checks that end the shopping, so the last purchase is counted, and a balance that
    // grew gives 0.
    spent_ = std::max(0.0f, *moneyBefore_ - money);
    if (policy_ == GaragePolicy::None || taps_ >= kMaxTaps) {
        done_ = true;
        return false;
    }
    const Platform::Component* next = policy_ == GaragePolicy::CheapestUpgrade ? NextUpgradeTap() : NextCarTap();
    // Tap refuses null, so having nothing left to buy and a wanted button being hidden both end
    // the shopping.
    if (!Tap(next)) {
        done_ = true;
        return false;
    }
    ++taps_;
    return true;
}

const Platform::Component* GarageShopper::NextUpgradeTap() {
    std::vector<CarUpgradeButton*> cards;
    Platform::FindObjectsOfType(cards, false);
    const float money = Money();
    CarUpgradeButton* best = nullptr;
    for (CarUpgradeButton* card : cards) {
        Tessel::UI::DButton* button = card->button.Get();
        if (!card->upgradePreset || card->IsAtMaxLevel() || card->CurrentCost() > money) continue;
        if (!Shown(button) || !button->IsInteractive()) continue;
        // On equal costs the card found first stays.
        if (!best || card->CurrentCost() < best->CurrentCost()) best = card;
    }
    return best ? best->button.Get() : nullptr;
}

const Platform::Component* GarageShopper::NextCarTap() {
    auto* garage = Platform::FindObjectOfType<PlayerCarGarage>();
    auto* screen = Platform::FindObjectOfType<UiPlayerCarGarage>();
    auto* configs = Platform::FindObjectOfType<PlayerCarConfigs>();
    PlayerCar* player = PlayerCar::Instance();
    if (!garage || !screen || !configs || !configs->GetContainer() || !player) return nullptr;
    const float money = Money();
    const CarConfig* current = player->Config();
    const int currentCost = current ? current->carCost : 0;
    const CarConfig* target = nullptr;
    // Picks the dearest locked car that is affordable and dearer than the current one. With 1000
    // in hand and a car costing 300, locked cars at 250, 600, 900 and 1500 give the 900 one.
    for (const CarConfig* car : configs->GetContainer()->allCars) {
        if (!car || CarProgression::IsCarUnlocked(*car)) continue;
        if (static_cast<float>(car->carCost) > money || car->carCost <= currentCost) continue;
        if (!target || car->carCost > target->carCost) target = car;
    }
    // No target with the garage open means closing it; on the next look it is closed, and null
    // ends the shopping.
    if (!target) return garage->IsOpen() ? screen->closeGarageButton.Get() : nullptr;
    if (!garage->IsOpen()) return screen->openGarageButton.Get();
    if (garage->GetSelectedConfig() == target) return screen->purchaseNewCarButton.Get();
    // Pages one car per tap; kMaxTaps bounds this if the target never comes up.
    return screen->nextCarButton.Get();
}

// Only presses; the next Step releases at the same point. On failure no pointer is left held.
bool GarageShopper::Tap(const Platform::Component* element) {
    if (!Shown(element)) return false;
    auto* rect = element->GetComponent<Platform::RectTransform>();
    if (!rect) return false;
    pointerAt_ = rect->ScreenRect().Center();
    Platform::Engine::Current()->GetInput().QueueMouseButton(0, true, pointerAt_);
    pointerDown_ = true;
    return true;
}

}  // namespace App
