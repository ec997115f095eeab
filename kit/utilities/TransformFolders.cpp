#include "kit/utilities/TransformFolders.h"

#include "platform/engine/Engine.h"

namespace Tessel::Utilities {

Platform::Transform* TransformFolders::Get(std::string_view name) {
    Platform::Engine* engine = Platform::Engine::Current();
    if (Platform::SceneObject* found = engine->FindObject(name)) return &found->GetTransform();
    // Searching the created name too: otherwise every call would add one more folder.
    std::string created = std::string(name) + std::string(CreatedSuffix);
    if (Platform::SceneObject* made = engine->FindObject(created)) return &made->GetTransform();
    return &Platform::SceneObject::Create(std::move(created))->GetTransform();
}

}  // namespace Tessel::Utilities
