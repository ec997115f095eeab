/*
 * Builds one JSON object describing the state of the gathering scene when it is asked for. Start
 * sums the wood in the enabled piles as the baseline; RunReportJson later looks up stockpiles,
 * workers and piles afresh, builds the two lists as text while adding up their totals, and formats
 * everything together.
 */
#include "samples/gathering/GatheringReport.h"

#include <fmt/format.h>  // Required for: the report line

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/engine/Engine.h"
#include "samples/gathering/GatherableResource.h"
#include "samples/gathering/Gatherer.h"
#include "samples/gathering/StockPile.h"

namespace {
// JSON string contents: quotes, backslashes and control characters escaped.
std::string Escaped(const std::string& s) {
    std::string out;
    for (const char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += fmt::format("\\u{0:04x}", static_cast<int>(c));
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

void GatheringReport::Start() {
    // Wood that appears in piles after this point is not added to the baseline.
    _woodAtStart = 0;
    for (const GatherableResource* pile : GatherableResource::Enabled()) _woodAtStart += pile->Available();
}

std::string GatheringReport::RunReportJson() const {
    Platform::Engine& engine = *Platform::Engine::Current();
    const auto stockpiles = Platform::FindObjectsOfType<StockPile>(true);
    const int stockpile = stockpiles.empty() ? 0 : stockpiles.front()->Gathered();

    std::string workers;
    int carried = 0;
    for (const Gatherer* g : Platform::FindObjectsOfType<Gatherer>(true)) {
        // The separator goes before each entry except the first, so the list has no trailing
        // comma, which JSON forbids.
        if (!workers.empty()) workers += ", ";
        workers += fmt::format("{{\"name\": \"{0}\", \"carried\": {1}, \"state\": \"{2}\"}}", Escaped(g->GetSceneObject()->Name()),
                               g->Gathered(), Escaped(g->StateName()));
        carried += g->Gathered();
    }

    // Every pile, emptied ones included (they are switched off), for the lowest count ever held:
    // counts only fall, so a pile taken below zero would still show it here.
    std::string piles;
    int pilesLeft = 0, woodInPiles = 0, lowest = INT_MAX;
    for (const GatherableResource* pile : Platform::FindObjectsOfType<GatherableResource>(true)) {
        // Taken before the depleted piles are skipped; otherwise an empty pile could never be the
        // lowest.
        lowest = std::min(lowest, pile->Available());
        if (pile->IsDepleted()) continue;
        ++pilesLeft;
        woodInPiles += pile->Available();
        if (!piles.empty()) piles += ", ";
        piles += fmt::format("{{\"name\": \"{0}\", \"available\": {1}}}", Escaped(pile->GetSceneObject()->Name()), pile->Available());
    }
    // With no piles at all the starting value would be left over; 0 is reported instead.
    if (lowest == INT_MAX) lowest = 0;

    // Doubled braces print as single ones. The worker and pile lists go in as they are, since
    // their names were escaped when the entries were built.
    return fmt::format(
        "{{\"scene\": \"{0}\", \"frames\": {1}, \"gameTime\": {2:.3f}, \"stockpile\": {3}, \"workers\": [{4}], "
        "\"pilesLeft\": {5}, \"piles\": [{6}], \"woodInPiles\": {7}, \"woodCarried\": {8}, \"woodAtStart\": {9}, "
        "\"lowestPile\": {10}}}",
        Escaped(GetSceneObject()->GetScene() ? GetSceneObject()->GetScene()->Name() : std::string()),
        engine.GetTime().frameCount, engine.GetTime().time, stockpile, workers, pilesLeft, piles, woodInPiles, carried,
        _woodAtStart, lowest);
}
