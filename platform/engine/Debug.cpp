/*
 * Keeps debug lines and a pending break request in one process-wide state. Lines gather while
 * enabled, are read for drawing, then expire in EndFrameLines, which a pending break holds off
 * until TakeBreakRequest clears it.
 */
#include "platform/engine/Debug.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Engine.h"  // Required for: the current engine's unscaled time

namespace Platform {
namespace {
struct DebugState {
    std::vector<DebugLine> lines;
    bool linesEnabled = false;
    bool breakRequested = false;
    long breaks = 0;
};
DebugState& State() {
    static DebugState state;
    return state;
}
}  // namespace

bool Debug::LinesEnabled() { return State().linesEnabled; }

void Debug::SetLinesEnabled(bool enabled) {
    State().linesEnabled = enabled;
    if (!enabled) State().lines.clear();
}

void Debug::DrawLine(const Vector3& from, const Vector3& to, const Color& color, float duration) {
    DebugState& s = State();
    if (!s.linesEnabled || s.lines.size() >= kMaxLines) return;
    // Clearing keeps the capacity, so this reservation happens once, at the first line kept.
    if (s.lines.capacity() == 0) s.lines.reserve(256);
    const double now = Engine::Current() ? Time::UnscaledTimeExact() : 0.0;
    // A duration of 2 at time 10 expires at 12; zero or less stores 0, which the next unblocked
    // EndFrameLines drops.
    const double expires = duration > 0 ? now + static_cast<double>(duration) : 0.0;
    s.lines.push_back({from, to, color, expires});
}

const std::vector<DebugLine>& Debug::Lines() { return State().lines; }

void Debug::EndFrameLines(double unscaledNow) {
    // A break not yet taken keeps the frame's lines, so the paused picture shows what asked for it.
    if (State().breakRequested) return;
    std::erase_if(State().lines, [unscaledNow](const DebugLine& l) { return l.expires <= unscaledNow; });
}

void Debug::ClearLines() { State().lines.clear(); }

void Debug::Break() {
    State().breakRequested = true;
    ++State().breaks;
}

// Reads and resets together, so several breaks before one take yield a single true, though
// BreakCount counts each.
bool Debug::TakeBreakRequest() { return std::exchange(State().breakRequested, false); }

long Debug::BreakCount() { return State().breaks; }

}  // namespace Platform
