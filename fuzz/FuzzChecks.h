#pragma once
// What the data fuzz targets check for one input, shared with the corpus test that replays every
// input of fuzz/corpus in the normal build. Each returns an empty string when all is well, else what
// broke (with the input), for the fuzzer to abort on and the test to report.
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"

namespace Platform::Fuzzing {

// Scenes: the text either loads or fails with DataLoadError leaving nothing behind; a scene that loads
// saves to text that loads again and saves the same; the text as a template instantiated at run time
// fails cleanly too. `engine` is the one the input loads into; its active scene is emptied afterwards.
std::string CheckSceneText(Engine& engine, std::string_view text);
// Records: the text either parses as a record or fails with DataLoadError; as a record name it is
// refused or looked up inside the data directory.
std::string CheckRecordText(std::string_view text);

}  // namespace Platform::Fuzzing
