#pragma once
// Scenes of the build list (data/build.json) and the static facade game code uses to change scenes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Scene.h"

namespace Platform {

class Engine;

// The build list: {"scenes": ["Boot", "Level_1", ...]}; scene 0 is the boot scene, scene i is
// data/scenes/<name>.json.
class JsonSceneSource : public SceneSource {
public:
    // Reads data/build.json. Throws DataLoadError when it is missing or bad.
    JsonSceneSource();
    // A build list given directly (tests, tools); each name is checked as a data path.
    explicit JsonSceneSource(std::vector<std::string> sceneNames);

    int SceneCount() const override { return static_cast<int>(names_.size()); }
    std::string SceneNameAt(int buildIndex) const override;
    // "scenes/<name>.json", relative to the data directory.
    std::string ScenePathAt(int buildIndex) const override;
    void BuildScene(int buildIndex) override;
    // Any data/scenes/<name>.json outside the build list (samples, showcases); names are data paths.
    bool HasUnlistedScene(std::string_view name) const override;
    std::string UnlistedScenePath(std::string_view name) const override;
    void BuildUnlistedScene(std::string_view name) override;

private:
    std::vector<std::string> names_;
};

class SceneManager {
public:
    // Gives `engine` the build list of data/build.json. Throws DataLoadError when it is missing or bad.
    static void Install(Engine& engine);

    // Replaces the active scene at the end of this frame; an unknown name or index is logged and ignored.
    static void LoadScene(std::string_view name);
    static void LoadScene(int buildIndex);
    // Scenes in the build list.
    static int SceneCount();
    // The active scene's name ("Level_3"), path ("scenes/Level_3.json") and build index (-1 for a
    // scene made in code).
    static std::string ActiveSceneName();
    static std::string ActiveScenePath();
    static int ActiveSceneBuildIndex();
};

}  // namespace Platform
