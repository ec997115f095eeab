/*
 * Plays the car through queued pointer and key events and turns each decided race into a report.
 * The first OnInput of a scene calls Attach, whose callbacks from the state machine, transmission
 * and engine fill current_; later frames shop, tap the start control, shift, and finally wait to
 * call Report. framesSinceResult_ carries the phase: -1 while no result is known, 0 to 75 while a
 * result waits, 76 once it is reported. Presses are held in keyDown_ or pointerDown_ and let go by
 * ReleaseHeld on a later frame, so a press and its release never share one.
 */
#include "app/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cars/Car.h"
#include "cars/CarConfig.h"
#include "cars/CarEngine.h"
#include "cars/CarTransmission.h"
#include "cars/PlayerControls.h"
#include "flow/GameProgressionDatabase.h"
#include "flow/GameStateMachine.h"
#include "hud/display/UiCarTurboDisplay.h"
#include "hud/race/RaceAnalysis.h"
#include "hud/race/RaceRecorder.h"
#include "kit/ui/DButton.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/save/SaveDatabase.h"  // Required for: whether the progress is being saved
#include "platform/ui/UI.h"
#include "progression/CarProgression.h"

namespace App {

using Kavo::Source::Cars::CarEngine;
using Kavo::Source::Cars::CarTransmission;
using Kavo::Source::Cars::PlayerCar;

std::optional<AutoplayStyle> ParseAutoplayStyle(std::string_view name) {
    if (name == "none") return AutoplayStyle::None;
    if (name == "perfect") return AutoplayStyle::Perfect;
    if (name == "good") return AutoplayStyle::Good;
    if (name == "bad") return AutoplayStyle::Bad;
    if (name == "random") return AutoplayStyle::Random;
    if (name == "chaos") return AutoplayStyle::Chaos;
    return std::nullopt;
}

// "skill:0.8" gives Skill with 0.8, and "good" gives Good with 1. A bare "skill" is refused,
// because ParseAutoplayStyle does not know that name and the number is required.
std::optional<AutoplayChoice> ParseAutoplay(std::string_view text) {
    constexpr std::string_view prefix = "skill:";
    if (text.substr(0, prefix.size()) == prefix) {
        // strtof needs a terminated string, which a string_view does not promise, hence the copy.
        const std::string number(text.substr(prefix.size()));
        if (number.empty()) return std::nullopt;
        char* end = nullptr;
        const float p = std::strtof(number.c_str(), &end);
        // The end check refuses trailing text such as "0.8x". The range test is written as a
        // negation so that "nan", which fails both comparisons, is refused too.
        if (end != number.c_str() + number.size() || !(p >= 0.0f && p <= 1.0f)) return std::nullopt;
        return AutoplayChoice{AutoplayStyle::Skill, p};
    }
    if (auto style = ParseAutoplayStyle(text)) return AutoplayChoice{*style, 1.0f};
    return std::nullopt;
}

namespace {
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// A backslash goes before each quote or backslash, so a name holding one cannot end the JSON
// string early.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// "Level_12" gives 12; other names give 0.
int LevelOfScene(const std::string& name) {
    const std::string prefix = "Level_";
    // Searching backwards from position 0 can match only at the start, so "My_Level_3" gives 0.
    if (name.rfind(prefix, 0) != 0) return 0;
    try {
        // stoi stops at the first character that is not a digit, so "Level_12b" also gives 12. It
        // throws when no digits follow or the number does not fit an int, and both cases end as 0.
        return std::stoi(name.substr(prefix.size()));
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

std::string ReportToJson(const RaceReport& r) {
    std::string s = "{\"scene\": " + Quoted(r.scene) + ", \"level\": " + std::to_string(r.level) +
                    ", \"result\": " + (r.won ? "\"win\"" : "\"lose\"") + ", \"raceTime\": " + Number(r.raceTime) +
                    ", \"shifts\": [";
    for (std::size_t i = 0; i < r.shifts.size(); ++i) {
        const ShiftRecord& sh = r.shifts[i];
        if (i) s += ", ";
        s += "{\"time\": " + Number(sh.time) + ", \"gear\": " + std::to_string(sh.gear) + ", \"rpm\": " +
             Number(sh.rpm) + ", \"grade\": " + Quoted(sh.grade) + "}";
    }
    s += "], \"turbos\": " + std::to_string(r.turbos) + ", \"money\": " + Number(r.money) +
         ", \"passedLevels\": " + std::to_string(r.passedLevels) + ", \"opponent\": " + Quoted(r.opponent) +
         ", \"saved\": " + (r.saved ? "true" : "false");
    s += ", \"playerTime\": " + Number(r.playerTime) + ", \"opponentTime\": " + Number(r.opponentTime) +
         ", \"margin\": " + Number(r.margin) + ", \"topSpeed\": " + Number(r.topSpeed) + ", \"splits\": [";
    // A negative split means the car had not passed that mark; null keeps it apart from a real
    // time.
    auto time = [](float t) { return t < 0 ? std::string("null") : Number(t); };
    for (std::size_t i = 0; i < r.splits.size(); ++i) {
        const SplitRecord& sp = r.splits[i];
        if (i) s += ", ";
        s += "{\"at\": " + Number(sp.at) + ", \"player\": " + time(sp.player) + ", \"opponent\": " +
             time(sp.opponent) + "}";
    }
    s += "], \"costLine\": " + Quoted(r.costLine) + ", \"car\": " + Quoted(r.car) + ", \"spent\": " + Number(r.spent) +
         ", \"upgrades\": {";
    for (std::size_t i = 0; i < r.upgrades.size(); ++i)
        s += (i ? ", " : "") + Quoted(r.upgrades[i].first) + ": " + std::to_string(r.upgrades[i].second);
    s += "}}";
    return s;
}

// The form depends on the splits: without them TakeRecord supplied no recorder times, so the line
// falls back on raceTime, which the state machine's callbacks measured.
std::string ReportToText(const RaceReport& r) {
    char line[256];
    std::string s;
    const std::string rival = r.opponent.empty() ? std::string("rival") : r.opponent;
    if (r.splits.empty()) {
        std::snprintf(line, sizeof line, "%s: %s in %.2f s against the %s\n", r.scene.c_str(), r.won ? "WON" : "LOST",
                      static_cast<double>(r.raceTime), rival.c_str());
        s += line;
    } else {
        // The margin is negative for a lost race and the word already says so: -0.42 prints as
        // "LOST by 0.42 s".
        std::snprintf(line, sizeof line, "%s: %s by %.2f s against the %s\n", r.scene.c_str(), r.won ? "WON" : "LOST",
                      static_cast<double>(std::fabs(r.margin)), rival.c_str());
        s += line;
        std::snprintf(line, sizeof line, "  you %.2f s, %s %.2f s, top speed %.0f km/h, %d turbo%s\n",
                      static_cast<double>(r.playerTime), rival.c_str(), static_cast<double>(r.opponentTime),
                      static_cast<double>(r.topSpeed), r.turbos, r.turbos == 1 ? "" : "s");
        s += line;
    }
    s += "  shifts:";
    if (r.shifts.empty()) s += " none";
    for (std::size_t i = 0; i < r.shifts.size(); ++i) {
        const ShiftRecord& sh = r.shifts[i];
        std::snprintf(line, sizeof line, "%s %s at %.0f rpm %s", i ? "," : "", Kavo::Source::Cars::GearOrdinal(sh.gear).c_str(),
                      static_cast<double>(sh.rpm), sh.grade.c_str());
        s += line;
    }
    s += "\n";
    if (!r.costLine.empty()) s += "  " + r.costLine + "\n";
    return s;
}

Autoplay::Autoplay(AutoplayStyle style, std::uint32_t seed, float skill) : style_(style), skill_(skill), random_(seed) {}

// Clearing attached_ makes the next OnInput bind to the new scene's objects, and emptying the
// cached lookups lets each be searched for again. The finished reports and the random generator
// carry on across scenes, so one seed covers the whole run.
void Autoplay::OnSceneLoaded(Platform::Scene&) {
    attached_ = false;
    framesInScene_ = 0;
    tapStage_ = 0;
    keyDown_ = false;
    running_ = false;
    thresholdGear_ = 0;
    current_.reset();
    framesSinceResult_ = -1;
    startTap_ = {};
    shiftButton_ = {};
    turboDisplay_ = {};
    shopper_.Reset();
}

// Completes the report that the race callbacks began, then stores and announces it. Money and
// passed levels are read here rather than at the finish, so they are the values after the report
// delay. Objects the scene lacks leave their fields at the defaults.
void Autoplay::Report() {
    if (!current_) return;
    TakeRecord(*current_);
    if (auto* db = Platform::FindObjectOfType<Tessel::Databases::GameProgressionDatabase>()) {
        current_->money = db->ExactMoney();
        current_->passedLevels = db->PassedLevels.Value();
    }
    if (auto* enemy = Platform::FindObjectOfType<Kavo::Source::Cars::EnemyCar>())
        if (Kavo::Source::Cars::CarConfig* config = enemy->Config()) current_->opponent = config->carName;
    // A save that cannot be written keeps the run in memory: the line says the progress is not kept.
    const Platform::SaveDatabase* save = Platform::CurrentSaveDatabase();
    // Without a save database there is nothing to keep the progress, so that counts as not saved.
    current_->saved = save && !save->InMemory();
    RecordCar();
    reports_.push_back(*current_);
    // This gives 76, outside the 0 to 75 range tested by OnSceneUnloading and OnBeforeQuit and
    // past the value OnInput waits for, so none of them can report the race again.
    framesSinceResult_ = kReportDelayFrames + 1;  // reported: once
    // The report is stored first, so a callback that reads Reports() already finds it there.
    if (onReport) onReport(reports_.back());
    if (quitAfterRace) Platform::Engine::Current()->RequestQuit();
}

// A race decided but not reported yet (its delay, or the record's wait for the second car) is
// reported before its scene goes.
void Autoplay::OnSceneUnloading(Platform::Scene&) {
    // A race left before any result has -1 here and gives no report.
    if (current_ && framesSinceResult_ >= 0 && framesSinceResult_ <= kReportDelayFrames) Report();
}

void Autoplay::OnBeforeQuit() {
    if (current_ && framesSinceResult_ >= 0 && framesSinceResult_ <= kReportDelayFrames) Report();
}

void Autoplay::Attach() {
    // Set before the early return below, so a scene without a car or a state machine is tried
    // once. current_ then stays empty, and OnInput does nothing more there.
    attached_ = true;
    Platform::Engine* engine = Platform::Engine::Current();
    PlayerCar* car = PlayerCar::Instance();
    auto* machine = Platform::FindObjectOfType<Tessel::Core::GameStateMachine>();
    if (!car || !machine) return;
    // Found now, on the scene's first frame, so no race frame searches.
    startTap_.Get();
    shiftButton_.Get();
    turboDisplay_.Get();
    current_.emplace();
    // Room for every gear, so recording a shift mid-race allocates nothing.
    current_->shifts.reserve(16);
    current_->scene = engine->ActiveScene() ? engine->ActiveScene()->Name() : std::string();
    current_->level = LevelOfScene(current_->scene);
    recorder_ = Kavo::Source::Cars::RaceRecorder::Find();

    machine->On<Tessel::Core::RunningState>(
        [this] {
            // Only the first entry into the running state sets the start time; a later one would
            // shorten raceTime and the shift times.
            if (running_ || !current_) return;
            running_ = true;
            startTime_ = static_cast<float>(Platform::Engine::Current()->GetTime().time);
        });
    // Shared by the win and lose states. The first result stands, because setting
    // framesSinceResult_ to 0 blocks a second call, and it also starts the count towards the
    // report.
    auto finish = [this](bool won) {
        if (!current_ || framesSinceResult_ >= 0) return;
        current_->won = won;
        current_->raceTime = static_cast<float>(Platform::Engine::Current()->GetTime().time) - startTime_;
        framesSinceResult_ = 0;
    };
    machine->On<Tessel::Core::WinState>([finish] { finish(true); });
    machine->On<Tessel::Core::LoseState>([finish] { finish(false); });

    if (CarTransmission* transmission = car->Transmission()) {
        // The grade is computed from the revolutions the gear changed at; the slow-down follows at once.
        Platform::Ref<PlayerCar> gearCar(car);
        // A shift is pieced together from several events: this one stores the revolutions, the
        // next three the grade, and OnGearSwitchedUp writes the record from both. It takes
        // whatever was stored last, so the gear change and the grade have to be raised before it.
        transmission->OnGearChanged.Subscribe(
            [this, gearCar](int) {
                if (PlayerCar* c = gearCar.Get(); c && c->Engine()) pendingRpm_ = c->Engine()->CurrentRevolutions();
            },
            this);
        // pendingGrade_ is a bare pointer, so it may only point at text that outlives the
        // callback, as string literals do.
        transmission->OnPerfectSwitch.Subscribe([this] { pendingGrade_ = "perfect"; }, this);
        transmission->OnGoodSwitch.Subscribe([this] { pendingGrade_ = "good"; }, this);
        transmission->OnBadSwitch.Subscribe([this] { pendingGrade_ = "bad"; }, this);
        Platform::Ref<PlayerCar> carRef(car);
        transmission->OnGearSwitchedUp.Subscribe(
            [this, carRef](int gear) {
                PlayerCar* c = carRef.Get();
                // Shifts after the result are left out, as are turbos below, so the report covers
                // only the race itself.
                if (!current_ || !c || framesSinceResult_ >= 0) return;
                ShiftRecord rec;
                rec.time = static_cast<float>(Platform::Engine::Current()->GetTime().time) - startTime_;
                rec.gear = gear;
                rec.rpm = pendingRpm_;
                rec.grade = pendingGrade_;
                current_->shifts.push_back(rec);
            },
            this);
    }
    if (CarEngine* carEngine = car->Engine())
        carEngine->OnTurboStarted.Subscribe(
            [this] {
                if (current_ && framesSinceResult_ < 0) ++current_->turbos;
            },
            this);
}

void Autoplay::RecordCar() {
    current_->spent = shopper_.Spent();
    current_->upgrades.clear();
    PlayerCar* car = PlayerCar::Instance();
    Kavo::Source::Cars::CarConfig* config = car ? car->Config() : nullptr;
    if (!config) return;
    current_->car = config->carName;
    // The loop relies on the parameters being numbered from 0 without gaps and on
    // AdditionalPerfectSpeed being the last; one added after it would be missing from the report.
    for (int p = 0; p <= static_cast<int>(Kavo::Source::Cars::CarParameter::AdditionalPerfectSpeed); ++p) {
        const auto parameter = static_cast<Kavo::Source::Cars::CarParameter>(p);
        const int level = Kavo::Source::Cars::CarProgression::GetParameterLevel(parameter, *config);
        if (level > 0) current_->upgrades.emplace_back(Kavo::Source::Cars::CarProgression::GetParameterKey(parameter), level);
    }
}

// Presses on one call and releases on the next. While the start control is missing or hidden,
// tapStage_ does not advance, so OnInput tries again each frame.
void Autoplay::QueueTap() {
    auto* start = startTap_.Get();
    if (!start || !start->GetSceneObject()->ActiveInHierarchy()) return;
    auto* rect = start->GetComponent<Platform::RectTransform>();
    if (!rect) return;
    const Platform::Rect r = rect->ScreenRect();
    const Platform::Vector2 centre(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    auto& input = Platform::Engine::Current()->GetInput();
    if (tapStage_ == 0) {
        input.QueueMouseButton(0, true, centre);
        tapStage_ = 1;
    } else {
        input.QueueMouseButton(0, false, centre);
        tapStage_ = 2;
    }
}

// Called once per gear by OnInput. Only Random and Skill draw from the generator, so the other
// styles shift at the same revolutions in each gear.
float Autoplay::NextThreshold() {
    switch (style_) {
        case AutoplayStyle::Perfect: return kPerfectRpm;
        case AutoplayStyle::Good: return kGoodRpm;
        case AutoplayStyle::Bad: return kBadRpm;
        case AutoplayStyle::Random: {
            std::uniform_real_distribution<float> d(kRandomRpmMin, kRandomRpmMax);
            return d(random_);
        }
        case AutoplayStyle::Skill: {
            std::uniform_real_distribution<float> chance(0.0f, 1.0f);
            const float draw = chance(random_);
            float lo = kSkillPerfectMin, hi = kSkillPerfectMax;
            // The draw lies in [0, 1). With a skill of 0.8, a draw of 0.5 stays in the perfect
            // window and 0.9 moves to the early or late range; skill 1 never misses and skill 0
            // always does.
            if (draw >= skill_) {
                const bool early = chance(random_) < 0.5f;
                lo = early ? kSkillEarlyMin : kSkillLateMin;
                hi = early ? kSkillEarlyMax : kSkillLateMax;
            }
            return std::uniform_real_distribution<float>(lo, hi)(random_);
        }
        case AutoplayStyle::None:
        case AutoplayStyle::Chaos: break;
    }
    // Far above any revolutions an engine reaches, so None starts the race but never shifts. Chaos
    // returns from OnInput before a threshold is needed.
    return 1e9f;
}

void Autoplay::OnInput() {
    Platform::Engine* engine = Platform::Engine::Current();
    if (!engine) return;
    ++framesInScene_;
    if (!attached_) Attach();
    if (!current_) return;

    if (framesSinceResult_ >= 0) {
        // A button or key still down when the race was decided is let go first, so nothing stays
        // pressed through the delay.
        ReleaseHeld();
        // The count stops at 75 and stays there for as long as the recorder is incomplete.
        if (framesSinceResult_ < kReportDelayFrames) ++framesSinceResult_;
        // The report waits for the second car's crossing (the recorder gives up on its own).
        if (framesSinceResult_ == kReportDelayFrames && RecordComplete()) Report();
        return;
    }
    // Placed after the result handling, so chaos races are still reported although nothing is
    // pressed here.
    if (style_ == AutoplayStyle::Chaos) return;

    if (!running_) {
        // The start screen's shopping comes first; the start tap follows once it is done.
        if (framesInScene_ >= kTapDelayFrames && tapStage_ == 0 && shopper_.Step()) return;
        // With nothing to buy, the press falls on frame 30 and the release on frame 31. Once it is
        // pressed, tapStage_ is no longer 0 and the shopper is not stepped again.
        if (framesInScene_ >= kTapDelayFrames && tapStage_ < 2) QueueTap();
        return;
    }

    // A press goes down on one frame and up on the next, as a quick tap.
    if (ReleaseHeld()) return;
    PlayerCar* car = PlayerCar::Instance();
    if (!car || !car->Engine() || !car->Transmission()) return;
    CarTransmission& transmission = *car->Transmission();
    const int gear = transmission.CurrentGear();
    // In the top gear, or while the transmission refuses a switch, control falls through to the
    // turbo.
    if (gear < transmission.MaxGearCount && transmission.CanPerformSwitch()) {
        // One threshold is kept for the whole gear. Drawing anew each frame would give a random
        // style many chances at a low value and pull its shifts early.
        if (thresholdGear_ != gear) {
            threshold_ = NextThreshold();
            thresholdGear_ = gear;
        }
        if (car->Engine()->CurrentRevolutions() >= threshold_) {
            // Returning after the press leaves the turbo for a later frame; both buttons share one
            // pointer and one pointerAt_.
            PressShift();
            return;
        }
    }
    // Between shifts a charged turbo is fired from its button, as a player would.
    if (style_ != AutoplayStyle::None) PressTurboWhenReady();
}

namespace {
// The centre of an element in pixels, when it is shown.
std::optional<Platform::Vector2> CentreOf(const Platform::Component* c) {
    // Null is accepted, so a cached lookup that found nothing can be passed straight in.
    if (!c || !c->GetSceneObject()->ActiveInHierarchy()) return std::nullopt;
    auto* rect = c->GetComponent<Platform::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->ScreenRect().Center();
}
}  // namespace

void Autoplay::PressShift() {
    auto& input = Platform::Engine::Current()->GetInput();
    if (auto centre = CentreOf(shiftButton_.Get())) {
        input.QueueMouseButton(0, true, *centre);
        // Kept for the release, which then lands where the press did even if the button has moved.
        pointerAt_ = *centre;
        pointerDown_ = true;
        return;
    }
    input.QueueKey(Platform::KeyCode::U, true);
    keyDown_ = true;
}

bool Autoplay::PressTurboWhenReady() {
    auto* display = turboDisplay_.Get();
    if (!display || !display->GetSceneObject()->ActiveInHierarchy()) return false;
    Tessel::UI::DButton* button = display->turboButton.Get();
    // The button's interactable state decides here; the charge itself is not read.
    if (!button || !button->IsInteractive()) return false;
    auto centre = CentreOf(button);
    if (!centre) return false;
    Platform::Engine::Current()->GetInput().QueueMouseButton(0, true, *centre);
    pointerAt_ = *centre;
    pointerDown_ = true;
    return true;
}

// A scene without a recorder counts as complete, otherwise its report would wait until the scene
// is left.
bool Autoplay::RecordComplete() const {
    auto* recorder = dynamic_cast<Kavo::Source::Cars::RaceRecorder*>(recorder_.Get());
    return !recorder || recorder->Record().complete;
}

void Autoplay::TakeRecord(RaceReport& report) const {
    auto* recorder = dynamic_cast<Kavo::Source::Cars::RaceRecorder*>(recorder_.Get());
    if (!recorder) return;
    const Kavo::Source::Cars::RaceRecord& record = recorder->Record();
    const Kavo::Source::Cars::RaceVerdict v = Kavo::Source::Cars::Analyse(record);
    report.playerTime = v.playerTime;
    report.opponentTime = v.opponentTime;
    // The sign follows the recorder's verdict, while the report's won flag comes from the state
    // machine.
    report.margin = v.won ? v.margin : -v.margin;
    // Metres per second to km/h: 50 becomes 180.
    report.topSpeed = v.topSpeed * 3.6f;
    report.costLine = v.costLine;
    report.splits.clear();
    // The index gives the mark: 0 is 0.25 and 3 is 1. The opponent's splits are read by the
    // player's index, so both lists must be equally long.
    for (std::size_t q = 0; q < record.player.splits.size(); ++q)
        report.splits.push_back({static_cast<float>(q + 1) / 4.0f, record.player.splits[q], record.opponent.splits[q]});
}

// True tells OnInput that the frame is used up, which keeps a new press off the frame of a
// release.
bool Autoplay::ReleaseHeld() {
    auto& input = Platform::Engine::Current()->GetInput();
    bool released = false;
    if (keyDown_) {
        input.QueueKey(Platform::KeyCode::U, false);
        keyDown_ = false;
        released = true;
    }
    if (pointerDown_) {
        input.QueueMouseButton(0, false, pointerAt_);
        pointerDown_ = false;
        released = true;
    }
    return released;
}

}  // namespace App
