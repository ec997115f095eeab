// Reports of runs that are not races: every reporter of the scene gives its line when the run ends,
// while the scene is still whole.
#include "app/RunReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/RunReport.h"
#include "tests/host/TestHost.h"

namespace {

class Counter : public Platform::Component, public Platform::IRunReporter {
public:
    int frames = 0;
    void Update() override { ++frames; }
    std::string RunReportJson() const override { return "{\"frames\": " + std::to_string(frames) + "}"; }
};

TEST(RunReports, EachReporterWritesItsLineAtQuitBeforeTheSceneIsTornDown) {
    Platform::Testing::TestHost host;
    auto* reports = host.GetEngine().AddSystem<App::RunReports>();
    std::vector<std::string> lines;
    reports->write = [&](const std::string& line) { lines.push_back(line); };
    host.CreateObject("A")->AddComponent<Counter>();
    Platform::SceneObject* inactive = host.CreateObject("B");
    inactive->AddComponent<Counter>();
    inactive->SetActive(false);
    host.Step(3);
    host.GetEngine().Quit();
    ASSERT_EQ(lines.size(), 2u) << "inactive reporters report too";
    EXPECT_EQ(lines[0], "{\"frames\": 3}");
    EXPECT_EQ(lines[1], "{\"frames\": 0}");
}

}  // namespace
