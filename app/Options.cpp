/*
 * Turns the command line into an Options value, or into an exit code with the text to print. Flags
 * are first declared with a check for each single value, then parsed, and only then are the rules
 * that span several flags applied. Fields whose flag is absent keep the defaults of the struct,
 * and several later checks rely on those defaults lying outside what the flag accepts.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>  // Required for: command-line parsing

#include <charconv>
#include <cstdio>
#include <string>

#include "app/Autoplay.h"

namespace App {

namespace {
// A whole number from `min` to `max`; the message names that range in plain digits.
CLI::Validator WholeNumber(long long min, long long max) {
    // An empty string means the value is accepted; other text is the error message.
    return CLI::Validator(
        [min, max](std::string& text) -> std::string {
            long long value = 0;
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, value);
            // The whole text must be used up: "12x" stops at the x, so ptr is short of end and the
            // value is refused. Empty text and numbers too big for long long come back with an
            // error code.
            if (ec == std::errc() && ptr == end && value >= min && value <= max) return {};
            return "'" + text + "' is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        },
        "INT in " + std::to_string(min) + ".." + std::to_string(max));
}
// A billion frames is 154 days at 75 per second: any longer is a typing mistake.
constexpr long long kMostFrames = 1'000'000'000;
}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
    Options o;
    CLI::App app{"dragrace: a drag-racing game. Tap to start, shift at the right revolutions, fire the turbo, win.",
                 "dragrace"};
    app.add_flag("--headless", o.headless, "Run without a window, as fast as possible, and print a report");
    app.add_option("--frames", o.frames, "Stop after N frames")->check(WholeNumber(1, kMostFrames));
    // The upper limit is the largest value the 32-bit seed can hold. Since 0 is both the default
    // and a valid seed, seedGiven records whether the flag was used.
    app.add_option("--seed", o.seed, "Seed of the random generator (default: a new one each launch)")
        ->check(WholeNumber(0, 4'294'967'295LL))
        ->each([&](const std::string&) { o.seedGiven = true; });
    app.add_option("--fps", o.fps, "Target frame rate; one frame lasts 1/N s of game time")
        ->check(WholeNumber(1, 1000));
    app.add_option("--save-dir", o.saveDir, "Directory of the save database (default: the user's data directory)");
    app.add_option("--data-dir", o.dataDir, "Directory of scenes, templates and settings (default: the installed data)");
    app.add_flag("--fullscreen", o.fullscreen, "Open the window full screen");
    app.add_flag("--overlay", o.overlay, "Start with the developer overlay shown (F1 toggles it)");
    // Kept as text until parsing is done, because width and height are checked together below.
    std::string size;
    app.add_option("--size", size, "Window or screenshot size in pixels, WIDTHxHEIGHT (default 540x960)");
    app.add_option("--safe-top", o.safeTop, "Pretend a notch covers the top N pixels: widgets move clear of it")
        ->check(WholeNumber(0, 10000));
    app.add_option("--screenshot", o.screenshot, "Write frame --at-frame as a PNG to FILE and exit");
    app.add_option("--at-frame", o.atFrame, "Frame of the screenshot (1 is the first; default 1)")
        ->check(WholeNumber(1, kMostFrames));
    app.add_option("--autoplay", o.autoplay,
                   "Play by itself: perfect, good, bad, none or random shifting, skill:P (each shift perfect "
                   "with probability P from 0 to 1, otherwise early or late), or chaos (random taps, drags and "
                   "keys anywhere, seeded by --seed)")
        ->check(CLI::Validator(
            [](std::string& value) -> std::string {
                // The parsed style is used only as a test here; the options carry the text itself.
                return ParseAutoplay(value)
                           ? std::string()
                           : "'" + value + "' is not perfect, good, bad, none, random, chaos or skill:P with P from 0 to 1";
            },
            "STYLE"));
    app.add_option("--level", o.level, "Start in Level_N instead of the boot scene")->check(WholeNumber(1, 100'000));
    auto* sceneOpt = app.add_option("--scene", o.scene, "Start in the scene NAME of the data directory (levels, samples)");
    // Both flags choose the starting scene, so giving the two together is a parse error with exit
    // code 2.
    app.get_option("--level")->excludes(sceneOpt);
    app.add_option("--report", o.report,
                   "Print a report of each finished race (or of a sample run): json (one line each) or text (for a person)")
        ->check(CLI::IsMember({"json", "text"}));
    std::string ghost = "on";
    app.add_option("--ghost", ghost, "Show the ghost of the level's best run: on (default) or off")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--races", o.races, "With --autoplay: play N races in a row through the finish windows, then stop")
        ->check(WholeNumber(1, 100'000));
    app.add_option("--garage", o.garage,
                   "With --autoplay: what to buy on each start screen: none, cheapest-upgrade or best-car")
        ->check(CLI::IsMember({"none", "cheapest-upgrade", "best-car"}));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Help arrives as an exception derived from ParseError, so it must be caught first;
        // otherwise asking for help would end as an error with code 2.
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::ParseError& e) {
        return {std::nullopt, 2, std::string("dragrace: ") + e.what() + " (see --help)"};
    }
    if (!size.empty()) {
        int w = 0, h = 0;
        char rest = 0;
        // The trailing %c catches leftovers: "540x960" fills two fields and passes, "540x960p"
        // fills three and "540" only one, so both are refused.
        if (std::sscanf(size.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192)
            return {std::nullopt, 2, "dragrace: --size " + size + ": expected WIDTHxHEIGHT, each 64 to 8192 (see --help)"};
        o.width = w;
        o.height = h;
    }
    // The flag accepts 1 and up and the default is -1, so a positive value proves it was given.
    if (o.atFrame > 0 && o.screenshot.empty())
        return {std::nullopt, 2, "dragrace: --at-frame needs --screenshot FILE (see --help)"};
    // The default of frame 1 is filled in only after the check above, which could not otherwise
    // tell a given frame from the default. With --screenshot alone, -1 becomes 1 here.
    if (!o.screenshot.empty() && o.atFrame < 0) o.atFrame = 1;
    o.ghost = ghost == "on";
    // Zero races means the flag was not given, as its check starts at 1.
    if (o.races > 0 && o.autoplay.empty())
        return {std::nullopt, 2, "dragrace: --races needs --autoplay STYLE (see --help)"};
    if (!o.garage.empty() && o.autoplay.empty())
        return {std::nullopt, 2, "dragrace: --garage needs --autoplay STYLE (see --help)"};
    return {o, 0, {}};
}

}  // namespace App
