// Fuzzes the settings-record loader: any input either gives a record or throws DataLoadError.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/data/Data.h"
#include "platform/data/Resources.h"

using namespace Platform;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    Fuzzing::SetUpOnce();
    const TypeInfo* type = TypeRegistry::Global().TypeOf<Fuzzing::FuzzRecord>();
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        Resources::Parse(text, "fuzz", type);
    } catch (const DataLoadError&) {
    }
    // The same text as a record name: it must be refused or looked up inside the data directory.
    if (size < 64) Resources::Load(text, *type);
    return 0;
}
