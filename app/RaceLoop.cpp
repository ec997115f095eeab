#include "app/RaceLoop.h"

#include <cstdio>

#include "flow/ClaimRewardOnClick.h"
#include "flow/FinishScreen.h"
#include "flow/GameProgressionDatabase.h"
#include "flow/Level.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/ui/UI.h"

namespace App {

std::string LoopReportToJson(const LoopRaceReport& r) {
    std::string s = ReportToJson(r.race);
    s.pop_back();  // the closing brace
    char reward[32];
    std::snprintf(reward, sizeof reward, "%.3f", static_cast<double>(r.reward));
    std::string next = "\"";
    for (char c : r.next) {
        if (c == '"' || c == '\\') next += '\\';
        next += c;
    }
    next += '"';
    return s + ", \"reward\": " + reward + ", \"next\": " + next + "}";
}

RaceLoop::RaceLoop(int races) : races_(races < 1 ? 1 : races) {}

void RaceLoop::RaceFinished(const RaceReport& report) {
    if (pending_ || done_ >= races_) return;
    pending_.emplace();
    pending_->race = report;
    // The win already counts in PassedLevels, so this is what the claim (or leaving) pays.
    if (report.won)
        if (auto* level = Platform::FindObjectOfType<Tessel::Gameplay::Level>()) pending_->reward = level->Reward();
    framesSinceTap_ = kRetapFrames;
    claimTapped_ = false;
}

bool RaceLoop::Tap(const Platform::Component* element) {
    if (!element || !element->GetSceneObject()->ActiveInHierarchy()) return false;
    auto* rect = element->GetComponent<Platform::RectTransform>();
    if (!rect) return false;
    pointerAt_ = rect->ScreenRect().Center();
    Platform::Engine::Current()->GetInput().QueueMouseButton(0, true, pointerAt_);
    pointerDown_ = true;
    framesSinceTap_ = 0;
    return true;
}

void RaceLoop::OnInput() {
    Platform::Engine* engine = Platform::Engine::Current();
    if (!engine || !pending_ || !tapThrough) return;
    // A tap is a press on one frame and a release on the next, on the same spot.
    if (pointerDown_) {
        engine->GetInput().QueueMouseButton(0, false, pointerAt_);
        pointerDown_ = false;
        return;
    }
    if (++framesSinceTap_ < kRetapFrames) return;
    if (!pending_->race.won) {
        Tap(Platform::FindObjectOfType<Tessel::UI::ReloadCurrentLevelOnClick>());
        return;
    }
    // The claim's tap is swallowed once by the next-level button, so it is tapped again until the
    // scene changes; whichever load comes first, the reward is paid once.
    if (!claimTapped_) {
        auto* claim = Platform::FindObjectOfType<Tessel::ClaimRewardOnClick>();
        if (claim && !claim->IsClaimed) {
            claimTapped_ = Tap(claim);
            return;
        }
        claimTapped_ = claim != nullptr;
        if (!claimTapped_) return;
    }
    Tap(Platform::FindObjectOfType<Tessel::UI::GoNextLevelOnClick>());
}

void RaceLoop::OnSceneLoaded(Platform::Scene& scene) {
    pointerDown_ = false;
    if (pending_) Write(scene.Name());
}

void RaceLoop::OnBeforeQuit() {
    if (pending_) Write({});
}

void RaceLoop::Write(std::string next) {
    LoopRaceReport report = std::move(*pending_);
    pending_.reset();
    report.next = std::move(next);
    // The money as stored when the level was left, the reward included.
    auto* db = Platform::FindObjectOfType<Tessel::Databases::GameProgressionDatabase>();
    report.race.money = db ? db->ExactMoney()
                           : static_cast<double>(Platform::PlayerPrefs::GetInt(
                                 Tessel::Databases::GameProgressionDatabase::MoneyKey, 0));
    ++done_;
    if (onReport) onReport(report);
    if (done_ >= races_) Platform::Engine::Current()->RequestQuit();
}

}  // namespace App
