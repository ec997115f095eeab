#pragma once
// Pool presets: settings records listing templates to pre-instantiate, and the scene component that
// fills the process-wide pool from one when it is created and clears the pool's tables when destroyed.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace Kavo::Global::Pool {

// Empty when data/templates/<name>.json exists; otherwise why not, for an error naming the field.
std::string TemplateProblem(const std::string& name);

// One line of a preset.
struct PoolItem {
    PoolItem() = default;
    explicit PoolItem(std::string templateName) : template_(std::move(templateName)) {}

    std::string name;       // a label for editors; the pool does not read it
    std::string template_;  // data/templates/<template>.json ("template" in data)
    int size = 0;           // how many instances to make

    // The key of the item's pool: the template's name.
    const std::string& Tag() const { return template_; }
};

class PoolPreset : public Platform::SettingsRecord {
public:
    PoolPreset() { poolItems.reserve(256); }

    std::string poolName;
    std::vector<PoolItem> poolItems;

    const std::string& GetName() const { return poolName; }
    // "resources/<path>.json", or the record's name when it was made in code.
    std::string Label() const;
    // What is wrong with item `index` (an empty template, a template that does not exist, a negative
    // size), naming the record and the field; empty when the item can be used.
    std::string ItemProblem(std::size_t index) const;
    // The problems of every item.
    std::vector<std::string> Problems() const;
};

// Pre-fills the pool from `poolPreset` when created; clears the pool's tables when destroyed (the
// scene unloading).
class ZellPoolEntry : public Platform::Component {
public:
    PoolPreset* poolPreset = nullptr;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Kavo::Global::Pool
