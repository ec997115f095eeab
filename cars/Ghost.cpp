#include "cars/Ghost.h"

#include <nlohmann/json.hpp>  // Required for: runs as text in the save store

#include <cmath>

#include "cars/CarAutoRun.h"
#include "cars/CarConfig.h"
#include "cars/CarEngine.h"
#include "cars/CarFinishTrigger.h"
#include "cars/CarTransmission.h"
#include "cars/CarTurbo.h"
#include "cars/TrackDressing.h"
#include "flow/GameStateEvents.h"
#include "platform/data/Data.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/save/SaveStore.h"
#include "runtime/Refs.h"

namespace Kavo::Source::Cars {

using ::Source::Code::References::Refs;

namespace {

constexpr int kRunVersion = 1;
bool g_commandLineEnabled = true;

long FrameNow() { return Platform::Engine::Current()->GetTime().frameCount; }

// A run's frames count the car's engine steps since the race started, not engine frames: a race
// started after the dispatcher's pass (the first level's tutorial starts it from its Update) takes its
// first step a frame later than one started by the tap, and the replay must meet every input after as
// many steps as the recording did. Without the driver, the frames since `start`.
long StepsOf(Car* car, long start) {
    if (CarAutoRun* run = car ? car->GetModule<CarAutoRun>() : nullptr) return run->Steps();
    return FrameNow() - start;
}

std::string SceneNow() {
    Platform::Scene* scene = Platform::Engine::Current()->ActiveScene();
    return scene ? scene->Name() : std::string();
}

// Subscribes `fn` to the race start of the scene's event hub; the hub lives as long as the scene.
template <class T, class F>
void OnRaceStart(T* component, F fn) {
    Platform::Ref<T> self(component);
    Refs::GetNotNull<GameStateEvents>()->OnGameWasRun.Subscribe(
        [self, fn] {
            if (T* c = self.Get()) (c->*fn)();
        },
        component);
}

bool Crossed(Platform::Collider& other) { return other.GetSceneObject()->GetComponent<CarFinishTrigger>() != nullptr; }

}  // namespace

// ---- Runs ----

std::string GhostRun::ToJson() const {
    nlohmann::json inputs = nlohmann::json::array();
    for (const Event& e : events) inputs.push_back({e.frame, e.input == Input::Shift ? "shift" : "turbo"});
    return nlohmann::json{{"version", kRunVersion}, {"scene", scene},         {"track", track},
                          {"car", car},             {"parameters", parameters}, {"fps", fps},
                          {"seed", seed},           {"finishFrame", finishFrame}, {"finishTime", finishTime},
                          {"events", inputs}}
        .dump();
}

std::optional<GhostRun> GhostRun::FromJson(const std::string& text, std::string& error) {
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (j.at("version").get<int>() != kRunVersion) {
            error = "a run of another version";
            return std::nullopt;
        }
        GhostRun run;
        run.scene = j.at("scene").get<std::string>();
        run.track = j.at("track").get<std::string>();
        run.car = j.at("car").get<std::string>();
        run.parameters = j.at("parameters").get<std::vector<float>>();
        run.fps = j.at("fps").get<int>();
        run.seed = j.at("seed").get<std::uint32_t>();
        run.finishFrame = j.at("finishFrame").get<int>();
        run.finishTime = j.at("finishTime").get<float>();
        for (const nlohmann::json& e : j.at("events")) {
            const std::string input = e.at(1).get<std::string>();
            if (input != "shift" && input != "turbo") throw std::invalid_argument("unknown input '" + input + "'");
            run.events.push_back({e.at(0).get<int>(), input == "shift" ? Input::Shift : Input::Turbo});
        }
        return run;
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::optional<GhostRun> GhostStore::Best(const std::string& scene) {
    const std::string text = Platform::SaveStore::Load<std::string>(Key(scene), "");
    if (text.empty()) return std::nullopt;
    std::string error;
    std::optional<GhostRun> run = GhostRun::FromJson(text, error);
    if (!run) Platform::Log::Warning("Ghost of {0}: the stored run cannot be read ({1}); it is dropped", scene, error);
    return run;
}

bool GhostStore::Offer(const GhostRun& run) {
    std::optional<GhostRun> best = Best(run.scene);
    const bool sameSetup = best && best->car == run.car && best->parameters == run.parameters && best->track == run.track &&
                           best->fps == run.fps;
    if (sameSetup && best->finishFrame <= run.finishFrame) return false;
    return Platform::SaveStore::Save<std::string>(Key(run.scene), run.ToJson());
}

void GhostStore::Forget(const std::string& scene) { Platform::SaveStore::DeleteKey(Key(scene)); }

bool GhostStore::Enabled() { return g_commandLineEnabled && Platform::PlayerPrefs::GetInt(kSettingKey, 1) != 0; }

void GhostStore::SetCommandLineEnabled(bool enabled) { g_commandLineEnabled = enabled; }

std::vector<float> CarParametersNow(Car& car) {
    std::vector<float> values;
    for (int p = 0; p <= static_cast<int>(CarParameter::AdditionalPerfectSpeed); ++p)
        values.push_back(car.GetParameter(static_cast<CarParameter>(p)));
    return values;
}

std::string TrackNow() {
    const TrackDressing* strip = Platform::FindObjectOfType<TrackDressing>();
    if (!strip) return "no strip";
    char text[96];
    std::snprintf(text, sizeof text, "length %.3f, lanes %.3f apart", static_cast<double>(strip->length),
                  static_cast<double>(strip->laneSpacing));
    return text;
}

// ---- Recording ----

void GhostRecorder::Start() {
    Car* car = GetComponent<Car>();
    if (!car) {
        Platform::Log::Error("GhostRecorder on '{0}': no car beside it", GetSceneObject()->Path());
        return;
    }
    _car = car;
    OnRaceStart(this, &GhostRecorder::OnRaceStarted);
    Platform::Ref<GhostRecorder> self(this);
    if (CarTransmission* t = car->Transmission())
        t->OnGearSwitchedUp.Subscribe(
            [self](int) {
                GhostRecorder* r = self.Get();
                if (r && r->_startFrame >= 0 && !r->_finished)
                    r->_run.events.push_back(
                        {static_cast<int>(StepsOf(r->_car.Get(), r->_startFrame)), GhostRun::Input::Shift});
            },
            this);
    if (CarEngine* e = car->Engine())
        e->OnTurboStarted.Subscribe(
            [self] {
                GhostRecorder* r = self.Get();
                if (r && r->_startFrame >= 0 && !r->_finished)
                    r->_run.events.push_back(
                        {static_cast<int>(StepsOf(r->_car.Get(), r->_startFrame)), GhostRun::Input::Turbo});
            },
            this);
}

void GhostRecorder::OnRaceStarted() {
    Car* car = _car.Get();
    if (!car || !car->Config()) return;
    _startFrame = FrameNow();
    _run = GhostRun{};
    _run.events.reserve(32);
    _run.scene = SceneNow();
    _run.track = TrackNow();
    _run.car = car->Config()->carName;
    _run.parameters = CarParametersNow(*car);
    _run.fps = Platform::Engine::Current()->TargetFrameRate();
    _run.seed = car->Randomness().Seed();
}

void GhostRecorder::OnTriggerEnter(Platform::Collider& other) {
    if (_startFrame < 0 || _finished || !Crossed(other)) return;
    _finished = true;
    _run.finishFrame = static_cast<int>(StepsOf(_car.Get(), _startFrame));
    _run.finishTime = static_cast<float>(_run.finishFrame) / static_cast<float>(_run.fps);
    if (GhostStore::Offer(_run))
        Platform::Log::Info("Ghost of {0}: a new best run, {1:.2f} s", _run.scene, _run.finishTime);
}

// ---- Replaying ----

void GhostDriver::Awake() {
    // Shown only once a run proves to match, at the start of the race.
    Hide();
    OnRaceStart(this, &GhostDriver::OnRaceStarted);
}

void GhostDriver::Hide() {
    if (Platform::SceneObject* m = _model.Get()) Platform::Destroy(m);
    _model = nullptr;
}

void GhostDriver::ShowModel(const std::string& templateName) {
    Hide();
    if (templateName.empty()) return;
    try {
        Platform::SceneObject* model = Platform::Instantiate(templateName, CachedTransform());
        _model = model;
        std::vector<Platform::MeshRenderer*> renderers;
        model->GetComponentsInChildren(renderers, true);
        for (Platform::MeshRenderer* r : renderers) {
            // A pale, see-through copy of the car, so it reads as a memory and never as a rival.
            r->color = {0.55f + 0.45f * r->color.r, 0.65f + 0.35f * r->color.g, 0.75f + 0.25f * r->color.b, opacity};
            r->receiveLighting = false;
        }
    } catch (const Platform::DataError& e) {
        Platform::Log::Error("GhostDriver on '{0}': its model '{1}' failed: {2}", GetSceneObject()->Path(), templateName, e.what());
    }
}

void GhostDriver::Retire() {
    // No run to show: the unseen car would drive the whole race for nothing.
    GetSceneObject()->SetActive(false);
}

void GhostDriver::OnRaceStarted() {
    _run.reset();
    _next = 0;
    _crossedAt = -1;
    Car* ghost = GetComponent<Car>();
    PlayerCar* player = PlayerCar::Instance();
    if (!ghost || !player || !player->Config() || !GhostStore::Enabled()) return Retire();
    const std::string scene = SceneNow();
    std::optional<GhostRun> run = GhostStore::Best(scene);
    if (!run) return Retire();
    // The player's car as it starts this race: the run is only shown when it was made with it.
    std::string mismatch;
    if (run->car != player->Config()->carName) mismatch = "it was driven with the " + run->car;
    // The strip before the car: a run made on other data differs in both, and it is the strip that changed.
    else if (run->track != TrackNow()) mismatch = "the strip changed";
    else if (run->parameters != CarParametersNow(*player)) mismatch = "the car was upgraded since";
    else if (run->fps != Platform::Engine::Current()->TargetFrameRate()) mismatch = "it ran at another frame rate";
    if (!mismatch.empty()) {
        Platform::Log::Info("Ghost of {0} dropped: {1}", scene, mismatch);
        GhostStore::Forget(scene);
        return Retire();
    }
    ghost->Randomness().Reseed(run->seed);
    ghost->SetConfig(player->Config());
    // The race-start refresh has already run for the cars woken before; the ghost takes its values now.
    ghost->UpdateAllParameters();
    ShowModel(player->Config()->carViewModel);
    _startFrame = FrameNow();
    _run = std::move(run);
}

void GhostDriver::Run() {
    if (!_run || _startFrame < 0) return;
    Car* ghost = GetComponent<Car>();
    if (!ghost) return;
    const long frame = StepsOf(ghost, _startFrame);
    while (_next < _run->events.size() && _run->events[_next].frame <= frame) {
        const GhostRun::Event& e = _run->events[_next++];
        if (e.frame < frame) continue;  // a frame already past (never, while frames run one by one)
        if (e.input == GhostRun::Input::Shift) {
            if (CarTransmission* t = ghost->Transmission()) t->TrySwitchUpGear();
        } else if (CarTurbo* turbo = ghost->GetModule<CarTurbo>(); turbo && turbo->TryExecute()) {
            DrainTurboCharge(this, *turbo);
        }
    }
}

void GhostDriver::OnTriggerEnter(Platform::Collider& other) {
    if (!_run || _crossedAt >= 0 || !Crossed(other)) return;
    _crossedAt = static_cast<int>(StepsOf(GetComponent<Car>(), _startFrame));
}

}  // namespace Kavo::Source::Cars
