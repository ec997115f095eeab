#pragma once
// Command line of the game executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace App {

struct Options {
    bool headless = false;
    long frames = -1;  // -1: until the game ends (headless: a default length)
    std::uint32_t seed = 0;
    bool seedGiven = false;
    int fps = 75;
    std::string saveDir;
    std::string dataDir;
    std::string autoplay;  // "", or a style: perfect, good, bad, none, random, skill:P
    int level = 0;         // 0: the boot scene; N: straight into Level_N
    std::string scene;     // "", or any scene of the data directory to start in (samples included)
    std::string report;    // "", "json": one line per finished race, or "text": a few lines for a person
    int races = 0;         // 0: one race (headless); N: N races in a row through the finish windows
    std::string garage;    // "", or what autoplay buys on each start screen: none, cheapest-upgrade, best-car
    bool ghost = true;     // --ghost off: never show the ghost of the best run
    bool fullscreen = false;
    bool overlay = false;  // start with the developer overlay shown
    int width = 540;       // window or off-screen size in pixels
    int height = 960;
    std::string screenshot;
    long atFrame = -1;
    int safeTop = 0;  // pixels at the top a phone's notch would cover (the safe area starts below)
};

struct ParseResult {
    std::optional<Options> options;  // absent: exit with `exitCode` after printing `output`
    int exitCode = 0;
    std::string output;  // help text or a one-line error
};

// Parses argv; --help gives the usage with exit code 0, a bad flag or value one line with exit code 2.
ParseResult ParseOptions(int argc, const char* const* argv);

}  // namespace App
