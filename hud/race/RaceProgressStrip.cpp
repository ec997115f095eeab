/*
 * Once a frame this turns the recorder's distances into positions along a bar and a gap in whole
 * metres. The bar and the ghost mark are switched only when their state changes, tracked by _shown
 * and _ghostShown, and the gap text is rewritten only when its rounded value changes. Without a
 * recorder, LateUpdate does nothing.
 */
#include "hud/race/RaceProgressStrip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "cars/Ghost.h"
#include "hud/race/RaceRecorder.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/UI.h"

namespace Kavo::Source::Cars {

void RaceProgressStrip::Start() {
    _recorder = RaceRecorder::Find();
    // Once, at the start: the ghost's car is part of the level or not there at all.
    _ghost = Platform::FindObjectOfType<GhostDriver>();
    if (Platform::SceneObject* s = strip.Get()) s->SetActive(false);
    // _ghostShown starts true, so this call gets past the early return and really hides the mark
    // and its label.
    ShowGhost(false);
}

void RaceProgressStrip::FormatGhostTime(float seconds, std::string& out) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "GHOST %.2f s", static_cast<double>(seconds));
    out.assign(buf);
}

void RaceProgressStrip::ShowGhost(bool show) {
    if (show == _ghostShown) return;
    _ghostShown = show;
    if (Platform::RectTransform* mark = ghostMark.Get()) mark->GetSceneObject()->SetActive(show);
    if (Platform::SceneObject* label = ghostLabel.Get()) label->SetActive(show);
    if (!show) return;
    // Written once per showing. It needs a live ghost, which LateUpdate has checked before passing
    // true.
    if (Platform::Text* text = ghostTime.Get()) FormatGhostTime(_ghost.Get()->BestTime(), text->text);
}

void RaceProgressStrip::FormatGap(float lead, std::string& out) {
    // A short text fits the string's own buffer: a new gap each frame allocates nothing.
    char buf[16];
    // Rounding comes before the sign test, so a lead of 0.4 reads "0 m" and not "+0 m".
    const long metres = std::lround(lead);
    std::snprintf(buf, sizeof buf, metres > 0 ? "+%ld m" : "%ld m", metres);
    out.assign(buf);
}

void RaceProgressStrip::Place(Platform::RectTransform* mark, float progress) {
    if (!mark) return;
    // A car past the line stays at the bar's end: 412 m of 400 gives 1.03, held to 1.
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
    // The ghost decides at the start tap whether it races; its car stays switched on only if it does.
    GhostDriver* ghost = _ghost.Get();
    const bool racing = ghost && ghost->BestTime() >= 0 && ghost->GetSceneObject()->ActiveInHierarchy();
    ShowGhost(racing);
    if (racing) Place(ghostMark.Get(), recorder->DistanceAlong(ghost->GetSceneObject()->GetTransform().Position()) / record.length);
    if (Platform::Text* text = gapText.Get()) {
        // _shownGap starts at INT32_MIN, so the first gap is written even when it is 0.
        const auto gap = static_cast<std::int32_t>(std::lround(player - opponent));
        if (gap != _shownGap) {
            _shownGap = gap;
            FormatGap(static_cast<float>(gap), text->text);
        }
    }
}

}  // namespace Kavo::Source::Cars
