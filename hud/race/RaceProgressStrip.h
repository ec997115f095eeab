#pragma once
// The race along the top of the screen while it runs: a bar from the start line to the finish with a
// mark for each car, the player's labelled YOU, and the gap to the rival in metres. It reads the
// race recorder, so it shows what the time slip will show.
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform {
class RectTransform;
class Text;
}  // namespace Platform

namespace Kavo::Source::Cars {

class RaceRecorder;

class RaceProgressStrip : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> strip;           // shown from the start tap to the result
    Platform::Ref<Platform::RectTransform> playerMark;    // its horizontal anchors follow the player
    Platform::Ref<Platform::RectTransform> opponentMark;  // and the rival
    Platform::Ref<Platform::Text> gapText;                // "+12 m" ahead, "-8 m" behind; optional

    void Start() override;
    void LateUpdate() override;

    // "+12 m", "-8 m", "0 m": the player's lead in whole metres.
    static void FormatGap(float lead, std::string& out);

private:
    void Place(Platform::RectTransform* mark, float progress);

    Platform::Ref<RaceRecorder> _recorder;
    std::int32_t _shownGap = INT32_MIN;
    bool _shown = false;
};

}  // namespace Kavo::Source::Cars
