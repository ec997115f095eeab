#pragma once
// A button that buys something: it shows its price and is interactive exactly while the money covers
// it, dimming the labels that belong to it when it is not.
#include <vector>

#include "kit/ui/DButton.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Platform {
class Text;
}

namespace Tessel::UI {

class PurchaseButton : public DButton {
public:
    Platform::Ref<Platform::Text> priceLabel;  // optional
    std::vector<Platform::Ref<Platform::Text>> otherActivityAssociatedLabels;

    float Cost() const { return _cost; }
    // Writes the price, rounded half to even, as "{0}$" into priceLabel, stores it, and checks the
    // money against it again.
    void SetCost(float value);
    // Interactive exactly when money >= the price; the associated labels take alpha 1, else the
    // button's disabled alpha.
    void UpdateInteractivity(float money);

    // Follows the money while switched on.
    void OnEnable() override;
    void OnDisable() override;

private:
    float _cost = 0;
    Platform::SubscriptionId _moneySubscription = 0;
    Platform::Ref<Platform::Object> _database;
};

}  // namespace Tessel::UI
