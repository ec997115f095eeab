#pragma once
// The time slip of a finished race, shown in the win and lose windows: the margin, both times, the
// player's top speed and turbos, a plot of both cars' revolutions with the perfect window and every
// shift marked by its grade's shape, the splits at each quarter of the strip, the player's shifts,
// and one line saying what cost the race. It reads the scene's race recorder when its window opens
// and again whenever the record changes (the second car crossing the line).
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Platform {
class LinePlot;
class RectTransform;
class Text;
enum class TextAnchor;
}  // namespace Platform

namespace Kavo::Source::Cars {

class RaceRecorder;
struct RaceRecord;
struct RaceVerdict;

class TimeSlip : public Platform::Component {
public:
    Platform::Ref<Platform::Text> marginText;   // "Won by 0.42 s"
    Platform::Ref<Platform::Text> timesText;    // both finish times
    Platform::Ref<Platform::Text> statsText;    // top speed and turbos
    Platform::Ref<Platform::LinePlot> plot;     // both cars' revolutions over the race
    Platform::Ref<Platform::RectTransform> legend;  // filled with the plot's key
    Platform::Ref<Platform::RectTransform> splitsTable;  // filled with the quarter times
    Platform::Ref<Platform::RectTransform> shiftsList;   // filled with the player's shifts
    Platform::Ref<Platform::Text> costText;     // what cost the race
    float speedMultiplier = 3.6f;                // metres per second to what the slip shows (km/h)
    float fontSize = 36;                         // of the table and list cells, canvas units
    Platform::Color playerColor{1, 1, 1, 1};
    Platform::Color opponentColor{0.55f, 0.75f, 1, 1};
    Platform::Color windowColor{0.2f, 0.9f, 0.35f, 0.8f};
    Platform::Color perfectColor{0.3f, 1, 0.45f, 1};
    Platform::Color earlyColor{1, 0.85f, 0.2f, 1};
    Platform::Color lateColor{1, 0.42f, 0.35f, 1};

    void OnEnable() override;
    void OnDisable() override;
    // Redraws everything from the recorder's record (nothing without one).
    void Refresh();
    // Redraws from a given record (tests, tools).
    void Show(const RaceRecord& record);

private:
    void ShowPlot(const RaceRecord& record, const RaceVerdict& verdict);
    void BuildLegend(const RaceRecord& record);
    void ShowSplits(const RaceRecord& record);
    void ShowShifts(const RaceRecord& record);
    // A text cell inside `parent` spanning the given fractions of it.
    Platform::Text* Cell(Platform::RectTransform& parent, Platform::Vector2 min, Platform::Vector2 max,
                         const std::string& text, Platform::Color color, bool bold, Platform::TextAnchor alignment);
    void Clear(Platform::RectTransform* parent);

    Platform::Ref<RaceRecorder> _recorder;
};

}  // namespace Kavo::Source::Cars
