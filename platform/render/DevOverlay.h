#pragma once
// Developer overlay: frame times, the scene hierarchy, recent log lines, haptic pulses and panels registered by other
// subsystems, as Dear ImGui windows. Toggled with F1 in the window host; hidden by default.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"  // Required for: EngineSystem, LogCapture

namespace Platform {

class DevOverlay : public EngineSystem {
public:
    DevOverlay();
    ~DevOverlay() override;

    // Adds a window drawn with Dear ImGui calls inside `draw` while the overlay shows. Panels are
    // process-wide (they survive scene loads); remove them with the returned id when their owner goes.
    static int AddPanel(std::string name, std::function<void()> draw);
    static void RemovePanel(int id);
    // The watch list: one line of text per label, shown while the overlay is visible. Setting a label
    // again replaces its text (no allocation once the text has had that length).
    static void Watch(std::string_view label, std::string_view text);
    static void Unwatch(std::string_view label);
    // The text under `label`; empty when it is not watched.
    static std::string WatchedText(std::string_view label);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    void Toggle() { visible_ = !visible_; }
    // The host paused the frame loop at a debug break; the frame window says so and how to go on.
    void SetPausedNote(bool paused) { pausedNote_ = paused; }
    bool PausedNote() const { return pausedNote_; }
    // Wall-clock milliseconds between two presents, recorded by the host.
    void RecordFrameTime(float milliseconds);

    // Keeps the log ring buffer filled (phase 8).
    void OnEndOfFrame() override;
    // The screen a window shows when the game cannot go on (a scene or record that cannot be loaded):
    // the message with a Retry and a Quit button, over the last frame, whether or not the overlay shows.
    enum class FailureChoice { None, Retry, Quit };
    void ShowFailure(std::string message);
    void HideFailure() { failure_.clear(); }
    bool ShowingFailure() const { return !failure_.empty(); }
    // The button pressed since the last call (the host maps Return and Escape to the same choices).
    FailureChoice TakeFailureChoice() {
        FailureChoice c = choice_;
        choice_ = FailureChoice::None;
        return c;
    }
    void ChooseOnFailure(FailureChoice c) { choice_ = c; }

    // Emits the overlay's windows into the current ImGui frame when visible, and the failure screen.
    void Draw();

    // The most recent log lines, oldest first (at most kLogLines).
    static constexpr std::size_t kLogLines = 200;
    std::vector<std::string> RecentLogLines() const;

private:
    void DrainLog();
    void DrawFailure();
    std::string failure_;
    FailureChoice choice_ = FailureChoice::None;
    bool visible_ = false;
    bool pausedNote_ = false;
    std::vector<float> frameTimes_;
    std::size_t frameHead_ = 0;
    std::vector<std::string> logLines_;
    std::size_t logHead_ = 0;
    std::unique_ptr<LogCapture> capture_;
};

// Widgets for panels, so code outside the render layer needs no ImGui header. Call inside a panel.
namespace DevUi {
void Text(std::string_view line);
// A line graph of `values` (oldest first) between min and max, `height` pixels tall, with its label.
void Plot(const char* label, const std::vector<float>& values, float min, float max, float height = 50.0f);
}  // namespace DevUi

}  // namespace Platform
