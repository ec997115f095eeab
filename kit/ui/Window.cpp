/*
 * Gives the activity toggler a captureless lookup that reads an object's own window delay,
 * answering nullopt when it carries no Window component.
 */
#include "kit/ui/Window.h"

#include <optional>

#include "flow/GameStateActivityToggler.h"
#include "platform/engine/SceneObject.h"

namespace Tessel {

void Window::InstallOpenDelayLookup() {
    GameStateActivityToggler::SetWindowOpenDelayLookup(
        [](const Platform::SceneObject& object) -> std::optional<float> {
            if (const Window* window = object.GetComponent<Window>()) return window->OpenDelay();
            return std::nullopt;
        });
}

}  // namespace Tessel
