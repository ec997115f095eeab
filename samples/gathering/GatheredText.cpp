/*
 * Mirrors a worker's carried count in a text label, by subscribing to the worker's change event
 * for as long as this component lives.
 */
#include "samples/gathering/GatheredText.h"

#include <fmt/format.h>  // Required for: the count as text

#include "platform/engine/SceneObject.h"
#include "platform/render/WorldText.h"  // Required for: the label
#include "samples/gathering/Gatherer.h"

void GatheredText::Start() {
    _text = GetComponent<Platform::WorldText>();
    Gatherer* gatherer = GetComponentInParent<Gatherer>(true);
    _gatherer = gatherer;
    if (!gatherer) return;
    _subscription = gatherer->OnGatheredChanged.Subscribe([this](int count) { Show(count); }, this);
    // The event reports changes only, so the count held at this moment is written once directly.
    Show(gatherer->Gathered());
}

void GatheredText::OnDestroy() {
    if (Gatherer* gatherer = _gatherer.Get()) gatherer->OnGatheredChanged.Unsubscribe(_subscription);
}

void GatheredText::Show(int count) {
    if (Platform::WorldText* text = _text.Get()) text->text = fmt::format("{0}", count);
}
