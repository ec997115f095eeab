/*
 * Sets up what the data tests run on: the registrations that let JSON name the fields and methods
 * of the test types, and a fixture with a temporary data directory and an engine host. SetUp
 * points Data at a fresh directory, registers the types, empties the probe log and then builds the
 * host; TearDown takes the host down before the directory. In between, tests put files in place
 * with Write and load them through Data or Resources. The probe log is shared by the whole
 * process, so its clearing in SetUp is what keeps tests apart.
 */
#include "tests/platform/data/DataTestSupport.h"

#include <unistd.h>  // Required for: getpid, to keep parallel test processes apart

namespace Platform::DataTesting {

// The static is built on the first call, so a Probe can log without depending on initialisation
// order between files.
std::vector<std::string>& ProbeLog() {
    static std::vector<std::string> log;
    return log;
}

// Moves othersAliveAtAwake from -1, which means Awake has not run, to a real count. The search
// passes true to include inactive objects, and it compares labels, so two probes with the same
// label do not count each other.
void Probe::Awake() {
    ProbeLog().push_back(label + ".Awake");
    othersAliveAtAwake = 0;
    for (Probe* p : FindObjectsOfType<Probe>(true))
        if (p->label != label) ++othersAliveAtAwake;
}

// The strings are the names JSON must use, and a member left out, such as Mover::hits, cannot be
// set from data. Ranges are enforced on loading: a tier of 9 is refused because it lies outside
// [1, 5].
void RegisterDataTestTypes(TypeRegistry& reg) {
    reg.Enum<Mode>("Mode").Value("Idle", Mode::Idle).Value("Drive", Mode::Drive).Value("Drift", Mode::Drift);
    reg.Struct<Tuning>("Tuning")
        .Field("low", &Tuning::low).Range(0, 20000)
        .Field("high", &Tuning::high).Range(0, 20000)
        .Field("ratio", &Tuning::ratio);
    reg.Record<TestLeague>("TestLeague")
        .Field("title", &TestLeague::title)
        .Field("tier", &TestLeague::tier).Range(1, 5)
        .Field("rival", &TestLeague::rival);
    reg.Record<TestSettings>("TestSettings")
        .Field("gravity", &TestSettings::gravity)
        .Field("lives", &TestSettings::lives).Range(0, 9)
        .Field("loopRange", &TestSettings::loopRange).MinMax()
        .Field("tuning", &TestSettings::tuning)
        .Field("bands", &TestSettings::bands)
        .Field("league", &TestSettings::league)
        .Field("curve", &TestSettings::curve)
        .Field("tint", &TestSettings::tint)
        .Field("mode", &TestSettings::mode)
        .Field("names", &TestSettings::names);
    reg.Component<Marker>("Marker").Field("value", &Marker::value);
    reg.Component<Probe>("Probe").Field("label", &Probe::label);
    reg.Component<FrameCounter>("FrameCounter");
    reg.Component<Mover>("Mover")
        .Field("speed", &Mover::speed).Range(0, 100)
        .Field("gear", &Mover::gear).Range(1, 10)
        .Field("on", &Mover::on)
        .Field("label", &Mover::label)
        .Field("mode", &Mover::mode)
        .Field("offset", &Mover::offset)
        .Field("turn", &Mover::turn)
        .Field("color", &Mover::color)
        .Field("delay", &Mover::delay).MinMax()
        .Field("cell", &Mover::cell)
        .Field("extra", &Mover::extra)
        .Field("steps", &Mover::steps).Range(0, 99)
        .Field("weights", &Mover::weights)
        .Field("curve", &Mover::curve)
        .Field("target", &Mover::target)
        .Field("marker", &Mover::marker)
        .Field("league", &Mover::league)
        .Field("onArrive", &Mover::onArrive)
        .Field("tuning", &Mover::tuning)
        .Method("Hit", &Mover::Hit)
        .Method("SetGear", &Mover::SetGear)
        .Method("SetSpeed", &Mover::SetSpeed)
        .Method("SetOn", &Mover::SetOn)
        .Method("SetLabel", &Mover::SetLabel)
        .Method("Follow", &Mover::Follow)
        .Method("Mark", &Mover::Mark)
        .Method("Join", &Mover::Join);
}

void DataTest::SetUp() {
    // The counter separates tests in one process and the process id separates parallel ones: the
    // second test of process 4321 gets dr_data_test_4321_2.
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("dr_data_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    // A process that died before TearDown may have left files under a reused id; a missing
    // directory is no error here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Data::SetDirectory(dir.string());
    RegisterDataTestTypes(TypeRegistry::Global());
    ProbeLog().clear();
    host = std::make_unique<Testing::TestHost>();
}

void DataTest::TearDown() {
    // The host goes first, so nothing it runs while shutting down finds its directory gone.
    host.reset();
    Data::SetDirectory("");
    std::filesystem::remove_all(dir);
}

// Creates missing parent folders and replaces an existing file. Binary mode keeps the bytes as
// given, and the temporary stream closes at the end of its statement, so the file is complete on
// return.
void DataTest::Write(const std::string& relative, const std::string& text) {
    std::filesystem::path p = dir / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace Platform::DataTesting
