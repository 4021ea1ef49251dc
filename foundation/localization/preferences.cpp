/*
 * Keeps preferences either in a map in memory or in the engine's PlayerPrefs, behind one
 * interface. Preferences() picks the store anew at each call, so a reference taken before
 * SetPreferences still refers to the earlier store.
 */
#include "foundation/localization/preferences.h"

#include "engine/io/prefs.h"

namespace VRAX {

bool MemoryPreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int MemoryPreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the variant holds the other kind: a key stored as the string "5"
    // yields the default here, not 5.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

// Assignment replaces the kind along with the value, so GetString on this key then gives its
// default.
void MemoryPreferenceStore::SetInt(const std::string& key, int value) { values_[key] = value; }

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

bool PlayerPrefsStore::HasKey(const std::string& key) const { return engine::PlayerPrefs::HasKey(key); }

int PlayerPrefsStore::GetInt(const std::string& key, int defaultValue) const {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}

std::string PlayerPrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return engine::PlayerPrefs::GetString(key, defaultValue);
}

void PlayerPrefsStore::SetInt(const std::string& key, int value) { engine::PlayerPrefs::SetInt(key, value); }

void PlayerPrefsStore::SetString(const std::string& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key, value);
}

namespace {
PreferenceStore* g_store = nullptr;
}  // namespace

PreferenceStore& Preferences() {
    // Built on the first call, even if another store is installed by then, and kept for the rest
    // of the process.
    static PlayerPrefsStore app;
    return g_store ? *g_store : app;
}

void SetPreferences(PreferenceStore* store) { g_store = store; }

}  // namespace VRAX
