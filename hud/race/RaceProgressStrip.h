#pragma once
// The race along the top of the screen while it runs: a bar from the start line to the finish with a
// mark for each car, the player's labelled YOU, and the gap to the rival in metres. When the level
// shows the ghost of the player's best run, a third mark follows it and a label gives its time. It
// reads the race recorder, so it shows what the time slip will show.
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Platform {
class RectTransform;
class Text;
}  // namespace Platform

namespace Kavo::Source::Cars {

class GhostDriver;
class RaceRecorder;

class RaceProgressStrip : public Platform::Component {
public:
    Platform::Ref<Platform::SceneObject> strip;           // shown from the start tap to the result
    Platform::Ref<Platform::RectTransform> playerMark;    // its horizontal anchors follow the player
    Platform::Ref<Platform::RectTransform> opponentMark;  // and the rival
    Platform::Ref<Platform::Text> gapText;                // "+12 m" ahead, "-8 m" behind; optional
    Platform::Ref<Platform::RectTransform> ghostMark;     // the ghost's place; shown only with a ghost
    Platform::Ref<Platform::SceneObject> ghostLabel;      // shown with the ghost mark; optional
    Platform::Ref<Platform::Text> ghostTime;              // "GHOST 11.09 s"; optional

    void Start() override;
    void LateUpdate() override;

    // "+12 m", "-8 m", "0 m": the player's lead in whole metres.
    static void FormatGap(float lead, std::string& out);
    // "GHOST 11.09 s": the best run's time to the hundredth.
    static void FormatGhostTime(float seconds, std::string& out);

private:
    void Place(Platform::RectTransform* mark, float progress);
    void ShowGhost(bool show);

    Platform::Ref<RaceRecorder> _recorder;
    Platform::Ref<GhostDriver> _ghost;
    std::int32_t _shownGap = INT32_MIN;
    bool _shown = false;
    bool _ghostShown = true;  // so the first frame hides what the template shows
};

}  // namespace Kavo::Source::Cars
