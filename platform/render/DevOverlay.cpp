/*
 * Collects frame times, log lines, watched values and custom panels, and draws them as ImGui
 * windows. Panels and watch lines live in process-wide lists behind static methods, while the
 * frame-time and log rings belong to each overlay instance. Captured log entries move into the log
 * ring at the end of a frame and again just before drawing, so the ring fills even while the
 * overlay is hidden. Draw needs a current ImGui context and handles the failure screen before it
 * tests visibility, so that screen shows either way.
 */
#include "platform/render/DevOverlay.h"

#include <imgui.h>  // Required for: the overlay's windows

#include "platform/haptics/Haptics.h"

#include <algorithm>

namespace Platform {
namespace {

struct Panel {
    int id;
    std::string name;
    std::function<void()> draw;
};

// The list is built on first call, so a panel can be added from another file's static initialiser
// without depending on initialisation order.
std::vector<Panel>& Panels() {
    static std::vector<Panel> panels;
    return panels;
}

struct WatchLine {
    std::string label;
    std::string text;
};

std::vector<WatchLine>& WatchList() {
    static std::vector<WatchLine> lines;
    return lines;
}

constexpr std::size_t kFrameSamples = 240;

void DrawObject(SceneObject* o) {
    // Every row uses the label "##active" and objects may share a name, so the instance id keeps
    // their ImGui state apart. The matching PopID must run on every path.
    ImGui::PushID(o->GetInstanceID());
    bool active = o->ActiveSelf();
    if (ImGui::Checkbox("##active", &active)) o->SetActive(active);
    ImGui::SameLine();
    ImGuiTreeNodeFlags flags = o->GetTransform().ChildCount() == 0 ? ImGuiTreeNodeFlags_Leaf : 0;
    // The checkbox has already been applied here, and nothing between this test and the next one
    // changes the object, so the colour push and pop stay paired.
    if (!o->ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.6f, 0.6f, 0.6f, 1));
    bool open = ImGui::TreeNodeEx(o->Name().c_str(), flags);
    if (!o->ActiveInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) {
        ImGui::BeginTooltip();
        for (const auto& c : o->Components())
            ImGui::Text("%s%s", std::string(c->TypeName()).c_str(), c->Enabled() ? "" : " (disabled)");
        ImGui::EndTooltip();
    }
    // ImGui reports a leaf node as open too, so TreePop is also needed for objects without
    // children. Children of a closed node are not visited at all.
    if (open) {
        // Copy: a checkbox above may have changed the hierarchy through callbacks.
        std::vector<Transform*> children = o->GetTransform().Children();
        for (Transform* t : children) DrawObject(t->GetSceneObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

}  // namespace

// The frame-time ring starts at full size and filled with zeros, so frameHead_ marks the oldest
// sample from the start and the modulo never divides by zero.
DevOverlay::DevOverlay() : frameTimes_(kFrameSamples, 0.0f), capture_(std::make_unique<LogCapture>()) {}
DevOverlay::~DevOverlay() = default;

int DevOverlay::AddPanel(std::string name, std::function<void()> draw) {
    static int nextId = 0;
    // Ids start at 1 and are not handed out again after a removal, so an old id cannot remove a
    // newer panel.
    Panels().push_back({++nextId, std::move(name), std::move(draw)});
    return nextId;
}

void DevOverlay::RemovePanel(int id) {
    std::erase_if(Panels(), [id](const Panel& p) { return p.id == id; });
}

void DevOverlay::Watch(std::string_view label, std::string_view text) {
    for (WatchLine& line : WatchList())
        if (line.label == label) {
            line.text.assign(text);
            return;
        }
    // A new label goes to the end, while an update above keeps its place, so lines do not jump
    // around as values change.
    WatchList().push_back({std::string(label), std::string(text)});
}

void DevOverlay::Unwatch(std::string_view label) {
    std::erase_if(WatchList(), [label](const WatchLine& line) { return line.label == label; });
}

std::string DevOverlay::WatchedText(std::string_view label) {
    for (const WatchLine& line : WatchList())
        if (line.label == label) return line.text;
    return {};
}

void DevOverlay::RecordFrameTime(float milliseconds) {
    // Overwrites the oldest sample, then moves the head on to the next oldest. After slot 239 the
    // head returns to 0.
    frameTimes_[frameHead_] = milliseconds;
    frameHead_ = (frameHead_ + 1) % frameTimes_.size();
}

void DevOverlay::OnEndOfFrame() { DrainLog(); }

void DevOverlay::DrainLog() {
    // The capture only grows until drained, so it stays a few lines long.
    for (const LogEntry& e : capture_->Entries()) {
        static constexpr const char* kLevel[] = {"D", "I", "W", "E"};
        // The letter is picked by the numeric value of the level, so kLevel must follow the order
        // of that enum.
        std::string line = std::string("[") + kLevel[static_cast<int>(e.level)] + "] " + e.message;
        // The ring first grows with the head at 0. Once it holds 200 lines, the next one replaces
        // slot 0 and the head moves to 1, which is then the oldest.
        if (logLines_.size() < kLogLines) logLines_.push_back(std::move(line));
        else {
            logLines_[logHead_] = std::move(line);
            logHead_ = (logHead_ + 1) % kLogLines;
        }
    }
    // Without this the next drain would add the same entries again.
    capture_->Clear();
}

std::vector<std::string> DevOverlay::RecentLogLines() const {
    std::vector<std::string> out;
    out.reserve(logLines_.size());
    // While the ring is still growing the head is 0, so this is plain order; once full, it begins
    // at the oldest line. An empty ring skips the loop and with it the modulo by zero.
    for (std::size_t i = 0; i < logLines_.size(); ++i) out.push_back(logLines_[(logHead_ + i) % logLines_.size()]);
    return out;
}

void DevOverlay::ShowFailure(std::string message) {
    // A non-empty failure_ is what marks the screen as showing, so the message must not be empty.
    // The choice is reset so that an earlier press does not answer this failure.
    failure_ = std::move(message);
    choice_ = FailureChoice::None;
}

void DevOverlay::DrawFailure() {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 screen = io.DisplaySize;
    // Dim the frozen game, then a panel across the middle, sized for a phone held upright.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), screen, IM_COL32(0, 0, 0, 170));
    const float width = screen.x * 0.9f;
    ImGui::SetNextWindowPos(ImVec2(screen.x * 0.5f, screen.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // A height of 0 lets ImGui fit the window to its content, while the width stays at nine tenths
    // of the screen.
    ImGui::SetNextWindowSize(ImVec2(width, 0), ImGuiCond_Always);
    // Asked for on every frame, so the overlay's other windows do not stay in front of this one.
    ImGui::SetNextWindowFocus();
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    if (ImGui::Begin("The game cannot go on", nullptr, flags)) {
        // Text grows with screen width but never shrinks below normal size: 540 wide gives 1.35,
        // 320 gives 1.
        const float scale = std::max(1.0f, screen.x / 400.0f);
        ImGui::SetWindowFontScale(scale);
        ImGui::TextWrapped("A game data file could not be loaded:");
        ImGui::Spacing();
        ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.75f, 0.45f, 1));
        ImGui::TextWrapped("%s", failure_.c_str());
        ImGui::PopStyleColor();
        ImGui::Spacing();
        ImGui::TextWrapped("Your saved progress is untouched.");
        ImGui::Spacing();
        // Two buttons and the gap between them fill the row: with 400 available and a spacing of
        // 8, each is 196 wide.
        const float button = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
        const float height = ImGui::GetFontSize() * 2.0f;
        if (ImGui::Button("Retry", ImVec2(button, height))) choice_ = FailureChoice::Retry;
        ImGui::SameLine();
        if (ImGui::Button("Quit", ImVec2(button, height))) choice_ = FailureChoice::Quit;
    }
    ImGui::End();
}

void DevOverlay::Draw() {
    if (!ImGui::GetCurrentContext()) return;
    if (!failure_.empty()) DrawFailure();
    if (!visible_) return;
    // Brings in lines logged since the last end of frame, so the Log window below shows them now.
    DrainLog();
    Engine& engine = *Engine::Current();

    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 130), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Frame")) {
        std::vector<float> ordered(frameTimes_.size());
        // Unrolls the ring from its oldest sample, which puts the newest at the back for the
        // "last" figure and the right end of the graph.
        for (std::size_t i = 0; i < frameTimes_.size(); ++i) ordered[i] = frameTimes_[(frameHead_ + i) % frameTimes_.size()];
        float last = ordered.back();
        float worst = *std::max_element(ordered.begin(), ordered.end());
        ImGui::Text("frame %ld  %.2f ms  (worst %.2f)  target %d fps", engine.GetTime().frameCount, last, worst,
                    engine.TargetFrameRate());
        if (pausedNote_) ImGui::TextColored(ImVec4(1, 0.8f, 0.2f, 1), "PAUSED at a debug break - F2 goes on");
        // The top of the graph is at least 33 ms, so a steady 16 ms draws at about half height and
        // small jitter is not blown up; a spike of 80 raises the top to 80.
        ImGui::PlotLines("##ms", ordered.data(), static_cast<int>(ordered.size()), 0, nullptr, 0.0f,
                         std::max(33.0f, worst), ImVec2(-1, 60));
    }
    // ImGui needs End after each Begin, even when Begin returned false for a collapsed window, so
    // it stays outside the if here and below.
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(8, 146), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(300, 360), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Hierarchy")) {
        for (Scene* scene : {engine.ActiveScene(), engine.PersistentScene()}) {
            if (!scene) continue;
            if (ImGui::CollapsingHeader(scene->Name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                std::vector<Transform*> roots = scene->RootTransforms();
                for (Transform* t : roots) DrawObject(t->GetSceneObject());
            }
        }
    }
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(8, 588), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(520, 200), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Log")) {
        for (const std::string& line : RecentLogLines()) ImGui::TextUnformatted(line.c_str());
        // Follows new lines only while the view is already at the bottom, so scrolling up to read
        // is not undone.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    }
    ImGui::End();

    ImGui::SetNextWindowPos(ImVec2(316, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(216, 196), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Haptics")) {
        const auto& pulses = Haptics::RecentPulses();
        if (pulses.empty()) ImGui::TextUnformatted("no pulses yet");
        // Newest first: the one that just played is what the developer looks for.
        for (auto it = pulses.rbegin(); it != pulses.rend(); ++it)
            // Time, length, strength and source: "  9.55  35ms 0.90 shift seq", "(off)" while vibration is off.
            ImGui::Text("%6.2f %4.0fms %.2f %s%s", it->time, it->duration * 1000.0f, it->amplitude, it->source.c_str(),
                        it->muted ? " (off)" : "");
    }
    ImGui::End();

    if (!WatchList().empty()) {
        ImGui::SetNextWindowPos(ImVec2(540, 8), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(240, 130), ImGuiCond_FirstUseEver);
        if (ImGui::Begin("Watch"))
            for (const WatchLine& line : WatchList()) ImGui::Text("%s: %s", line.label.c_str(), line.text.c_str());
        ImGui::End();
    }

    // Copy: a panel may add or remove panels while it draws.
    std::vector<Panel> panels = Panels();
    // Panels stack down the right-hand column on first use; a window without a size would stay hidden
    // for its first frame, which is the only frame a screenshot has.
    float y = 212;
    // Because this walks the copy, a panel removed by another one during the loop is still drawn
    // this frame, and one added waits for the next.
    for (const Panel& p : panels) {
        ImGui::SetNextWindowPos(ImVec2(316, y), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize(ImVec2(216, 180), ImGuiCond_FirstUseEver);
        // Each slot is 180 tall plus a gap of 8, so the tops fall at 212, 400, 588 and so on.
        y += 188;
        // ImGui identifies a window by its title, so two panels with the same name would draw into
        // one window.
        if (ImGui::Begin(p.name.c_str())) p.draw();
        ImGui::End();
    }
}

namespace DevUi {
// A string_view need not end in a null character, so both ends are passed. The text is not treated
// as a format string, so a percent sign prints as it is.
void Text(std::string_view line) { ImGui::TextUnformatted(line.data(), line.data() + line.size()); }
void Plot(const char* label, const std::vector<float>& values, float min, float max, float height) {
    ImGui::TextUnformatted(label);
    // The "##" prefix gives the graph an id without showing the label a second time beside it.
    ImGui::PlotLines((std::string("##") + label).c_str(), values.data(), static_cast<int>(values.size()), 0, nullptr,
                     min, max, ImVec2(-1, height));
}
}  // namespace DevUi

}  // namespace Platform
