/*
 * Prepares the process for fuzzing the data loaders. It registers types that cover the field
 * kinds, then writes a small set of templates and records to a temporary directory and makes that
 * the data directory. The files use the registered type names, and some are deliberately cyclic or
 * out of range so that inputs can reach those cases by name.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>  // Required for: getpid, a data directory per fuzzing process

#include <filesystem>
#include <fstream>

#include "platform/data/Data.h"
#include "platform/engine/Log.h"

namespace Platform::Fuzzing {

namespace {
void Write(const std::filesystem::path& root, const std::string& relative, const std::string& text) {
    std::filesystem::path p = root / relative;
    // An output stream does not create missing folders, so nested names such as
    // resources/Sub/Deep.json need this first.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}
}  // namespace

void SetUpOnce() {
    // The checks call this for every input, so later calls return at once. The flag is set before
    // the work, which means a set-up that throws is not tried again.
    static bool done = false;
    if (done) return;
    done = true;
    Log::SetConsoleEnabled(false);
    TypeRegistry& reg = TypeRegistry::Global();
    // The values are 0, 1 and 7, so a number such as 3 lies between them without a name.
    reg.Enum<Kind>("Kind").Value("A", Kind::A).Value("B", Kind::B).Value("C", Kind::C);
    // Each Range belongs to the field just before it: count takes -5 to 5, share takes 0 to 1, and
    // kinds has no limits.
    reg.Struct<Inner>("Inner").Field("count", &Inner::count).Range(-5, 5).Field("share", &Inner::share).Range(0, 1)
        .Field("kinds", &Inner::kinds);
    reg.Record<FuzzRecord>("FuzzRecord")
        .Field("level", &FuzzRecord::level).Range(0, 100)
        .Field("ratio", &FuzzRecord::ratio)
        .Field("text", &FuzzRecord::text)
        .Field("inner", &FuzzRecord::inner)
        .Field("inners", &FuzzRecord::inners)
        .Field("other", &FuzzRecord::other)
        .Field("ranges", &FuzzRecord::ranges)
        .Field("curve", &FuzzRecord::curve);
    // The three methods take nothing, an int and a scene object, giving calls by name three
    // argument shapes to deal with.
    reg.Component<FuzzTarget>("FuzzTarget")
        .Field("hits", &FuzzTarget::hits)
        .Method("Hit", &FuzzTarget::Hit)
        .Method("Add", &FuzzTarget::Add)
        .Method("Follow", &FuzzTarget::Follow);
    reg.Component<FuzzEverything>("FuzzEverything")
        .Field("flag", &FuzzEverything::flag)
        .Field("small", &FuzzEverything::small)
        .Field("big", &FuzzEverything::big)
        .Field("amount", &FuzzEverything::amount).Range(-1000, 1000)
        .Field("text", &FuzzEverything::text)
        .Field("kind", &FuzzEverything::kind)
        .Field("v2", &FuzzEverything::v2)
        .Field("range", &FuzzEverything::range).MinMax()
        .Field("cell", &FuzzEverything::cell)
        .Field("v3", &FuzzEverything::v3)
        .Field("v4", &FuzzEverything::v4)
        .Field("color", &FuzzEverything::color)
        .Field("rotation", &FuzzEverything::rotation)
        .Field("curve", &FuzzEverything::curve)
        .Field("events", &FuzzEverything::events)
        .Field("list", &FuzzEverything::list).Range(0, 10)
        .Field("pair", &FuzzEverything::pair)
        .Field("inner", &FuzzEverything::inner)
        .Field("nested", &FuzzEverything::nested)
        .Field("record", &FuzzEverything::record)
        .Field("object", &FuzzEverything::object)
        .Field("target", &FuzzEverything::target);

    // The process id keeps fuzzers running side by side out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("dr_fuzz_data_" + std::to_string(::getpid()));
    // Process ids are reused, so a directory left by an earlier run is removed first.
    std::filesystem::remove_all(dir);
    // The child's target names the id t, which belongs to a component on the parent, so the
    // reference crosses objects.
    Write(dir, "templates/T.json", R"({"id": "r", "name": "T", "components": [{"type": "FuzzTarget", "id": "t"}],
        "children": [{"id": "c", "name": "C", "components": [{"type": "FuzzEverything", "fields": {"target": "t"}}]}]})");
    Write(dir, "templates/U.json", R"({"name": "U", "children": [{"template": "T", "id": "inner"}]})");
    // This template contains itself, so expanding it without a limit would never end.
    Write(dir, "templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
    // R refers to S and S back to R, a cycle that following the other field never leaves.
    Write(dir, "resources/R.json", R"({"type": "FuzzRecord", "fields": {"level": 3, "other": "S"}})");
    Write(dir, "resources/S.json", R"({"type": "FuzzRecord", "fields": {"level": 4, "other": "R"}})");
    // Level 300 is outside the registered range of 0 to 100.
    Write(dir, "resources/Bad.json", R"({"type": "FuzzRecord", "fields": {"level": 300}})");
    Write(dir, "resources/Sub/Deep.json", R"({"fields": {"text": "deep"}})");
    Data::SetDirectory(dir.string());
}

}  // namespace Platform::Fuzzing
