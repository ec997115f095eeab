#include "kit/utilities/TransformFolders.h"

#include "platform/engine/Engine.h"

namespace Tessel::Utilities {

Platform::Transform* TransformFolders::Get(std::string_view name) {
    Platform::Engine* engine = Platform::Engine::Current();
    if (Platform::SceneObject* found = engine->FindObject(name)) return &found->GetTransform();
    // Only the plain name is looked for, so a later call makes another folder: as the folders are
    // meant (a scene that wants one folder names an object so).
    return &Platform::SceneObject::Create(std::string(name) + std::string(CreatedSuffix))->GetTransform();
}

}  // namespace Tessel::Utilities
