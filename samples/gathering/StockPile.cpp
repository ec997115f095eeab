#include "samples/gathering/StockPile.h"

#include <fmt/format.h>  // Required for: the "{0}/{1}" label

#include "platform/animation/Animation.h"  // Required for: the "Pct" parameter
#include "platform/engine/Math.h"
#include "platform/render/Camera.h"  // Required for: the label's screen position
#include "platform/ui/UI.h"          // Required for: Text, RectTransform
#include "samples/gathering/EnabledList.h"

const int StockPile::Pct = Platform::Animator::StringToHash("Pct");

const std::vector<StockPile*>& StockPile::Enabled() { return EnabledList<StockPile>::All(); }

void StockPile::Awake() { _animator = GetComponentInChildren<Platform::Animator>(true); }

// A stockpile starts empty and shows 0 (not 1): it holds what workers brought.
void StockPile::OnEnable() {
    _gathered = 0;
    EnabledList<StockPile>::Enlist(this);
    Show();
}

void StockPile::OnDisable() { EnabledList<StockPile>::Delist(this); }

void StockPile::Add() {
    ++_gathered;
    Show();
}

void StockPile::Show() {
    // A depot of no capacity is full as soon as it holds anything.
    const float pct = _maxHeld > 0 ? Platform::Mathf::Clamp01(static_cast<float>(_gathered) / static_cast<float>(_maxHeld))
                                   : (_gathered > 0 ? 1.0f : 0.0f);
    if (Platform::Animator* animator = _animator.Get()) animator->SetFloat(Pct, pct);
    if (Platform::Text* text = _stockpileText.Get()) text->text = fmt::format("{0}/{1}", _gathered, _maxHeld);
}

void StockPile::LateUpdate() {
    Platform::Text* text = _stockpileText.Get();
    const Platform::Camera* camera = Platform::Camera::Main();
    if (!text || !camera) return;
    auto* rect = text->GetComponent<Platform::RectTransform>();
    if (!rect) return;
    const Platform::Vector3 screen =
        camera->WorldToScreenPoint(GetTransform()->Position() + Platform::Vector3(0, _labelHeight, 0));
    if (screen.z <= 0) return;  // behind the camera: leave the label where it was
    rect->SetScreenPivot({screen.x, screen.y});
}
