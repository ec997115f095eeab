/*
 * Drives small UI pieces from game state. DotView subscribes to an observed count while it is on
 * and passes each change to its dots, and the fill bars instead compute their fraction anew every
 * frame. The value containers find their text once and then only write to it. The layout helpers
 * act a single time, in Start.
 */
#include "kit/widgets/Widgets.h"

#include <cmath>

#include <fmt/format.h>  // Required for: the shortest text form of a float

#include "kit/animations/TweenSugar.h"
#include "kit/health/Interactors.h"
#include "kit/health/Units.h"
#include "kit/utilities/DMath.h"
#include "kit/utilities/GameplaySugar.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/WorldText.h"
#include "runtime/CoreSettings.h"
#include "runtime/Facades.h"

namespace Tessel::UI {

// Holds the moment of start, not an elapsed time: for a dot started at 5.0 s, a change at 5.05 s
// swaps the bodies without a punch.
void Dot::Start() { _timeSinceStart = Platform::Time::TimeSeconds(); }

void Dot::SetIsFilled(bool filled) {
    Utilities::GameplaySugar::On(filled ? _onBody : _offBody);
    Utilities::GameplaySugar::Off(filled ? _offBody : _onBody);
    if (Platform::Time::TimeSeconds() - _timeSinceStart < 0.1f) return;
    if (Platform::SceneObject* shown = (filled ? _onBody : _offBody).Get()) Utilities::TweenSugar::PunchUI(shown->GetTransform());
}

void DotView::OnEnable() {
    _dots.clear();
    // Inactive ones too: when an ancestor is switched on, this runs before the engine marks the
    // children active, so an active-only search would find none.
    GetComponentsInChildren(_dots, true);
    // Drops an earlier subscription first, so that switching on again never leaves two.
    Unsubscribe();
    Common::TrackableValue<int>* value = Trackable();
    if (!value) return;
    // Kept so that Unsubscribe reaches this same value even if Trackable() later returns another.
    // The pointer is raw: the value must outlive the subscription.
    _subscribed = value;
    _subscription = value->Changed.Subscribe([this](int count) { Redraw(count); }, this);
    // Shows the current count now instead of waiting for the first change.
    Redraw(value->Value());
}

// May be called repeatedly: the pointer is cleared, so OnDestroy after OnDisable does nothing
// more.
void DotView::Unsubscribe() {
    if (_subscribed) _subscribed->Changed.Unsubscribe(_subscription);
    _subscribed = nullptr;
    _subscription = 0;
}

void DotView::OnDisable() { Unsubscribe(); }
void DotView::OnDestroy() { Unsubscribe(); }

void DotView::Redraw(int count) {
    for (Dot* dot : _dots) dot->SetIsFilled(false);
    // Clamped to the dots there are: with 3 dots, a count of 5 fills 3 and a count of -1 fills
    // none.
    const int filled = std::min(std::max(count, 0), static_cast<int>(_dots.size()));
    for (int i = 0; i < filled; ++i) _dots[static_cast<std::size_t>(i)]->SetIsFilled(true);
}

void FillBarBase::Update() {
    // Without an image, Calculate() is not called at all.
    if (Platform::Image* image = _image.Get()) image->SetFillAmount(Calculate());
}

void PlayerToFinishFillBar::Start() {
    if (!_player) _player = Utilities::CommonGameplayFacade::_player();
    // The marker is tried only when neither a finish nor a point is set. An unknown type name is
    // logged, while a known type with no object in the scene falls through silently to the Finish
    // search below.
    if (!_finish && !_finishPoint && !_finishMarker.empty()) {
        const Platform::TypeRegistry& registry = Platform::TypeRegistry::Global();
        if (const Platform::TypeInfo* marker = registry.FindType(_finishMarker)) {
            const std::vector<Platform::Component*> found = registry.FindObjectsOfType(*marker);
            if (!found.empty()) _finishPoint = found.front()->GetSceneObject();
        } else {
            Platform::Log::Error("PlayerToFinishFillBar on '{0}': no component type '{1}'", GetSceneObject()->Path(), _finishMarker);
        }
    }
    if (!_finish && !_finishPoint) _finish = Platform::FindObjectOfType<Finish>();
    // Without a player here _started stays false, and ProgressOf returns 0 from then on.
    if (Player* player = _player.Get()) {
        _startZ = player->GetTransform()->Position().z;
        _started = true;
    }
}

float PlayerToFinishFillBar::ProgressOf(const Platform::Transform& node) const {
    // The point wins over the Finish when both are set.
    const Platform::SceneObject* finish = _finishPoint ? _finishPoint.Get() : (_finish ? _finish->GetSceneObject() : nullptr);
    if (!finish || !_started) return 0;
    const float span = finish->GetTransform().Position().z - _startZ;
    const float done = node.Position().z - _startZ;
    // A finish on the start line is reached at once.
    if (std::fabs(span) < 1e-4f) return 1;
    // Both differences carry a sign, so a course along negative Z works as well: start 10, finish
    // -90 and node -15 give -25 / -100 = 0.25. A node behind the start gives a negative quotient,
    // clamped to 0.
    return Platform::Mathf::Clamp01(done / span);
}

float PlayerToFinishFillBar::Calculate() {
    Player* player = _player.Get();
    return player ? ProgressOf(*player->GetTransform()) : 0.0f;
}

}  // namespace Tessel::UI

namespace Kavo::Global::UI {

namespace {
std::string ValueText(float value, bool round) {
    // The value stays a float up to fmt, so 0.1f is written as 0.1; widened to double it would
    // show the extra digits of 0.10000000149011612.
    return fmt::format("{0}", round ? static_cast<float>(std::nearbyint(value)) : value);
}
}  // namespace

void UiValueContainerTMPro::OnEnable() {
    if (!installed && !textUi) {
        textUi = GetComponentInChildren<Platform::WorldText>(true);  // see DotView::OnEnable
        // Set even when the search found nothing, so it is not repeated at each switch-on.
        installed = true;
    }
}

void UiValueContainerTMPro::SetValue(float value, bool round) {
    if (Platform::WorldText* t = textUi.Get()) t->text = ValueText(value, round);
}

void UiValueContainerText::OnEnable() {
    // A text set beforehand is kept, and installed then stays false.
    if (!installed && !textUi) {
        textUi = GetComponentInChildren<Platform::Text>(true);
        installed = true;
    }
}

void UiValueContainerText::SetValue(float value, bool round) {
    if (Platform::Text* t = textUi.Get()) t->text = ValueText(value, round);
}

}  // namespace Kavo::Global::UI

namespace Tessel {

void CanvasChild::Start() {
    // Without a canvas in the scene the node stays where it is.
    if (auto* canvas = Platform::FindObjectOfType<Platform::Canvas>()) GetTransform()->SetParent(canvas->GetTransform(), true);
}

void SafeZoneOffsetY::Start() {
    const Platform::InputState& screen = Platform::Engine::Current()->GetInput();
    // Only the heights are compared, so a safe area that is narrower but equally tall moves
    // nothing.
    if (screen.SafeAreaHeight() >= screen.ScreenHeight()) return;
    const Utils::CoreSettings* core = Utilities::SettingsFacade::_coreData();
    if (!core) return;
    Platform::Transform& node = *GetTransform();
    Platform::Vector3 p = node.Position();
    // The offset is added to the world position, so it is in world units whatever the parent's
    // scale.
    p.y += static_cast<float>(core->safeZoneOffset);
    node.SetPosition(p);
}

}  // namespace Tessel
