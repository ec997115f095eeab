/*
 * Turns a race record into the widgets of the slip. Opening the window finds the recorder,
 * subscribes to its changes and calls Refresh, which hands the record to Show. Show runs the
 * analysis once and shares the verdict with the texts and the plot, while the legend and the
 * tables are built from the record itself. Those containers are emptied and filled anew on each
 * pass, with cells placed by fractions of their parent, so a redraw never depends on the one
 * before. A widget reference left empty skips just its own part.
 */
#include "hud/race/TimeSlip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "hud/race/RaceAnalysis.h"
#include "hud/race/RaceRecorder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/UI.h"

namespace Kavo::Source::Cars {

using Platform::Color;
using Platform::Vector2;

namespace {

constexpr std::size_t kPlotPoints = 240;  // per car: enough for the saw teeth, few enough to draw cheaply

// Multiplies the alpha instead of replacing it, so a colour that is already see-through stays so
// in proportion: alpha 0.8 dimmed by 0.5 gives 0.4.
Color Dim(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// Good stands for an early shift and Bad for a late one, as in the colours and labels below.
// BuildLegend repeats this pairing of shape and grade by hand, so a change here has to be made
// there too. The return after the switch covers a value outside the enum.
Platform::PlotMarkerShape ShapeOf(ShiftGrade g) {
    switch (g) {
        case ShiftGrade::Perfect: return Platform::PlotMarkerShape::Circle;
        case ShiftGrade::Good: return Platform::PlotMarkerShape::TriangleDown;
        case ShiftGrade::Bad: return Platform::PlotMarkerShape::TriangleUp;
    }
    return Platform::PlotMarkerShape::Circle;
}

// Works byte by byte. The cast to unsigned char is required because toupper is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The search runs only when no recorder is held yet. The closing Refresh draws what was recorded
// before this window opened, since those changes were raised before the slip subscribed.
void TimeSlip::OnEnable() {
    if (!_recorder) _recorder = RaceRecorder::Find();
    if (RaceRecorder* recorder = _recorder.Get()) {
        // The handler keeps a Ref and tests it on each call, so a null or disabled slip is left
        // undrawn. Passing this as the owner is what lets OnDisable remove the subscription.
        Platform::Ref<TimeSlip> self(this);
        recorder->OnRecordChanged.Subscribe(
            [self] {
                if (TimeSlip* slip = self.Get(); slip && slip->IsActiveAndEnabled()) slip->Refresh();
            },
            this);
    }
    Refresh();
}

// Undoes the subscription of OnEnable; without it every reopening would add one more handler and
// each change would redraw the slip several times.
void TimeSlip::OnDisable() {
    if (RaceRecorder* recorder = _recorder.Get()) recorder->OnRecordChanged.UnsubscribeOwner(this);
}

void TimeSlip::Refresh() {
    if (RaceRecorder* recorder = _recorder.Get()) Show(recorder->Record());
}

void TimeSlip::Show(const RaceRecord& record) {
    const RaceVerdict v = Analyse(record);
    // ShowSplits and BuildLegend build the same name with the same fallback; keep the three alike,
    // or one rival appears under two names.
    const std::string rival = record.opponent.name.empty() ? std::string("RIVAL") : Upper(record.opponent.name);
    // An estimated time is marked with a tilde, so 12.3 reads "~12.30 s"; the others go through
    // SecondsText.
    auto time = [](float t, bool estimated) { return estimated ? fmt::format("~{:.2f} s", t) : SecondsText(t); };
    if (Platform::Text* t = marginText.Get()) t->text = MarginText(v);
    if (Platform::Text* t = timesText.Get())
        t->text = fmt::format("YOU {}     {} {}", time(v.playerTime, v.playerEstimated), rival,
                              time(v.opponentTime, v.opponentEstimated));
    if (Platform::Text* t = statsText.Get()) {
        // The count also picks the plural: 0 turbos, 1 turbo, 2 turbos. The speed is converted
        // before rounding, so 50 m/s at 3.6 shows 180 km/h. The two escaped bytes are a middle dot
        // in UTF-8.
        const std::size_t turbos = record.player.turbos.size();
        t->text = fmt::format("Top speed {} km/h  \xC2\xB7  {} turbo{} fired",
                              static_cast<int>(std::lround(v.topSpeed * speedMultiplier)), turbos,
                              turbos == 1 ? "" : "s");
    }
    if (Platform::Text* t = costText.Get()) t->text = v.costLine;
    ShowPlot(record, v);
    BuildLegend(record);
    ShowSplits(record);
    ShowShifts(record);
}

void TimeSlip::ShowPlot(const RaceRecord& record, const RaceVerdict& v) {
    Platform::LinePlot* p = plot.Get();
    if (!p) return;
    // The axis ends at the later of the two times, so both traces fit: 12.4 and 12.9 give 12.9.
    // The floors of 0.1 s and 1 rpm keep both ranges from collapsing to zero width when the record
    // holds no times or no engine model. The height comes from the player's model, and the
    // opponent is drawn on that same scale.
    const float end = std::max({v.playerTime, v.opponentTime, 0.1f});
    const float maxRpm = std::max(record.player.model.maxRevolutions, 1.0f);
    p->xRange = {0, end};
    p->yRange = {0, maxRpm};
    p->series.clear();
    p->markers.clear();
    // The perfect window as two thin lines across.
    for (float rpm : {record.player.model.minBestRevolutions, record.player.model.maxBestRevolutions})
        p->series.push_back({{{0, rpm}, {end, rpm}}, windowColor, 3});
    auto trace = [&](const CarRaceRecord& car, Color color, float width) {
        Platform::PlotSeries s;
        s.color = color;
        s.width = width;
        const std::size_t n = car.samples.size();
        // Rounded up, so a trace never exceeds kPlotPoints: 500 samples give a step of 3 and 167
        // points, where rounding down would give 2 and 250. Up to 240 samples, each one is its own
        // slice.
        const std::size_t step = std::max<std::size_t>(1, (n + kPlotPoints - 1) / kPlotPoints);
        for (std::size_t i = 0; i < n; i += step) {
            // Each slice keeps its peak, so thinning never cuts a tooth's top off.
            std::size_t peak = i;
            for (std::size_t j = i; j < std::min(n, i + step); ++j)
                if (car.samples[j].revolutions > car.samples[peak].revolutions) peak = j;
            // Ends the trace at the first slice whose peak lies past the axis; stopping here
            // instead of skipping relies on the samples being in time order.
            if (car.samples[peak].time > end) break;
            s.points.push_back({car.samples[peak].time, car.samples[peak].revolutions});
        }
        p->series.push_back(std::move(s));
    };
    trace(record.opponent, Dim(opponentColor, 0.85f), 3);
    trace(record.player, playerColor, 5);
    // The opponent's shifts all take the square whatever their grade, which leaves the legend's
    // circle and triangles to the player's.
    for (const RaceShift& s : record.opponent.shifts)
        if (s.time <= end)
            p->markers.push_back({{s.time, s.revolutions}, Platform::PlotMarkerShape::Square, 14, opponentColor, false, {}});
    for (const RaceShift& s : record.player.shifts) {
        const Color c = s.grade == ShiftGrade::Perfect ? perfectColor : (s.grade == ShiftGrade::Good ? earlyColor : lateColor);
        p->markers.push_back({{s.time, s.revolutions}, ShapeOf(s.grade), 26, c, true, Dim(c, 0.35f)});
    }
}

void TimeSlip::BuildLegend(const RaceRecord& record) {
    Platform::RectTransform* parent = legend.Get();
    if (!parent) return;
    Clear(parent);
    struct Key {
        bool line;
        Platform::PlotMarkerShape shape;
        Color color;
        std::string label;
    };
    const std::string rival = record.opponent.name.empty() ? std::string("RIVAL") : Upper(record.opponent.name);
    // Listed from left to right. The count sets the width of each key, so adding an entry narrows
    // the others without further changes.
    const Key keys[] = {{true, {}, playerColor, "YOU"},
                        {true, {}, opponentColor, rival},
                        {false, Platform::PlotMarkerShape::Circle, perfectColor, "perfect"},
                        {false, Platform::PlotMarkerShape::TriangleDown, earlyColor, "early"},
                        {false, Platform::PlotMarkerShape::TriangleUp, lateColor, "late"}};
    const float width = 1.0f / static_cast<float>(std::size(keys));
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        // With five keys each gets 0.2 of the width. The third starts at 0.4, its swatch ends at
        // 0.444 and its label runs from 0.45 to 0.6.
        const float x0 = width * static_cast<float>(i);
        Platform::SceneObject* swatch = Platform::SceneObject::Create("Key", parent->GetTransform());
        auto* rt = swatch->AddComponent<Platform::RectTransform>();
        rt->anchorMin = {x0, 0.15f};
        rt->anchorMax = {x0 + width * 0.22f, 0.85f};
        rt->sizeDelta = {0, 0};
        // Each swatch is a tiny plot of its own, so lines and markers come from the same component
        // as in the big plot. No ranges are set here, so the points below are read against the
        // component's defaults.
        auto* key = swatch->AddComponent<Platform::LinePlot>();
        key->color = {0, 0, 0, 0};
        key->raycastTarget = false;
        if (keys[i].line) key->series.push_back({{{0, 0.5f}, {1, 0.5f}}, keys[i].color, 6});
        else key->markers.push_back({{0.5f, 0.5f}, keys[i].shape, 24, keys[i].color, false, {}});
        Cell(*parent, {x0 + width * 0.25f, 0}, {x0 + width, 1}, keys[i].label, Dim(Color{1, 1, 1, 1}, 0.85f), false, Platform::TextAnchor::MiddleLeft);
    }
}

void TimeSlip::ShowSplits(const RaceRecord& record) {
    Platform::RectTransform* parent = splitsTable.Get();
    if (!parent) return;
    Clear(parent);
    // The first three are the UTF-8 bytes of the quarter, half and three-quarter signs. Their
    // order must match the splits array, whose last entry is the finish.
    const char* heads[] = {"\xC2\xBC", "\xC2\xBD", "\xC2\xBE", "FINISH"};
    // Names take the left 0.28 and each time column 0.18, so FINISH spans 0.82 to 1.
    const float first = 0.28f, col = (1.0f - first) / 4.0f;
    const Color head{0.75f, 0.75f, 0.75f, 1};
    for (int c = 0; c < 4; ++c)
        Cell(*parent, {first + col * static_cast<float>(c), 0.67f}, {first + col * static_cast<float>(c + 1), 1}, heads[c],
             head, true, Platform::TextAnchor::MiddleCenter);
    const std::string rival = record.opponent.name.empty() ? std::string("RIVAL") : Upper(record.opponent.name);
    const CarRaceRecord* cars[] = {&record.player, &record.opponent};
    const std::string names[] = {"YOU", rival};
    const Color colors[] = {playerColor, opponentColor};
    for (int r = 0; r < 2; ++r) {
        // The player's row spans 0.335 to 0.67 and the opponent's 0 to 0.335, beneath the heads.
        const float y1 = 0.67f - 0.335f * static_cast<float>(r), y0 = y1 - 0.335f;
        Cell(*parent, {0, y0}, {first, y1}, names[r], colors[r], true, Platform::TextAnchor::MiddleLeft);
        for (int c = 0; c < 4; ++c) {
            // A negative split means the car has no time for that quarter and shows as a dash;
            // zero counts as a time.
            const float t = cars[r]->splits[static_cast<std::size_t>(c)];
            Cell(*parent, {first + col * static_cast<float>(c), y0}, {first + col * static_cast<float>(c + 1), y1},
                 t >= 0 ? fmt::format("{:.2f}", t) : std::string("-"), Color{1, 1, 1, 1}, false, Platform::TextAnchor::MiddleCenter);
        }
    }
}

void TimeSlip::ShowShifts(const RaceRecord& record) {
    Platform::RectTransform* parent = shiftsList.Get();
    if (!parent) return;
    Clear(parent);
    const auto& shifts = record.player.shifts;
    if (shifts.empty()) {
        Cell(*parent, {0, 0}, {1, 1}, "No shifts", Color{1, 1, 1, 0.8f}, false, Platform::TextAnchor::MiddleCenter);
        return;
    }
    // Two columns, filled top to bottom.
    const std::size_t rows = (shifts.size() + 1) / 2;
    // The row count is rounded up, so the left column takes the odd shift: five shifts give three
    // rows, with 0 to 2 on the left and 3 and 4 on the right.
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        const RaceShift& s = shifts[i];
        const float x0 = i < rows ? 0.0f : 0.5f;
        const std::size_t row = i < rows ? i : i - rows;
        // At least three rows are reckoned with, so one or two shifts keep a normal height instead
        // of stretching over the list. For five shifts, number 4 lands in row 1 of the right
        // column, from 0.667 down to 0.333.
        const float h = 1.0f / static_cast<float>(std::max<std::size_t>(rows, 3));
        const float y1 = 1.0f - h * static_cast<float>(row), y0 = y1 - h;
        const Color c = s.grade == ShiftGrade::Perfect ? perfectColor : (s.grade == ShiftGrade::Good ? earlyColor : lateColor);
        const char* label = s.grade == ShiftGrade::Perfect ? "PERFECT" : (s.grade == ShiftGrade::Good ? "EARLY" : "LATE");
        Cell(*parent, {x0, y0}, {x0 + 0.09f, y1}, GearOrdinal(s.gear), Color{1, 1, 1, 1}, true, Platform::TextAnchor::MiddleLeft);
        Cell(*parent, {x0 + 0.09f, y0}, {x0 + 0.25f, y1}, fmt::format("{} rpm", static_cast<int>(std::lround(s.revolutions))),
             Color{1, 1, 1, 0.85f}, false, Platform::TextAnchor::MiddleRight);
        Cell(*parent, {x0 + 0.28f, y0}, {x0 + 0.48f, y1}, label, c, true, Platform::TextAnchor::MiddleLeft);
    }
}

// The fractions become the anchors, and a zero sizeDelta makes the rect fill exactly the space
// between them. The object is a child of the parent, so the next Clear of that container removes
// it.
Platform::Text* TimeSlip::Cell(Platform::RectTransform& parent, Vector2 min, Vector2 max, const std::string& text,
                               Color color, bool bold, Platform::TextAnchor alignment) {
    Platform::SceneObject* o = Platform::SceneObject::Create("Cell", parent.GetTransform());
    auto* rt = o->AddComponent<Platform::RectTransform>();
    rt->anchorMin = min;
    rt->anchorMax = max;
    rt->sizeDelta = {0, 0};
    auto* t = o->AddComponent<Platform::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->bold = bold;
    t->alignment = alignment;
    t->raycastTarget = false;
    return t;
}

// The child list is copied first, because destroying a child changes the parent's own list during
// the loop. Destruction is immediate so that the old cells are gone before the caller adds new
// ones in the same pass.
void TimeSlip::Clear(Platform::RectTransform* parent) {
    if (!parent) return;
    const std::vector<Platform::Transform*> children = parent->GetTransform()->Children();
    for (Platform::Transform* child : children) Platform::DestroyImmediate(child->GetSceneObject());
}

}  // namespace Kavo::Source::Cars
