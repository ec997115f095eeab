#pragma once
// What the game executable checks before its first frame: a data directory that can start a game,
// its build list against the scene files, and every settings record. Each problem is one line and an
// exit code: 2 when the command line names no game data, 1 when the game data are broken.
#include <string>

#include "platform/engine/Engine.h"

namespace App {

struct StartProblem {
    int exitCode = 0;  // 0: none
    std::string message;  // one line, "dragrace: ..."
    explicit operator bool() const { return exitCode != 0; }
};

// `dir` is a directory holding a build list. `origin` names where it came from in the message
// ("--data-dir /x", "DR_DATA_DIR=/x", "the data directory /x").
StartProblem CheckDataDirectory(const std::string& dir, const std::string& origin);

// Installs the build list of the data directory (checked against the scene files) and loads every
// settings record.
StartProblem LoadGameData(Platform::Engine& engine);

}  // namespace App
