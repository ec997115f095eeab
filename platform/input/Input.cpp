/*
 * Turns queued host events into a per-frame snapshot of keys, mouse and touches. The Queue calls
 * only append; BeginFrame clears last frame's edges, replays the queue in arrival order and then
 * builds the touch list that readers see. Held state carries over between frames, while down and
 * up edges last for one. The static Input functions forward to the current engine's snapshot, so
 * their answers change only when BeginFrame runs.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"

namespace Platform {
namespace {
// Indexed by KeyCode, so the order must match the enum.
constexpr std::string_view kKeyNames[] = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7",
    "Alpha8", "Alpha9", "Space", "Return", "Escape", "Tab", "Backspace", "LeftShift", "RightShift", "LeftControl",
    "RightControl", "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12"};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(KeyCode::Count));
}  // namespace

// The match is exact and case-sensitive: "u" gives None. The search starts at 1 because None is
// also the answer for unknown names.
KeyCode KeyCodeFromName(std::string_view name) {
    for (std::size_t i = 1; i < std::size(kKeyNames); ++i)
        if (kKeyNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

std::string_view KeyCodeName(KeyCode key) {
    // A negative value becomes a huge index here, so it falls to "None" like Count does.
    auto i = static_cast<std::size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

void InputState::QueueKey(KeyCode key, bool down) {
    // Count would index one past the end of the key arrays, and the slot of None has to stay
    // false.
    if (key == KeyCode::None || key == KeyCode::Count) return;
    queue_.push_back({Pending::Key, static_cast<int>(key), down, {}, TouchPhase::Began});
}
void InputState::QueueMouseButton(int button, bool down, Vector2 position) {
    // The mouse arrays hold three buttons, and BeginFrame indexes them with this value unchecked.
    if (button < 0 || button > 2) return;
    queue_.push_back({Pending::Button, button, down, position, TouchPhase::Began});
}
void InputState::QueuePointerMove(Vector2 position) {
    queue_.push_back({Pending::Move, 0, false, position, TouchPhase::Moved});
}
void InputState::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
    queue_.push_back({Pending::TouchEvt, fingerId, false, position, phase});
}

// The order matters: ended touches are dropped, the rest reset, and only then are postponed
// endings applied, since the reset would overwrite them. A tap within frame 1 shows as Began in
// frame 1, Ended in frame 2 and is gone in frame 3.
void InputState::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    std::fill(std::begin(mouseDown_), std::end(mouseDown_), false);
    std::fill(std::begin(mouseUp_), std::end(mouseUp_), false);
    // Touches that ended last frame are gone; the rest are stationary until an event says otherwise.
    std::erase_if(realTouches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : realTouches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // A touch that began and ended within one frame was shown as began; it ends now.
    for (const auto& [finger, phase] : endNext_)
        for (Touch& t : realTouches_)
            if (t.fingerId == finger) t.phase = phase;
    endNext_.clear();
    // Taken before the queue is replayed, so the mouse delta covers all moves of the frame.
    lastMouse_ = mouse_;

    for (const Pending& p : queue_) {
        switch (p.kind) {
            case Pending::Key: {
                auto i = static_cast<std::size_t>(p.code);
                if (p.down) {
                    // A repeated press of a held key gives no new down edge. A press and release
                    // within one frame set both edges and leave the key not held.
                    if (!held_[i]) down_[i] = true;
                    held_[i] = true;
                } else {
                    if (held_[i] || down_[i]) up_[i] = true;
                    held_[i] = false;
                }
                break;
            }
            case Pending::Button:
                mouse_ = p.position;
                if (p.down) {
                    if (!mouseHeld_[p.code]) mouseDown_[p.code] = true;
                    mouseHeld_[p.code] = true;
                } else {
                    if (mouseHeld_[p.code] || mouseDown_[p.code]) mouseUp_[p.code] = true;
                    mouseHeld_[p.code] = false;
                }
                break;
            case Pending::Move: mouse_ = p.position; break;
            case Pending::TouchEvt: {
                auto it = std::find_if(realTouches_.begin(), realTouches_.end(),
                                       [&](const Touch& t) { return t.fingerId == p.code; });
                // A Began for a finger already listed is dropped. A Moved for an unlisted finger
                // adds it as Began, so readers see a start before any movement.
                if (p.phase == TouchPhase::Began || it == realTouches_.end()) {
                    if (it == realTouches_.end()) {
                        realTouches_.push_back({p.code, p.position, {0, 0}, TouchPhase::Began});
                        if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled)
                            realTouches_.back().phase = TouchPhase::Began;  // began and ended in one frame: seen as began
                    }
                    break;
                }
                // Summed over the frame and computed before the position is overwritten: moves
                // from 10 to 12 to 15 give a delta of 5.
                it->deltaPosition += p.position - it->position;
                it->position = p.position;
                bool ending = p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled;
                // Began is kept for the whole frame: a move only updates the position, and an
                // ending waits in endNext_ for the next frame.
                if (it->phase == TouchPhase::Began && ending) endNext_.push_back({p.code, p.phase});
                else if (it->phase != TouchPhase::Began) it->phase = p.phase;
                break;
            }
        }
    }
    queue_.clear();

    // The mouse touch is added to this copy only; in realTouches_ it would be carried into later
    // frames as a real finger.
    touches_ = realTouches_;
    // The up edge counts as well, so the touch is still listed in the frame of the release, when
    // the button is no longer held.
    if (touches_.empty() && (mouseHeld_[0] || mouseDown_[0] || mouseUp_[0])) {
        Touch t;
        t.fingerId = 0;
        t.position = mouse_;
        t.deltaPosition = mouse_ - lastMouse_;
        if (mouseDown_[0]) t.phase = TouchPhase::Began;
        else if (mouseUp_[0]) t.phase = TouchPhase::Ended;
        else t.phase = (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        touches_.push_back(t);
    }
}

// Mouse buttons count as keys here; touches do not.
bool InputState::AnyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) || mouseHeld_[0] || mouseHeld_[1] ||
           mouseHeld_[2];
}
bool InputState::AnyKeyDown() const {
    return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; }) || mouseDown_[0] || mouseDown_[1] ||
           mouseDown_[2];
}

float InputState::GetAxisRaw(std::string_view name) const {
    // Two keys for the same direction count once and opposite ones cancel: A with LeftArrow gives
    // -1, A with RightArrow gives 0.
    auto axis = [&](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
        float v = 0;
        if (GetKey(neg1) || GetKey(neg2)) v -= 1;
        if (GetKey(pos1) || GetKey(pos2)) v += 1;
        return v;
    };
    if (name == "Horizontal") return axis(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
    if (name == "Vertical") return axis(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W);
    // The mouse axes are pixels moved this frame, so they are not limited to [-1, 1].
    if (name == "Mouse X") return mouse_.x - lastMouse_.x;
    if (name == "Mouse Y") return mouse_.y - lastMouse_.y;
    return 0.0f;
}

// Looks up the engine at each call and keeps no reference, so it follows whichever engine is
// current.
InputState& Input::State() { return Engine::Current()->GetInput(); }
bool Input::GetKey(KeyCode k) { return State().GetKey(k); }
bool Input::GetKeyDown(KeyCode k) { return State().GetKeyDown(k); }
bool Input::GetKeyUp(KeyCode k) { return State().GetKeyUp(k); }
bool Input::AnyKey() { return State().AnyKey(); }
bool Input::AnyKeyDown() { return State().AnyKeyDown(); }
bool Input::GetMouseButton(int b) { return State().GetMouseButton(b); }
bool Input::GetMouseButtonDown(int b) { return State().GetMouseButtonDown(b); }
bool Input::GetMouseButtonUp(int b) { return State().GetMouseButtonUp(b); }
Vector2 Input::MousePosition() { return State().MousePosition(); }
int Input::TouchCount() { return State().TouchCount(); }
// Returns a copy, which stays valid after the next BeginFrame rebuilds the list. An index out of
// range, negative ones included, throws std::out_of_range.
Touch Input::GetTouch(int i) { return State().GetTouch(i); }
float Input::GetAxis(std::string_view name) { return State().GetAxis(name); }
float Input::GetAxisRaw(std::string_view name) { return State().GetAxisRaw(name); }

}  // namespace Platform
