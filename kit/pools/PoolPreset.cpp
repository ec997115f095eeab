/*
 * Checks pool presets and ties the process-wide pool to the life of a scene component. Problems
 * runs ItemProblem on each item, which asks TemplateProblem about the file; all report by returned
 * text, where empty means usable. ZellPoolEntry installs its preset on Awake and resets the pool
 * on destruction.
 */
#include "kit/pools/PoolPreset.h"

#include <fmt/format.h>

#include <filesystem>

#include "kit/pools/ZellPool.h"
#include "platform/data/Data.h"

namespace Kavo::Global::Pool {

std::string TemplateProblem(const std::string& name) {
    if (name.empty()) return "no template is named";
    try {
        // With the error code overload a file system failure counts as "not a file" and ends in
        // the message below rather than an exception.
        std::error_code ec;
        if (std::filesystem::is_regular_file(Platform::Data::PathOf("templates", name), ec)) return {};
    } catch (const Platform::DataLoadError& e) {
        return e.Problem();
    }
    return "there is no template '" + name + "' (templates/" + name + ".json)";
}

std::string PoolPreset::Label() const {
    if (!ResourcePath().empty()) return "resources/" + ResourcePath() + ".json";
    return Name().empty() ? std::string("PoolPreset") : Name();
}

std::string PoolPreset::ItemProblem(std::size_t index) const {
    // An index past the end throws std::out_of_range.
    const PoolItem& item = poolItems.at(index);
    // The template is checked first, so an item with two problems reports only this one. A size of
    // 0 is accepted.
    if (std::string problem = TemplateProblem(item.template_); !problem.empty())
        return fmt::format("{0}: component 'PoolPreset', field 'poolItems[{1}].template': {2}", Label(), index, problem);
    if (item.size < 0)
        return fmt::format("{0}: component 'PoolPreset', field 'poolItems[{1}].size': {2} is negative", Label(), index,
                           item.size);
    return {};
}

std::vector<std::string> PoolPreset::Problems() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < poolItems.size(); ++i)
        if (std::string problem = ItemProblem(i); !problem.empty()) out.push_back(std::move(problem));
    return out;
}

void ZellPoolEntry::Awake() {
    if (poolPreset) ZellPool::InstallPoolItems(*poolPreset);
}

// Resets the pool even when this entry had no preset to install.
void ZellPoolEntry::OnDestroy() { ZellPool::Reset(); }

}  // namespace Kavo::Global::Pool
