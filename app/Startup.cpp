/*
 * Checks the data directory and then loads the game data, turning each failure into an exit code
 * and a one-line message instead of an exception.
 */
#include "app/Startup.h"

#include <filesystem>  // Required for: telling a missing directory from a file

#include "platform/data/Resources.h"
#include "platform/data/SceneManager.h"

namespace App {

StartProblem CheckDataDirectory(const std::string& dir, const std::string& origin) {
    namespace fs = std::filesystem;
    // With an error code passed in, status reports trouble through the file type and does not
    // throw. It follows links, so a linked directory passes.
    std::error_code ec;
    const fs::file_type type = fs::status(dir, ec).type();
    const std::string head = "dragrace: " + origin + ": ";
    if (type == fs::file_type::not_found || (ec && type == fs::file_type::none))
        return {2, head + "no such directory"};
    if (type != fs::file_type::directory) return {2, head + "not a directory (the game data are a directory with build.json)"};
    const fs::file_type list = fs::status(fs::path(dir) / "build.json", ec).type();
    if (list == fs::file_type::not_found)
        return {2, head + "no build list build.json in it (is this the game's data directory?)"};
    if (list != fs::file_type::regular) return {2, head + "build.json in it is not a file"};
    return {};
}

StartProblem LoadGameData(Platform::Engine& engine) {
    try {
        Platform::SceneManager::Install(engine);
        Platform::Resources::LoadAllOrThrow();
    } catch (const Platform::DataError& e) {
        // A data error from either step, build list or settings records, ends up here as code 1.
        return {1, std::string("dragrace: ") + e.what()};
    }
    return {};
}

}  // namespace App
