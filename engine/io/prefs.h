#pragma once
// Stored preferences: typed int, float and string values under string keys,
// kept in one JSON object (member order = first-set order) and written
// atomically by Save.
//
// A file that cannot be read as such an object is reported with a warning,
// copied aside as "<file>.damaged" and replaced by defaults in memory; the
// file itself stays as it is until the next successful Save.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // Reads the file now (a missing file gives an empty set).
    explicit Prefs(std::filesystem::path file);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    const std::filesystem::path& FilePath() const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // The stored value, or the default when the key is absent or holds
    // another kind (an int is read as a float, never the other way).
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file atomically (creating its folder).
    // Raises IoError; the previous file stays whole then.
    void Save();
    // Reads the file again, dropping unsaved changes.
    void Reload();

    bool Dirty() const;
    // Whether the last read found a damaged file.
    bool LoadedDamaged() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The process's preferences: one Prefs at Paths::PrefsFile(), opened on first
// use. Save errors are logged and give false; nothing here raises.
class PlayerPrefs {
public:
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();

    // Switches to another file (tests, --data-dir applied late); the current
    // values are dropped unsaved. An empty path returns to Paths::PrefsFile().
    static void UseFile(const std::filesystem::path& file);
    static Prefs& Store();
};

}  // namespace engine
