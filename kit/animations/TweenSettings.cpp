/*
 * Fills in the default punch presets and gives animation code one checked way to reach the shared
 * settings record.
 */
#include "kit/animations/TweenSettings.h"

#include "platform/engine/Errors.h"

namespace Tessel::Animations {

TweenSettings::TweenSettings() {
    UIPunch.duration = 0.3f;
    UIPunch.amplitude = 0.2f;
    UIPunch.ease = Platform::Ease::InOutSine;
    UIPunch.vibrato = 8;
    UIPunch.elasticity = 1;

    GameplayPunch.duration = 0.2f;
    GameplayPunch.amplitude = 0.2f;
    GameplayPunch.ease = Platform::Ease::OutQuad;
    GameplayPunch.vibrato = 10;
    GameplayPunch.elasticity = 1;
}

namespace Detail {

const TweenSettings& RequireTweenSettings() {
    const TweenSettings* settings = TweenSettings::Instance();
    // Throwing here lets callers such as DestroySelfAfterDelay read the returned reference without
    // a null check; it refers to the shared instance, not a copy.
    if (!settings)
        throw Platform::NullReferenceException(
            "TweenSettings: no settings record at resources/TweenSettings.json in the data directory");
    return *settings;
}

}  // namespace Detail

}  // namespace Tessel::Animations
