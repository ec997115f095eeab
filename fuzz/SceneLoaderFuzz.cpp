// Fuzzes the scene loader with the checks of fuzz/FuzzChecks.h; a finding aborts with what broke.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    static Platform::Engine engine;
    const std::string bug =
        Platform::Fuzzing::CheckSceneText(engine, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!bug.empty()) {
        std::fprintf(stderr, "%s\n", bug.c_str());
        std::abort();
    }
    return 0;
}
