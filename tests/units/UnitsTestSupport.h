#pragma once
// An engine with physics, a floor with its navigation mesh, the update dispatcher, and a data
// directory of its own with small unit templates and records.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "tests/host/TestHost.h"
#include "units/Unit.h"

namespace UnitsTesting {

// Layers of the two sides in these tests.
inline constexpr int kRedLayer = 8;
inline constexpr int kBlueLayer = 9;

class UnitsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // data/templates/<name>.json and data/resources/<name>.json of the test's own data directory.
    void WriteTemplate(const std::string& name, const std::string& json);
    void WriteRecord(const std::string& name, const std::string& json);
    // A floor 40 x 40 with its top at y = 0, and its mesh.
    void BakeFloor();
    // A fighter template: kinematic box body on `layer`, agent, health `health`, damage `damage`,
    // default death and respawn, a melee chaser of the player hitting units on `targetLayer`.
    // `extra` components (JSON objects, comma-led) are added before the installer.
    std::string Fighter(int layer, int targetLayer, int health, int damage, const std::string& extra = "");
    Platform::Testing::TestHost& Host() { return *host_; }
    void Step(int frames = 1) { host_->Step(frames); }
    void StepSeconds(float s) { host_->StepSeconds(s); }

    std::filesystem::path dir_;
    std::string savedDir_;
    std::unique_ptr<Platform::Testing::TestHost> host_;
};

}  // namespace UnitsTesting
