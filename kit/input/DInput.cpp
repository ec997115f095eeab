/*
 * Answers pointer and direction questions by asking the engine's input at the moment of the call,
 * and keeps no state of its own. The direction queries go through Down, Held and Up, which share
 * Either; both vector builders turn the four held queries into flags for DirectionFromHeld.
 */
#include "kit/input/DInput.h"

#include <vector>

#include "kit/utilities/MathSugar.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UI.h"  // Required for: the UI raycast under the pointer

namespace Tessel::Utilities {
using Platform::Input;
using Platform::KeyCode;

namespace {
// Arrow first, letter only when the arrow does not qualify.
template <class Query>
bool Either(Query query, KeyCode arrow, KeyCode letter) {
    // Each key is judged by itself, so the pair is not one merged button: with the left arrow held
    // and A let go, IsLeftReleased and IsLeftPressing are both true in that frame.
    return query(arrow) || query(letter);
}
bool Down(KeyCode arrow, KeyCode letter) { return Either(&Input::GetKeyDown, arrow, letter); }
bool Held(KeyCode arrow, KeyCode letter) { return Either(&Input::GetKey, arrow, letter); }
bool Up(KeyCode arrow, KeyCode letter) { return Either(&Input::GetKeyUp, arrow, letter); }

// Opposite keys do not cancel out, and diagonals are not normalised: right and up in 3D give (1,
// 0, 1), about 1.41 long, so callers who need a steady speed must normalise it.
Platform::Vector3 DirectionFromHeld(bool left, bool right, bool up, bool down, bool is3d) {
    const float x = right ? 1.0f : (left ? -1.0f : 0.0f);
    const float vertical = down ? -1.0f : (up ? 1.0f : 0.0f);
    return is3d ? Platform::Vector3{x, 0, vertical} : Platform::Vector3{x, vertical, 0};
}
}  // namespace

Platform::Vector3 DInput::MousePosition() {
    const Platform::Vector2 p = Input::MousePosition();
    return {p.x, p.y, 0};
}
bool DInput::IsMousePressed() { return Input::GetMouseButtonDown(0); }
bool DInput::IsMousePressing() { return Input::GetMouseButton(0); }
bool DInput::IsMouseReleased() { return Input::GetMouseButtonUp(0); }

bool DInput::IsPointerPressing() {
    if (Input::GetMouseButton(0)) return true;
    // A finger that has just lifted is still listed with its last phase, so being in the list is
    // not enough to count as pressing.
    for (const Platform::Touch& touch : Platform::Input::State().Touches())
        if (touch.phase != Platform::TouchPhase::Ended && touch.phase != Platform::TouchPhase::Canceled) return true;
    return false;
}

bool DInput::IsPointerReleased() {
    if (Input::GetMouseButtonUp(0)) return true;
    // A cancelled touch is not a release. It stops counting as pressing, yet IsPointerReleased
    // does not report it, so code waiting for a release needs another way out.
    for (const Platform::Touch& touch : Platform::Input::State().Touches())
        if (touch.phase == Platform::TouchPhase::Ended) return true;
    return false;
}

bool DInput::IsLeftPressed() { return Down(KeyCode::LeftArrow, KeyCode::A); }
bool DInput::IsLeftPressing() { return Held(KeyCode::LeftArrow, KeyCode::A); }
bool DInput::IsLeftReleased() { return Up(KeyCode::LeftArrow, KeyCode::A); }
bool DInput::IsRightPressed() { return Down(KeyCode::RightArrow, KeyCode::D); }
bool DInput::IsRightPressing() { return Held(KeyCode::RightArrow, KeyCode::D); }
bool DInput::IsRightReleased() { return Up(KeyCode::RightArrow, KeyCode::D); }
bool DInput::IsUpPressed() { return Down(KeyCode::UpArrow, KeyCode::W); }
bool DInput::IsUpPressing() { return Held(KeyCode::UpArrow, KeyCode::W); }
bool DInput::IsUpReleased() { return Up(KeyCode::UpArrow, KeyCode::W); }
bool DInput::IsDownPressed() { return Down(KeyCode::DownArrow, KeyCode::S); }
bool DInput::IsDownPressing() { return Held(KeyCode::DownArrow, KeyCode::S); }
bool DInput::IsDownReleased() { return Up(KeyCode::DownArrow, KeyCode::S); }

bool DInput::IsMouseOverUI() {
    Platform::Engine* engine = Platform::Engine::Current();
    // Without a running engine there is no UI system to ask, and the answer is false, the same as
    // for a pointer over empty space.
    const Platform::UiSystem* ui = engine ? engine->GetSystem<Platform::UiSystem>() : nullptr;
    if (!ui) return false;
    std::vector<Platform::Graphic*> hits;
    ui->RaycastAll(Input::MousePosition(), hits);
    return !hits.empty();
}

// A swipe to the right, (1, 0), lies 270 degrees counter-clockwise from up, so the result is 360 -
// 270 = 90. A swipe straight up measures 0 and gives 360, so callers must not test for 0.
float DInput::GetAngleFromSwipe(Platform::Vector2 swipe) {
    // Angle360 measures counter-clockwise in [0, 360); its complement is clockwise in (0, 360].
    return 360.0f - MathSugar::Angle360({0, 1}, swipe);
}

Platform::Vector3 DInput::GetDirectionVectorFromArrowKeys(Platform::Vector3 /*swipe*/, bool is3d) {
    return DirectionFromHeld(IsLeftPressing(), IsRightPressing(), IsUpPressing(), IsDownPressing(), is3d);
}

Platform::Vector3 DInput::GetDirectionVectorFromArrowKeys(Platform::Vector2 /*swipe*/, const std::function<void()>& left,
                                                          const std::function<void()>& right,
                                                          const std::function<void()>& up,
                                                          const std::function<void()>& down, bool is3d) {
    // All four keys are read before any action runs, so nothing an action does can change the
    // returned vector.
    const bool l = IsLeftPressing(), r = IsRightPressing(), u = IsUpPressing(), d = IsDownPressing();
    // Each action is tested first because calling an empty std::function throws. The tests are
    // independent, so left and right held together run both actions although x comes out as 1.
    if (l && left) left();
    if (r && right) right();
    if (u && up) up();
    if (d && down) down();
    return DirectionFromHeld(l, r, u, d, is3d);
}

}  // namespace Tessel::Utilities
