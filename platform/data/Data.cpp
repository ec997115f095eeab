/*
 * Builds the text of data errors and turns names from code or data files into paths below the data
 * directory. PathOf checks a name before joining it to the folder and reports a bad one as a
 * DataLoadError. The directory is worked out anew at each call, so SetDirectory takes effect on
 * the next path.
 */
#include "platform/data/Data.h"

#include <cstdlib>

#include "platform/data/FieldIO.h"

#ifndef DR_DEFAULT_DATA_DIR
#define DR_DEFAULT_DATA_DIR "data"
#endif

namespace Platform {

namespace {
// Joins the known parts with ", " and leaves out empty ones. With file "scenes/A.json", field
// "speed" and problem "bad" the result is "scenes/A.json: field 'speed': bad"; with no file name
// it begins with "data".
std::string Compose(const std::string& file, const std::string& objectPath, const std::string& component,
                    const std::string& field, const std::string& problem) {
    std::string m = file.empty() ? std::string("data") : file;
    std::string where;
    if (!objectPath.empty()) where += "object '" + objectPath + "'";
    if (!component.empty()) where += std::string(where.empty() ? "" : ", ") + "component '" + component + "'";
    if (!field.empty()) where += std::string(where.empty() ? "" : ", ") + "field '" + field + "'";
    if (!where.empty()) m += ": " + where;
    return m + ": " + problem;
}
}  // namespace

// The base is initialised first, so Compose reads the strings before they are moved into the
// members.
DataLoadError::DataLoadError(std::string file, std::string objectPath, std::string component, std::string field,
                             std::string problem)
    : DataError(Compose(file, objectPath, component, field, problem)),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      component_(std::move(component)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

namespace Data {

namespace {
// A function-local static is built on first use, so the directory can be set during the start-up
// of other static objects.
std::string& DirectorySet() {
    static std::string dir;
    return dir;
}
}  // namespace

void SetDirectory(std::string path) { DirectorySet() = std::move(path); }

std::string Directory() {
    if (!DirectorySet().empty()) return DirectorySet();
    if (const char* env = std::getenv("DR_DATA_DIR"); env && *env) return env;
    return DR_DEFAULT_DATA_DIR;
}

// Checks run from the cheapest to the walk over the parts, and refuse throws, so each one may rely
// on those before it: front() needs the name to be non-empty.
std::string PathOf(std::string_view folder, std::string_view name) {
    std::string label = Detail::LabelOf(folder, name);
    auto refuse = [&](const std::string& why) {
        throw DataLoadError(label, "", "", "", "the name '" + std::string(name) + "' " + why);
    };
    if (name.empty()) refuse("is empty");
    if (name.find('\0') != std::string_view::npos) refuse("contains a NUL character");
    if (name.find('\\') != std::string_view::npos) refuse("contains a backslash; use '/' between folders");
    if (name.front() == '/') refuse("is an absolute path; names are relative to the data directory");
    std::size_t start = 0;
    // The comparison is <= so that a trailing slash gives one more, empty part: "a/" is refused at
    // start 2. "Levels/Level_1" yields "Levels", then "Level_1", and ends with start 15 beyond its
    // size of 14.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty()) refuse("has an empty folder name");
        if (part == "." || part == "..") refuse("contains '" + std::string(part) + "': names stay inside the data directory");
        start = end + 1;
    }
    return Directory() + "/" + std::string(folder) + "/" + std::string(name) + ".json";
}

}  // namespace Data
}  // namespace Platform
