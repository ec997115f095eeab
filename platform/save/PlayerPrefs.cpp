/*
 * Static calls pass straight to the prefs table of the current save database, and an empty
 * optional from a read becomes the caller's default.
 */
#include "platform/save/PlayerPrefs.h"

#include "platform/save/SaveDatabase.h"

namespace Platform {
namespace {

// Looked up on every call and not to be cached: opening or closing a database destroys the old
// table. With none open, this starts one in memory, whose values a later OpenSaveDatabase
// discards.
SaveTable& Prefs() { return RequireSaveDatabase().Prefs(); }

}  // namespace

int PlayerPrefs::GetInt(std::string_view key) { return GetInt(key, 0); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Prefs().GetInt(key).value_or(defaultValue); }

float PlayerPrefs::GetFloat(std::string_view key) { return GetFloat(key, 0.0f); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Prefs().GetFloat(key).value_or(defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key) { return GetString(key, {}); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // A stored empty string still counts as found, so it wins over the default.
    if (auto v = Prefs().GetString(key)) return std::move(*v);
    return std::string(defaultValue);
}

bool PlayerPrefs::SetInt(std::string_view key, int value) { return Prefs().SetInt(key, value); }
bool PlayerPrefs::SetFloat(std::string_view key, float value) { return Prefs().SetFloat(key, value); }
bool PlayerPrefs::SetString(std::string_view key, std::string_view value) { return Prefs().SetString(key, value); }

bool PlayerPrefs::HasKey(std::string_view key) { return Prefs().Has(key); }
bool PlayerPrefs::DeleteKey(std::string_view key) { return Prefs().Delete(key); }
bool PlayerPrefs::DeleteAll() { return Prefs().DeleteAll(); }
// False means the log was not folded in; earlier committed Sets remain saved.
bool PlayerPrefs::Save() { return RequireSaveDatabase().Flush(); }

}  // namespace Platform
