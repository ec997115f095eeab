/*
 * Routes each typed call to the save table of the current database, with T chosen at compile time
 * to pick the matching getter or setter, so one pair of templates serves four types.
 */
#include "platform/save/SaveStore.h"

#include "platform/save/SaveDatabase.h"

namespace Platform {
namespace {

// Looked up anew on each call, so a database installed or reopened between calls is used at once;
// a reference kept across calls would dangle once its database closes.
SaveTable& Store() { return RequireSaveDatabase().Store(); }

}  // namespace

template <SaveStoreValue T>
T SaveStore::Load(std::string_view key, const std::type_identity_t<T>& defaultValue) {
    SaveTable& t = Store();
    std::optional<T> v;
    if constexpr (std::same_as<T, int>) v = t.GetInt(key);
    else if constexpr (std::same_as<T, float>) v = t.GetFloat(key);
    else if constexpr (std::same_as<T, bool>) v = t.GetBool(key);
    else v = t.GetString(key);
    return v ? std::move(*v) : defaultValue;
}

template <SaveStoreValue T>
bool SaveStore::Save(std::string_view key, const std::type_identity_t<T>& value) {
    SaveTable& t = Store();
    if constexpr (std::same_as<T, int>) return t.SetInt(key, value);
    else if constexpr (std::same_as<T, float>) return t.SetFloat(key, value);
    else if constexpr (std::same_as<T, bool>) return t.SetBool(key, value);
    else return t.SetString(key, value);
}

bool SaveStore::KeyExists(std::string_view key) { return Store().Has(key); }
bool SaveStore::DeleteKey(std::string_view key) { return Store().Delete(key); }
bool SaveStore::DeleteAll() { return Store().DeleteAll(); }

// The template bodies are visible only here, so other files link against these instantiations. A
// further value type needs the concept, its own branch in Load and Save, and both lists.
template int SaveStore::Load<int>(std::string_view, const int&);
template float SaveStore::Load<float>(std::string_view, const float&);
template bool SaveStore::Load<bool>(std::string_view, const bool&);
template std::string SaveStore::Load<std::string>(std::string_view, const std::string&);
template bool SaveStore::Save<int>(std::string_view, const int&);
template bool SaveStore::Save<float>(std::string_view, const float&);
template bool SaveStore::Save<bool>(std::string_view, const bool&);
template bool SaveStore::Save<std::string>(std::string_view, const std::string&);

}  // namespace Platform
