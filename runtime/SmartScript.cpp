/*
 * Supplies readable type names for failed lookups and the test that decides whether a caching
 * lookup searches again.
 */
#include "runtime/SmartScript.h"

#include <cxxabi.h>  // Required for: demangled type names in lookup failures

#include <cstdlib>
#include <memory>

#include "runtime/CoreSettings.h"

namespace Tessel {

namespace Detail {
std::string FullTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}
}  // namespace Detail

bool SmartScriptAlloc::IsAllocationEnabled() const {
    // The settings are read first, so a missing record throws even after NoAlloc().
    return Tessel::Utils::Detail::RequireCoreSettings().allocationEnabled && _isAlloc;
}

}  // namespace Tessel
