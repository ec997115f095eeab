#include "app/Chaos.h"

#include <algorithm>

#include "platform/ui/UI.h"

namespace App {

namespace {
// Every key the game reads somewhere, the debug keys included (a win, a reload, a shift, a roll), and a
// few it does not.
constexpr Platform::KeyCode kKeys[] = {
    Platform::KeyCode::Space,     Platform::KeyCode::R,          Platform::KeyCode::U,         Platform::KeyCode::A,
    Platform::KeyCode::F,         Platform::KeyCode::W,          Platform::KeyCode::S,         Platform::KeyCode::D,
    Platform::KeyCode::UpArrow,   Platform::KeyCode::DownArrow,  Platform::KeyCode::LeftArrow, Platform::KeyCode::RightArrow,
    Platform::KeyCode::Return,    Platform::KeyCode::Escape,     Platform::KeyCode::Tab,       Platform::KeyCode::Alpha1,
};

// Whether a pointer event on this object would reach a handler: on it or on one of its parents.
bool TakesPointer(Platform::SceneObject* o) {
    for (; o; o = o->GetTransform().Parent() ? o->GetTransform().Parent()->GetSceneObject() : nullptr)
        for (const auto& c : o->Components()) {
            Platform::Component* comp = c.get();
            if (!comp->IsActiveAndEnabled()) continue;
            if (dynamic_cast<Platform::IPointerDownHandler*>(comp) || dynamic_cast<Platform::IPointerClickHandler*>(comp) ||
                dynamic_cast<Platform::IPointerUpHandler*>(comp))
                return true;
        }
    return false;
}
}  // namespace

ChaosPlayer::ChaosPlayer(std::uint32_t seed) : random_(seed) {}

int ChaosPlayer::Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

void ChaosPlayer::OnSceneLoaded(Platform::Scene&) {
    // A press held across the load is let go there, as a finger lifted during the change.
    if (gesture_ != Gesture::None) framesLeft_ = 0;
}

Platform::Vector2 ChaosPlayer::AnywherePoint() {
    const auto& input = Platform::Engine::Current()->GetInput();
    std::uniform_real_distribution<float> x(0.0f, static_cast<float>(input.ScreenWidth()));
    std::uniform_real_distribution<float> y(0.0f, static_cast<float>(input.ScreenHeight()));
    return {x(random_), y(random_)};
}

bool ChaosPlayer::PickElementPoint(Platform::Vector2& out) {
    // A walk of the scene per gesture: this is a test player, not the game.
    std::vector<Platform::Graphic*> graphics;
    Platform::FindObjectsOfType(graphics);
    scratch_.clear();
    for (Platform::Graphic* g : graphics)
        if (g->raycastTarget && g->IsActiveAndEnabled() && TakesPointer(g->GetSceneObject())) scratch_.push_back(g);
    if (scratch_.empty()) return false;
    auto* rect = scratch_[static_cast<std::size_t>(Between(0, static_cast<int>(scratch_.size()) - 1))]
                     ->GetComponent<Platform::RectTransform>();
    if (!rect) return false;
    const Platform::Rect r = rect->ScreenRect();
    std::uniform_real_distribution<float> u(0.1f, 0.9f);
    out = {r.x + r.width * u(random_), r.y + r.height * u(random_)};
    return true;
}

void ChaosPlayer::Begin() {
    auto& input = Platform::Engine::Current()->GetInput();
    const int kind = Between(0, 99);
    if (kind < 15) {
        key_ = kKeys[static_cast<std::size_t>(Between(0, static_cast<int>(std::size(kKeys)) - 1))];
        input.QueueKey(key_, true);
        gesture_ = Gesture::Key;
        framesLeft_ = Between(1, 6);
        ++counts_.keys;
        return;
    }
    // Taps and presses of what is there, anywhere, or drags from one to another.
    if (kind < 70 && PickElementPoint(at_)) {
        ++counts_.elementTaps;
    } else {
        at_ = AnywherePoint();
        ++counts_.anywhereTaps;
    }
    to_ = at_;
    dragFrames_ = 0;
    if (kind >= 85) {
        if (!PickElementPoint(to_)) to_ = AnywherePoint();
        dragFrames_ = Between(3, 40);
        ++counts_.drags;
    }
    input.QueueMouseButton(0, true, at_);
    gesture_ = Gesture::Pointer;
    framesLeft_ = dragFrames_ > 0 ? dragFrames_ : Between(1, 12);  // a tap, or a press held a while
}

void ChaosPlayer::OnInput() {
    Platform::Engine* engine = Platform::Engine::Current();
    if (!engine) return;
    auto& input = engine->GetInput();
    if (gesture_ != Gesture::None) {
        if (gesture_ == Gesture::Pointer && dragFrames_ > 0 && framesLeft_ > 0) {
            // Along the drag, a step per frame.
            const float t = 1.0f - static_cast<float>(framesLeft_ - 1) / static_cast<float>(dragFrames_);
            input.QueuePointerMove(at_ + (to_ - at_) * t);
        }
        if (--framesLeft_ > 0) return;
        if (gesture_ == Gesture::Key) input.QueueKey(key_, false);
        else input.QueueMouseButton(0, false, dragFrames_ > 0 ? to_ : at_);
        gesture_ = Gesture::None;
        idle_ = Between(0, 24);
        return;
    }
    if (idle_ > 0) {
        --idle_;
        return;
    }
    Begin();
}

}  // namespace App
