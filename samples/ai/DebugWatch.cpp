/*
 * Set finds or adds the entry for a name and formats the value into its fixed buffer, while Get
 * and the overlay panel read the same list.
 */
#include "samples/ai/DebugWatch.h"

#include <fmt/format.h>  // Required for: formatting into a fixed buffer

#include <array>
#include <vector>

#include "platform/render/DevOverlay.h"  // Required for: the watch panel

namespace Tessel {
namespace {

struct Entry {
    std::string name;
    std::array<char, 32> text{};
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

// The flag is not reset by Clear, so the panel is added once per process and has no lines while
// the list is empty.
void EnsurePanel() {
    static bool added = false;
    if (added) return;
    added = true;
    Platform::DevOverlay::AddPanel("Watch", [] {
        for (const Entry& e : Entries()) Platform::DevUi::Text(fmt::format("{0}: {1}", e.name, e.text.data()));
    });
}

}  // namespace

void DebugWatch::Set(std::string_view name, float value) {
    EnsurePanel();
    std::vector<Entry>& entries = Entries();
    Entry* slot = nullptr;
    for (Entry& e : entries)
        if (e.name == name) slot = &e;
    if (!slot) slot = &entries.emplace_back(Entry{std::string(name), {}});
    // At most 31 of the 32 characters are written, which leaves room for the terminator;
    // written.out is just past the last one, so 0.5 puts the '\0' at index 3 and cuts off a longer
    // earlier text.
    const auto written = fmt::format_to_n(slot->text.data(), slot->text.size() - 1, "{0}", value);
    *written.out = '\0';
}

std::string DebugWatch::Get(std::string_view name) {
    for (const Entry& e : Entries())
        if (e.name == name) return e.text.data();
    return {};
}

void DebugWatch::Clear() { Entries().clear(); }

}  // namespace Tessel
