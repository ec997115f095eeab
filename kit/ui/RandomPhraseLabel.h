#pragma once
// Shows one phrase drawn at random from a list when it starts.
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace Tessel::UI {

class RandomPhraseLabel : public Platform::Component {
public:
    std::vector<std::string> _phrases;

    // Sets the UI text label and the world-space text label on this object, whichever it has, each to a
    // phrase drawn for it. Throws InvalidOperationException "text wanted to have default font" when the
    // object has neither, and the random draw's error when the list is empty.
    void Start() override;
};

}  // namespace Tessel::UI
