/*
 * Keeps a button's interactivity in step with the player's money, checking again when the price is
 * set, when the button is enabled and when the money changes.
 */
#include "progression/PurchaseButton.h"

#include "flow/GameProgressionDatabase.h"
#include "kit/utilities/DMath.h"
#include "platform/engine/Log.h"
#include "platform/ui/UI.h"
#include "runtime/Refs.h"

namespace Tessel::UI {

using ::Source::Code::References::Refs;
using Tessel::Databases::GameProgressionDatabase;

void PurchaseButton::SetCost(float value) {
    if (Platform::Text* label = priceLabel.Get()) label->text = fmt::format("{0}$", Utilities::DMath::Round(value));
    // The unrounded price is what counts: 99.6 reads "100$", yet 99.7 in money is enough.
    _cost = value;
    // Before the first OnEnable there is no database, so the price is only stored and OnEnable
    // checks it.
    if (auto* db = dynamic_cast<GameProgressionDatabase*>(_database.Get())) UpdateInteractivity(db->Money.Value());
}

void PurchaseButton::UpdateInteractivity(float money) {
    const bool interactive = money >= _cost;
    SetIsInteractive(interactive);
    const float alpha = interactive ? 1.0f : _disabledAlpha;
    for (const auto& ref : otherActivityAssociatedLabels)
        if (Platform::Text* label = ref.Get()) label->color.a = alpha;
}

void PurchaseButton::OnEnable() {
    GameProgressionDatabase* db = Refs::GetNotNull<GameProgressionDatabase>();
    _database = db;
    _moneySubscription = db->Money.Changed.Subscribe([this](float money) { UpdateInteractivity(money); }, this);
    // The subscription reports later changes only, so the current amount is checked at once.
    UpdateInteractivity(db->Money.Value());
}

void PurchaseButton::OnDisable() {
    if (auto* db = dynamic_cast<GameProgressionDatabase*>(_database.Get())) db->Money.Changed.Unsubscribe(_moneySubscription);
    _moneySubscription = 0;
}

}  // namespace Tessel::UI
