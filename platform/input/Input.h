#pragma once
// Input snapshot: what went down, is held or went up this frame. The host queues events; the engine
// applies them at the start of each frame so every component sees the same input for the whole frame.
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace Platform {

enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// Key by name ("U", "Space", "LeftArrow", "F1"); KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       // pixels, origin bottom-left
    Vector2 deltaPosition{0, 0};  // since last frame
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    // Host side: queue events as they arrive; positions in pixels with the origin at the bottom-left.
    void QueueKey(KeyCode key, bool down);
    void QueueMouseButton(int button, bool down, Vector2 position);
    void QueuePointerMove(Vector2 position);
    void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
    void SetScreenSize(int width, int height) { screenWidth_ = width, screenHeight_ = height; }
    // The parts of the screen a notch or rounded corners cover, in pixels from each edge (0 on desktop).
    void SetSafeAreaInsets(int left, int top, int right, int bottom) {
        safeInsets_[0] = left, safeInsets_[1] = top, safeInsets_[2] = right, safeInsets_[3] = bottom;
    }

    // Engine side: first phase of every frame.
    void BeginFrame();

    bool GetKey(KeyCode k) const { return held_[Index(k)]; }
    bool GetKeyDown(KeyCode k) const { return down_[Index(k)]; }
    bool GetKeyUp(KeyCode k) const { return up_[Index(k)]; }
    bool AnyKey() const;
    bool AnyKeyDown() const;
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
    Vector2 MousePosition() const { return mouse_; }
    // Mouse button 0 counts as finger 0 when no real touch is present.
    int TouchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& Touches() const { return touches_; }
    // "Horizontal" and "Vertical" from the arrows and WASD, in [-1, 1]; unknown names give 0.
    float GetAxisRaw(std::string_view name) const;
    float GetAxis(std::string_view name) const { return GetAxisRaw(name); }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    // The safe area: the screen without the insets, pixels from the bottom-left (x, y, width, height).
    int SafeAreaX() const { return safeInsets_[0]; }
    int SafeAreaY() const { return safeInsets_[3]; }
    int SafeAreaWidth() const { return screenWidth_ - safeInsets_[0] - safeInsets_[2]; }
    int SafeAreaHeight() const { return screenHeight_ - safeInsets_[1] - safeInsets_[3]; }

private:
    static std::size_t Index(KeyCode k) { return static_cast<std::size_t>(k); }
    struct Pending {
        enum Kind { Key, Button, Move, TouchEvt } kind;
        int code;
        bool down;
        Vector2 position;
        TouchPhase phase;
    };
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    std::vector<Pending> queue_;
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    bool mouseHeld_[3]{}, mouseDown_[3]{}, mouseUp_[3]{};
    Vector2 mouse_{0, 0};
    Vector2 lastMouse_{0, 0};
    std::vector<Touch> touches_;
    std::vector<Touch> realTouches_;
    std::vector<std::pair<int, TouchPhase>> endNext_;  // fingers that began and ended in the same frame
    int screenWidth_ = 540, screenHeight_ = 960;
    int safeInsets_[4] = {0, 0, 0, 0};  // left, top, right, bottom
};

// Static view of the current engine's input, as game code reads it.
class Input {
public:
    static bool GetKey(KeyCode k);
    static bool GetKeyDown(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static bool AnyKey();
    static bool AnyKeyDown();
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButtonUp(int b);
    static Vector2 MousePosition();
    static int TouchCount();
    static Touch GetTouch(int i);
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static InputState& State();
};

}  // namespace Platform
