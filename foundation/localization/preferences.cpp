#include "foundation/localization/preferences.h"

namespace VRAX {

bool MemoryPreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int MemoryPreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string MemoryPreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) { values_[key] = value; }

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

namespace {
MemoryPreferenceStore& BuiltIn() {
    static MemoryPreferenceStore store;
    return store;
}
PreferenceStore* g_store = nullptr;
}  // namespace

PreferenceStore& Preferences() { return g_store ? *g_store : BuiltIn(); }

void SetPreferences(PreferenceStore* store) {
    g_store = store;
    if (!store) BuiltIn().Clear();
}

}  // namespace VRAX
