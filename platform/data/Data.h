#pragma once
// JSON data files: scenes (data/scenes/<Name>.json), object templates (data/templates/<Name>.json)
// and where the data directory is. The format is described in docs/data-format.md.
//
// Loading reads through the type registry (TypeRegistry::Global()); a bad file throws DataLoadError
// and leaves nothing of what it had started to build.
#include <string>
#include <string_view>

#include "platform/engine/Errors.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace Platform {

// A data file that could not be loaded. The message reads
// "<file>: object '<path>', component '<type>', field '<field>': <problem>", leaving out the parts
// that do not apply; for settings records the component is the record's type.
class DataLoadError : public DataError {
public:
    DataLoadError(std::string file, std::string objectPath, std::string component, std::string field,
                  std::string problem);
    // File relative to the data directory ("scenes/Level_1.json"), or the label given to text loads.
    const std::string& File() const { return file_; }
    const std::string& ObjectPath() const { return objectPath_; }
    const std::string& Component() const { return component_; }
    const std::string& Field() const { return field_; }
    const std::string& Problem() const { return problem_; }

private:
    std::string file_;
    std::string objectPath_;
    std::string component_;
    std::string field_;
    std::string problem_;
};

namespace Data {

// The data directory: the one set here (the executables' --data-dir), else the environment variable
// DR_DATA_DIR, else the repository's data/ compiled in.
void SetDirectory(std::string path);
// Empty string: forget the one set, back to the environment or the default.
std::string Directory();

// The file for `name` (a name or a relative path with '/') inside `folder` of the data directory, with
// ".json" added. Throws DataLoadError when the name is empty, absolute, contains "..", "." or empty
// parts, or a backslash or NUL: names that become paths never leave the data directory.
std::string PathOf(std::string_view folder, std::string_view name);

// Builds the objects of data/scenes/<sceneName>.json into the active scene (inside the engine's
// construction when one is open, else in one of its own). Throws DataLoadError.
void BuildScene(std::string_view sceneName);
// The same from JSON text; `label` names the text in errors.
void BuildSceneFromText(std::string_view json, std::string_view label);

// The scene as JSON text in the scene format: template instances are written out in full, objects
// and components keep the ids they were loaded with (others get fresh ones when referenced).
std::string SceneToText(const Scene& scene);
// Writes SceneToText(scene) to data/scenes/<sceneName>.json. Throws DataLoadError on a bad name or
// DataError when the file cannot be written.
void SaveScene(const Scene& scene, std::string_view sceneName);

}  // namespace Data

// Creates the template data/templates/<templateName>.json under `parent` (the active scene when null);
// the second form then places its root at a world position and rotation. All its objects are awoken
// together, after they are placed and before any of them starts. Throws DataLoadError (nothing is
// left behind) for a missing or bad template.
SceneObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
SceneObject* Instantiate(std::string_view templateName, Transform* parent, const Vector3& position,
                         const Quaternion& rotation);
// The same from JSON text of a template; for tests and tools.
SceneObject* InstantiateFromText(std::string_view json, std::string_view label, Transform* parent = nullptr);

// A copy of `original` and everything below it under `parent` (the active scene's root when null),
// its root at a world position and rotation: names, layers, tags, activity, local poses, and every
// component of a registered type with its registered fields and enabled flag. References to objects and
// components inside the copied tree point to their copies; others stay as they are. Run-time listeners
// of event lists and unregistered state are not copied; a component of an unregistered type is left out
// with a warning. All copies are awoken together, as a template is.
SceneObject* Instantiate(const SceneObject& original, Transform* parent, const Vector3& position,
                         const Quaternion& rotation);

}  // namespace Platform
