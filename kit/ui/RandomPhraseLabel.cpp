#include "kit/ui/RandomPhraseLabel.h"

#include "kit/utilities/EnumerableSugar.h"
#include "platform/engine/Errors.h"
#include "platform/render/WorldText.h"  // Required for: the world-space label
#include "platform/ui/UI.h"                // Required for: the UI label

namespace Tessel::UI {

void RandomPhraseLabel::Start() {
    // Either kind of label, or both: each gets a phrase of its own draw.
    Platform::Text* ui = GetComponent<Platform::Text>();
    Platform::WorldText* world = GetComponent<Platform::WorldText>();
    if (!ui && !world) throw Platform::InvalidOperationException("text wanted to have default font");
    if (ui) ui->text = Utilities::EnumerableSugar::GetRandomElement(_phrases);
    if (world) world->text = Utilities::EnumerableSugar::GetRandomElement(_phrases);
}

}  // namespace Tessel::UI
