/*
 * Turns the build list into scenes the engine can load by index, and forwards the static scene
 * calls of game code to the current engine. The default constructor of JsonSceneSource checks the
 * whole list up front and keeps only the names; paths and scenes are derived from a name on
 * request. Install gives such a source to the engine passed in, while the other SceneManager calls
 * go to whichever engine is current.
 */
#include "platform/data/SceneManager.h"

#include <filesystem>  // Required for: is_regular_file

#include "platform/data/Data.h"
#include "platform/data/FieldIO.h"
#include "platform/engine/Engine.h"

namespace Platform {

namespace {
using namespace Data::Detail;

Engine& CurrentEngine() { return *Engine::Current(); }  // throws when there is none
}  // namespace

JsonSceneSource::JsonSceneSource() {
    std::string label = "build.json";
    std::string path = Data::Directory() + "/build.json";
    std::optional<std::string> text = ReadFile(path, label);
    if (!text) throw DataLoadError(label, "", "", "", "there is no build list in " + Data::Directory());
    Json doc = Data::Detail::Parse(*text, label);
    if (!doc.is_object()) Fail(Site{label, "", "", ""}, "expected {\"scenes\": [names]}, found " + DescribeJson(doc));
    // Unknown keys are rejected before "scenes" is looked up, so a misspelt {"scene": [...]} is
    // reported by its own key and not as a missing array.
    for (const auto& [key, value] : doc.items())
        if (key != "scenes") Fail(Site{label, "", "", key}, "unknown key of the build list (scenes)");
    auto scenes = doc.find("scenes");
    if (scenes == doc.end() || !scenes->is_array()) Fail(Site{label, "", "", "scenes"}, "expected an array of scene names");
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& name = (*scenes)[i];
        Site site{label, "", "", "scenes[" + std::to_string(i) + "]"};
        if (!name.is_string()) Fail(site, "expected a scene name, found " + DescribeJson(name));
        // PathOf is called only for its check of the name; its error is raised again with the
        // site, so the message points at the entry, such as scenes[2].
        try {
            Data::PathOf("scenes", name.get_ref<const std::string&>());
        } catch (const DataLoadError& e) {
            Fail(site, e.Problem());
        }
        // Names must be unique: ["Boot", "Level_1", "Boot"] fails at scenes[2].
        for (const std::string& seen : names_)
            if (seen == name.get_ref<const std::string&>()) Fail(site, "scene '" + seen + "' is listed twice");
        names_.push_back(name.get<std::string>());
    }
    // Every listed scene must be there now, not when the player first reaches it.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const std::string file = Data::PathOf("scenes", names_[i]);
        std::error_code ec;
        // With the error_code overload a missing or unreadable path does not throw; it yields a
        // type other than regular and ends in one of the failures below.
        const auto type = std::filesystem::status(file, ec).type();
        if (type == std::filesystem::file_type::regular) continue;
        Site site{label, "", "", "scenes[" + std::to_string(i) + "]"};
        if (type == std::filesystem::file_type::directory)
            Fail(site, "scene '" + names_[i] + "': " + LabelOf("scenes", names_[i]) + " is a directory, not a file");
        Fail(site, "scene '" + names_[i] + "' has no file " + LabelOf("scenes", names_[i]));
    }
}

// Unlike the default constructor, this accepts duplicates and names whose files do not exist.
JsonSceneSource::JsonSceneSource(std::vector<std::string> sceneNames) : names_(std::move(sceneNames)) {
    for (const std::string& name : names_) Data::PathOf("scenes", name);
}

// A negative index becomes a huge size_t, so at() throws std::out_of_range for it just as for one
// past the end; ScenePathAt and BuildScene rely on this check.
std::string JsonSceneSource::SceneNameAt(int buildIndex) const { return names_.at(static_cast<std::size_t>(buildIndex)); }

std::string JsonSceneSource::ScenePathAt(int buildIndex) const { return LabelOf("scenes", SceneNameAt(buildIndex)); }

void JsonSceneSource::BuildScene(int buildIndex) { Data::BuildScene(SceneNameAt(buildIndex)); }

// Does not consult names_, so a listed scene with a file also gives true.
bool JsonSceneSource::HasUnlistedScene(std::string_view name) const {
    try {
        return std::filesystem::is_regular_file(Data::PathOf("scenes", name));
    } catch (const DataLoadError&) {
        return false;  // a name that would leave the data directory is no scene
    }
}

std::string JsonSceneSource::UnlistedScenePath(std::string_view name) const { return LabelOf("scenes", name); }

void JsonSceneSource::BuildUnlistedScene(std::string_view name) { Data::BuildScene(name); }

// The source is built before the engine is touched, so a bad build list throws and leaves the
// engine's source as it was.
void SceneManager::Install(Engine& engine) { engine.SetSceneSource(std::make_shared<JsonSceneSource>()); }

void SceneManager::LoadScene(std::string_view name) { CurrentEngine().LoadScene(name); }

void SceneManager::LoadScene(int buildIndex) { CurrentEngine().LoadScene(buildIndex); }

int SceneManager::SceneCount() { return CurrentEngine().SceneCount(); }

std::string SceneManager::ActiveSceneName() {
    Scene* s = CurrentEngine().ActiveScene();
    return s ? s->Name() : std::string();
}

std::string SceneManager::ActiveScenePath() {
    Scene* s = CurrentEngine().ActiveScene();
    return s ? s->Path() : std::string();
}

int SceneManager::ActiveSceneBuildIndex() {
    Scene* s = CurrentEngine().ActiveScene();
    // -1 also stands for no active scene.
    return s ? s->BuildIndex() : -1;
}

}  // namespace Platform
