/*
 * Registers the race recorder, the progress strip and the time slip with the type registry, giving
 * the fields that data may set and the limits of some numbers. A Range applies to the field it
 * follows on the same line.
 */
#include "hud/race/HudRaceTypes.h"

#include <limits>

#include "hud/race/RaceProgressStrip.h"
#include "hud/race/RaceRecorder.h"
#include "hud/race/TimeSlip.h"
#include "cars/TrackDressing.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/ui/UI.h"

namespace Kavo::Source::Cars {

void RegisterHudRaceTypes(Platform::TypeRegistry& reg) {
    using Tessel::Core::GameStateMachineUser;
    // The largest float, held as a double. A Range from 0 up to it rules out negative values and
    // sets no practical upper limit.
    constexpr double kMax = std::numeric_limits<float>::max();
    // The recorder alone is registered with the state machine base; the other two name no base.
    // Its capacity runs from 16 to 1 << 20, which is 1048576 samples.
    reg.Component<RaceRecorder>("RaceRecorder")
        .Base<GameStateMachineUser>()
        .Field("dressing", &RaceRecorder::dressing)
        .Field("sampleCapacity", &RaceRecorder::sampleCapacity).Range(16, 1 << 20)
        .Field("waitAfterResult", &RaceRecorder::waitAfterResult).Range(0, kMax);
    reg.Component<RaceProgressStrip>("RaceProgressStrip")
        .Field("strip", &RaceProgressStrip::strip)
        .Field("playerMark", &RaceProgressStrip::playerMark)
        .Field("opponentMark", &RaceProgressStrip::opponentMark)
        .Field("gapText", &RaceProgressStrip::gapText)
        .Field("ghostMark", &RaceProgressStrip::ghostMark)
        .Field("ghostLabel", &RaceProgressStrip::ghostLabel)
        .Field("ghostTime", &RaceProgressStrip::ghostTime);
    // The font size is kept from 1 to 1000, so it cannot be zero or negative. The other fields
    // here, speedMultiplier among them, carry no limits.
    reg.Component<TimeSlip>("TimeSlip")
        .Field("marginText", &TimeSlip::marginText)
        .Field("timesText", &TimeSlip::timesText)
        .Field("statsText", &TimeSlip::statsText)
        .Field("plot", &TimeSlip::plot)
        .Field("legend", &TimeSlip::legend)
        .Field("splitsTable", &TimeSlip::splitsTable)
        .Field("shiftsList", &TimeSlip::shiftsList)
        .Field("costText", &TimeSlip::costText)
        .Field("speedMultiplier", &TimeSlip::speedMultiplier)
        .Field("fontSize", &TimeSlip::fontSize).Range(1, 1000)
        .Field("playerColor", &TimeSlip::playerColor)
        .Field("opponentColor", &TimeSlip::opponentColor)
        .Field("windowColor", &TimeSlip::windowColor)
        .Field("perfectColor", &TimeSlip::perfectColor)
        .Field("earlyColor", &TimeSlip::earlyColor)
        .Field("lateColor", &TimeSlip::lateColor);
}

}  // namespace Kavo::Source::Cars
