// Fuzzes the settings-record loader with the checks of fuzz/FuzzChecks.h.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string bug =
        Platform::Fuzzing::CheckRecordText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!bug.empty()) {
        std::fprintf(stderr, "%s\n", bug.c_str());
        std::abort();
    }
    return 0;
}
