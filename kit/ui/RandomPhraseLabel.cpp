#include "kit/ui/RandomPhraseLabel.h"

#include "kit/utilities/EnumerableSugar.h"
#include "platform/engine/Errors.h"
#include "platform/ui/UI.h"  // Required for: the Text label

namespace Tessel::UI {

void RandomPhraseLabel::Start() {
    // The engine has one kind of text label, the UI's; it stands for both kinds a label may carry.
    Platform::Text* label = GetComponent<Platform::Text>();
    if (!label) throw Platform::InvalidOperationException("text wanted to have default font");
    label->text = Utilities::EnumerableSugar::GetRandomElement(_phrases);
}

}  // namespace Tessel::UI
