#pragma once
// Command line of the balancing simulator.
#include <optional>
#include <string>
#include <vector>

#include "app/sim/Report.h"

namespace App::Sim {

struct SimOptions {
    SweepSpec spec;
    std::string out = "sim-out";
    std::string dataDir;
    int jobs = 0;  // 0: one per core
    bool quiet = false;
    // merge mode: the shard directories to merge into `out`
    bool merge = false;
    std::vector<std::string> shardDirs;
};

struct SimParseResult {
    std::optional<SimOptions> options;  // absent: exit with `exitCode` after printing `output`
    int exitCode = 0;
    std::string output;
};

// Parses "1-10", "1,3,5" or "2-4,7" into level numbers; nullopt for anything else, or an empty list.
std::optional<std::vector<int>> ParseLevels(const std::string& text);

// --help: the usage and exit code 0; a bad flag or value: one line and exit code 2. The levels are
// checked against the build list of the data directory (given or default) here.
SimParseResult ParseSimOptions(int argc, const char* const* argv);

}  // namespace App::Sim
