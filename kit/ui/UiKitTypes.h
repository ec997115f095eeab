#pragma once
// Registration of the UI kit's components, enums and settings record with the type registry.

namespace Platform {
class TypeRegistry;
}

namespace Tessel::UI {

// Registers PunchMode, DButton, SpriteButton, ButtonListener, LabelBase, FPSLabel, RandomPhraseLabel,
// TrackableValueUI<float>, Window, UISettings and Tutorial, and lets the game-state activity toggler
// read window open delays. Call once per executable, after the UI, runtime and flow registrations.
void RegisterKitUiTypes(Platform::TypeRegistry& registry);

}  // namespace Tessel::UI
