#pragma once
// An engine with a data directory of its own holding small templates, and a hook probe.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/pools/IPoolItem.h"
#include "platform/engine/Engine.h"
#include "tests/host/TestHost.h"

namespace PoolsTesting {

// Hears its object's pool life; `dirty` stands for state a pooled object must lose when it goes back.
class PoolProbe : public Platform::Component, public Kavo::Global::Pool::IPoolItem {
public:
    std::string label = "probe";
    int spawns = 0;
    int despawns = 0;
    bool dirty = false;
    void OnSpawn() override;
    void OnDespawn() override;
};

// Hook calls of every probe, in order, as "<label>.OnSpawn" / "<label>.OnDespawn".
std::vector<std::string>& HookLog();

class PoolsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes data/templates/<name>.json.
    void WriteTemplate(const std::string& name, const std::string& json);
    Platform::Testing::TestHost& Host() { return *host_; }

    std::filesystem::path dir_;
    std::string savedDir_;
    std::unique_ptr<Platform::Testing::TestHost> host_;
};

}  // namespace PoolsTesting
