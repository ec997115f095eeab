/*
 * Builds the face of the revolution dial from the gameplay settings and the meter's own angles and
 * limit. Awake creates the coloured zones first, then a tick and a number per thousand
 * revolutions, all as children of this object. AngleOf places both zones and ticks, so they share
 * one scale. The face is built once, so later changes to the settings or the meter do not move it.
 */
#include "hud/display/TachometerScale.h"

#include <cmath>
#include <string>

#include "cars/GameplaySettings.h"
#include "hud/display/DisplayMeter.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UI.h"

namespace Kavo::Source::Cars {

// Linear between the two end angles. With angles 120 and -120 and a limit of 8000, 2000
// revolutions give 120 - 240 * 2000 / 8000 = 60. Figures outside the scale land on its nearer end.
float TachometerScale::AngleOf(float revolutions) const {
    const DisplayMeter* m = meter.Get();
    if (!m) return 0;
    if (m->meterValueLimit <= 0) return m->minValueAngle;
    const float v = std::clamp(revolutions, 0.0f, m->meterValueLimit);
    return m->minValueAngle - (m->minValueAngle - m->maxValueAngle) * v / m->meterValueLimit;
}

void TachometerScale::Awake() {
    const DisplayMeter* m = meter.Get();
    if (!m) return;
    const auto& bands = Tessel::Gameplay::GameplaySettings::Current().carEngineBase;
    Platform::Transform* parent = GetTransform();
    auto element = [&](const std::string& name, Platform::Vector2 at, Platform::Vector2 size, Platform::Vector2 pivot) {
        Platform::SceneObject* o = Platform::SceneObject::Create(name, parent);
        auto* rt = o->AddComponent<Platform::RectTransform>();
        rt->pivot = pivot;
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        ++_built;
        return o;
    };
    auto zone = [&](const char* name, float from, float to, float thickness, Platform::Color color) {
        // An empty or reversed span gets no arc, for example the late zone when the limit is not
        // above the window's upper end.
        if (to <= from) return;
        Platform::SceneObject* o = element(name, {0, 0}, {radius * 2, radius * 2}, {0.5f, 0.5f});
        auto* arc = o->AddComponent<Platform::ArcImage>();
        // The ends are swapped because the angle falls as revolutions rise when minValueAngle is
        // the larger one.
        arc->startAngle = AngleOf(to);
        arc->endAngle = AngleOf(from);
        arc->thickness = thickness;
        arc->color = color;
        arc->raycastTarget = false;
    };
    const float maxRpm = m->meterValueLimit;
    zone("EarlyZone", static_cast<float>(bands.minGoodRpmToSwitchUp), static_cast<float>(bands.minBestRpmForSwitchUp),
         zoneThickness, earlyColor);
    zone("LateZone", static_cast<float>(bands.maxBestRpmForSwitchUp), maxRpm, zoneThickness, lateColor);
    zone("PerfectWindow", static_cast<float>(bands.minBestRpmForSwitchUp), static_cast<float>(bands.maxBestRpmForSwitchUp),
         windowThickness, windowColor);
    // Needle angles: 0 is up, positive turns counter-clockwise; the point at angle a is (-sin a, cos a).
    auto at = [](float deg, float r) {
        const float a = deg * Platform::Mathf::Deg2Rad;
        return Platform::Vector2{-std::sin(a) * r, std::cos(a) * r};
    };
    // A limit of 8500 gives k from 0 to 8, so nine ticks.
    for (int k = 0; k * 1000 <= static_cast<int>(maxRpm); ++k) {
        const float angle = AngleOf(static_cast<float>(k * 1000));
        Platform::SceneObject* tick =
            element("Tick" + std::to_string(k), at(angle, radius - zoneThickness - 4), {8, tickLength}, {0.5f, 1});
        // The pivot is the tick's top centre, so once turned it runs inward from its point: by
        // default from 214 to 184 units from the centre. Numbers are not turned and stay upright.
        tick->GetTransform().SetLocalEulerAngles({0, 0, angle});
        auto* mark = tick->AddComponent<Platform::Image>();
        mark->color = tickColor;
        mark->SetCornerRadius(4);
        mark->raycastTarget = false;
        Platform::SceneObject* number =
            element("Number" + std::to_string(k), at(angle, numberRadius), {numberSize * 1.4f, numberSize * 1.2f}, {0.5f, 0.5f});
        auto* text = number->AddComponent<Platform::Text>();
        text->text = std::to_string(k);
        text->fontSize = numberSize;
        text->bold = true;
        text->color = numberColor;
        text->raycastTarget = false;
    }
}

}  // namespace Kavo::Source::Cars
