#include "hud/race/RaceProgressStrip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "hud/race/RaceRecorder.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UI.h"

namespace Kavo::Source::Cars {

void RaceProgressStrip::Start() {
    _recorder = RaceRecorder::Find();
    if (Platform::SceneObject* s = strip.Get()) s->SetActive(false);
}

void RaceProgressStrip::FormatGap(float lead, std::string& out) {
    // A short text fits the string's own buffer: a new gap each frame allocates nothing.
    char buf[16];
    const long metres = std::lround(lead);
    std::snprintf(buf, sizeof buf, metres > 0 ? "+%ld m" : "%ld m", metres);
    out.assign(buf);
}

void RaceProgressStrip::Place(Platform::RectTransform* mark, float progress) {
    if (!mark) return;
    const float x = std::clamp(progress, 0.0f, 1.0f);
    mark->anchorMin.x = x;
    mark->anchorMax.x = x;
}

void RaceProgressStrip::LateUpdate() {
    RaceRecorder* recorder = _recorder.Get();
    if (!recorder) return;
    const RaceRecord& record = recorder->Record();
    const bool show = record.started && !record.decided;
    if (show != _shown) {
        _shown = show;
        if (Platform::SceneObject* s = strip.Get()) s->SetActive(show);
    }
    if (!show || record.length <= 0) return;
    const float player = recorder->PlayerDistance(), opponent = recorder->OpponentDistance();
    Place(playerMark.Get(), player / record.length);
    Place(opponentMark.Get(), opponent / record.length);
    if (Platform::Text* text = gapText.Get()) {
        const auto gap = static_cast<std::int32_t>(std::lround(player - opponent));
        if (gap != _shownGap) {
            _shownGap = gap;
            FormatGap(static_cast<float>(gap), text->text);
        }
    }
}

}  // namespace Kavo::Source::Cars
