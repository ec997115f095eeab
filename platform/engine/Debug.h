#pragma once
// Development aids of the engine: debug lines in world space (drawn by the render layer while the
// developer overlay shows) and a break that asks the window host to pause the frame loop.
//
// Lines are kept only while LinesEnabled(): callers may draw every frame at no cost in a normal run.
#include <vector>

#include "platform/engine/Math.h"  // Required for: vectors, Color

namespace Platform {

struct DebugLine {
    Vector3 from{0, 0, 0};
    Vector3 to{0, 0, 0};
    Color color{1, 1, 1, 1};
    double expires = 0;    // unscaled time after which it goes; 0 lasts to the end of the frame drawn next
};

class Debug {
public:
    Debug() = delete;
    // At most this many lines are kept; more in one frame are dropped.
    static constexpr std::size_t kMaxLines = 8192;

    // Whether lines are kept. The render layer sets it to the developer overlay's visibility each frame.
    static bool LinesEnabled();
    static void SetLinesEnabled(bool enabled);
    // A line from `from` to `to` in world space, shown for `duration` seconds of unscaled time (0: one frame).
    static void DrawLine(const Vector3& from, const Vector3& to, const Color& color, float duration = 0);
    // A line from `start` along `direction` (its length is the line's length).
    static void DrawRay(const Vector3& start, const Vector3& direction, const Color& color, float duration = 0) {
        DrawLine(start, start + direction, color, duration);
    }
    // The lines to draw now, oldest first.
    static const std::vector<DebugLine>& Lines();
    // After a frame's drawing: drops one-frame lines and those whose time is up at `unscaledNow`; nothing
    // while a break waits to be taken.
    static void EndFrameLines(double unscaledNow);
    static void ClearLines();

    // Asks the host to pause after the current frame (a window host holds until F2; headless runs go on).
    static void Break();
    // True once after a Break: the host takes the request.
    static bool TakeBreakRequest();
    // Breaks asked for since the process started (the overlay and tests read it).
    static long BreakCount();
};

}  // namespace Platform
