#pragma once
// Types the data tests load, and a fixture with an engine and a data directory of its own.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/Data.h"
#include "platform/data/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "tests/host/TestHost.h"

namespace Platform::DataTesting {

enum class Mode : std::int32_t { Idle = 0, Drive = 1, Drift = 2 };

struct Tuning {
    int low = 4500;
    int high = 8000;
    float ratio = 1.5f;
};

class TestLeague : public SettingsRecord {
public:
    std::string title = "Bronze";
    int tier = 1;
    TestLeague* rival = nullptr;
};

class TestSettings : public SettingsRecord {
public:
    float gravity = 9.81f;
    int lives = 3;
    Vector2 loopRange{1, 3};
    Tuning tuning;
    std::vector<Tuning> bands;
    TestLeague* league = nullptr;
    AnimationCurve curve;
    Color tint = Color::White();
    Mode mode = Mode::Idle;
    std::vector<std::string> names;
};

// Lifecycle calls of every Probe, in order, as "<label>.<callback>".
std::vector<std::string>& ProbeLog();

class Marker : public Component {
public:
    int value = 0;
};

class Probe : public Component {
public:
    std::string label = "?";
    void Awake() override;
    void OnEnable() override { ProbeLog().push_back(label + ".OnEnable"); }
    void Start() override { ProbeLog().push_back(label + ".Start"); }
    void OnDisable() override { ProbeLog().push_back(label + ".OnDisable"); }
    void OnDestroy() override { ProbeLog().push_back(label + ".OnDestroy"); }
    // Probes of other labels alive when this one woke.
    int othersAliveAtAwake = -1;
};

class FrameCounter : public Component {
public:
    void Update() override { ++frames; }
    int frames = 0;
};

class Mover : public Component {
public:
    float speed = 2.5f;
    int gear = 1;
    bool on = true;
    std::string label = "mover";
    Mode mode = Mode::Idle;
    Vector3 offset{0, 0, 0};
    Quaternion turn = Quat::Identity();
    Color color = Color::White();
    Vector2 delay{0, 0};
    Vector2Int cell{0, 0};
    Vector4 extra{0, 0, 0, 0};
    std::vector<int> steps;
    std::array<float, 3> weights{1, 1, 1};
    AnimationCurve curve;
    Ref<SceneObject> target;
    Ref<Marker> marker;
    TestLeague* league = nullptr;
    EventList onArrive;
    Tuning tuning;
    int hits = 0;
    void Hit() { ++hits; }
    // Methods of one argument, for event-list calls that pass a value set in data.
    void SetGear(int g) { gear = g; }
    void SetSpeed(float s) { speed = s; }
    void SetOn(bool b) { on = b; }
    void SetLabel(const std::string& text) { label = text; }
    void Follow(SceneObject* o) { target = o; }
    void Mark(Marker* m) { marker = m; }
    void Join(TestLeague* l) { league = l; }
};

void RegisterDataTestTypes(TypeRegistry& reg);

// An engine, the test types, and an empty data directory (removed afterwards).
class DataTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes `text` to <data dir>/<relative>.
    void Write(const std::string& relative, const std::string& text);
    std::filesystem::path dir;
    std::unique_ptr<Testing::TestHost> host;
};

}  // namespace Platform::DataTesting
