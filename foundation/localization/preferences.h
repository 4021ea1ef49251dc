#pragma once
// The stored preferences the maker's library reads and writes ("Language",
// "vrax_language_warning", ...): int and string values under string keys.
// The process uses one store: the app's stored preferences (engine
// PlayerPrefs, written to disk when the program saves them) unless another
// is installed; tests install an in-memory one.

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace VRAX {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    // The stored value, or the default when the key is absent or holds the other kind.
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = {}) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
};

class MemoryPreferenceStore : public PreferenceStore {
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
    void Clear() { values_.clear(); }

private:
    std::map<std::string, std::variant<int, std::string>> values_;
};

// The app's stored preferences.
class PlayerPrefsStore : public PreferenceStore {
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const override;
    void SetInt(const std::string& key, int value) override;
    void SetString(const std::string& key, const std::string& value) override;
};

// The store in use.
PreferenceStore& Preferences();
// Installs a store the caller keeps alive; none goes back to the app's
// stored preferences.
void SetPreferences(PreferenceStore* store);

}  // namespace VRAX
