/*
 * Keeps typed values in an ordered JSON object in memory and moves them to and from one file. Load
 * fills the object at construction and on Reload, setters change it and mark it dirty, and Save
 * writes a snapshot and clears the marks. A mutex in each Prefs guards the values and flags.
 * PlayerPrefs forwards to a single Prefs made on first use, whose pointer has a mutex of its own.
 */
#include "engine/io/prefs.h"

#include <charconv>
#include <limits>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/paths.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

// The double that prints as the float's shortest text, so that 0.1f is
// stored as 0.1 and reads back as 0.1f.
double StorableFloat(float v) {
    // Widening directly would store 0.1f as 0.10000000149011612. Printing the shortest text "0.1"
    // and reading that as a double gives 0.1 instead.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

bool IsStorable(const Json& v) {
    if (v.is_string() || v.is_number_float()) return true;
    // Must come before the signed test, which also accepts unsigned values: 18446744073709551615
    // read as a signed 64-bit number would be -1 and pass. Here 2147483647 passes and 2147483648
    // does not.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        return i >= std::numeric_limits<std::int32_t>::min() && i <= std::numeric_limits<std::int32_t>::max();
    }
    // Booleans, null, arrays and nested objects end here.
    return false;
}

}  // namespace

struct Prefs::Impl {
    // Set once by the constructor, so it is read without the lock.
    std::filesystem::path file;
    Json values = Json::object();
    bool dirty = false;
    bool damaged = false;
    // Guards values, dirty and damaged. It is mutable so that the const getters can lock it.
    mutable std::mutex mutex;

    // Takes no lock itself: the constructor has no other users yet, and Reload already holds the
    // mutex, which cannot be locked twice by one thread.
    void Load() {
        values = Json::object();
        dirty = false;
        damaged = false;
        std::optional<std::string> text;
        try {
            text = Files::TryReadAllText(file);
        } catch (const IoError& e) {
            Log::Warning(std::string("[Prefs] Cannot read the preferences, using defaults: ") + e.what());
            // An unreadable file leaves an empty set that is not marked damaged, since there is no
            // text to judge or copy.
            return;
        }
        if (!text) return;
        std::string reason;
        // With exceptions off, bad syntax gives a discarded value, which is tested before the
        // object check so that the warning names the right reason.
        Json parsed = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
        if (parsed.is_discarded()) {
            reason = "not valid JSON";
        } else if (!parsed.is_object()) {
            reason = "not a JSON object";
        } else {
            std::string bad;
            // Good members are kept even when others are bad. From {"a": 1, "b": true}, "a" is
            // loaded, "b" is dropped and named in the warning, and the set counts as damaged. Only
            // the first bad key is reported.
            for (auto it = parsed.begin(); it != parsed.end(); ++it) {
                if (IsStorable(it.value())) {
                    values[it.key()] = it.value();
                } else if (bad.empty()) {
                    bad = it.key();
                }
            }
            if (!bad.empty()) reason = "the value of \"" + bad + "\" is not an int, float or string";
        }
        if (reason.empty()) return;
        damaged = true;
        if (parsed.is_discarded() || !parsed.is_object()) values = Json::object();
        std::filesystem::path copy = file;
        copy += ".damaged";
        std::string kept = " (a copy is kept as " + copy.string() + ")";
        try {
            // The copy is made during loading, before a later Save can replace the damaged file. A
            // failure here only changes the warning; loading still completes.
            WriteFileAtomic(copy, *text);
        } catch (const IoError& e) {
            kept = std::string(" (no copy could be kept: ") + e.what() + ")";
        }
        Log::Warning("[Prefs] Damaged preferences file " + file.string() + ": " + reason +
                     "; using defaults" + kept);
    }
};

Prefs::Prefs(std::filesystem::path file) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    impl_->Load();
}

Prefs::~Prefs() = default;

const std::filesystem::path& Prefs::FilePath() const { return impl_->file; }

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Overwriting an existing key keeps its place in the order; a new key goes to the end.
    impl_->values[std::string(key)] = value;
    impl_->dirty = true;
}

void Prefs::SetFloat(std::string_view key, float value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->values[std::string(key)] = StorableFloat(value);
    impl_->dirty = true;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->values[std::string(key)] = std::string(value);
    impl_->dirty = true;
}

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !it->is_number_integer()) return defaultValue;
    // The cast loses nothing, because SetInt and IsStorable let in only 32-bit values.
    return static_cast<std::int32_t>(it->get<std::int64_t>());
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !it->is_number()) return defaultValue;
    // Integers above 16777216 may be rounded here: 16777217 reads as 16777216.
    if (it->is_number_integer()) return static_cast<float>(it->get<std::int64_t>());
    double d = it->get<double>();
    // A hand-edited value beyond the float range reads as an infinity.
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !it->is_string()) return std::string(defaultValue);
    return it->get<std::string>();
}

bool Prefs::HasKey(std::string_view key) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->values.contains(key);
}

void Prefs::DeleteKey(std::string_view key) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->values.find(key);
    // Deleting an absent key changes nothing, so the set is not marked dirty.
    if (it == impl_->values.end()) return;
    impl_->values.erase(it);
    impl_->dirty = true;
}

void Prefs::DeleteAll() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->values = Json::object();
    // Only memory is emptied; the file keeps its values until Save.
    impl_->dirty = true;
}

void Prefs::Save() {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // Invalid UTF-8 in a string is written as the replacement character instead of making dump
        // throw. The lock covers only this snapshot, so other threads can use the values during
        // the disk work.
        text = impl_->values.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    }
    auto dir = impl_->file.parent_path();
    // A bare file name has an empty parent, which CreateDirectories would refuse.
    if (!dir.empty()) Files::CreateDirectories(dir);
    WriteFileAtomic(impl_->file, text);
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Reached only after a successful write; a throw above leaves both flags as they were.
    impl_->dirty = false;
    impl_->damaged = false;
}

void Prefs::Reload() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->Load();
}

bool Prefs::Dirty() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->dirty;
}

bool Prefs::LoadedDamaged() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->damaged;
}

// --- PlayerPrefs ---

namespace {

std::mutex g_storeMutex;
std::unique_ptr<Prefs> g_store;

}  // namespace

// Creation happens under the lock, so two first callers get the same object. The returned
// reference is used after the lock is released and relies on the Prefs's own mutex.
Prefs& PlayerPrefs::Store() {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    if (!g_store) g_store = std::make_unique<Prefs>(Paths::PrefsFile());
    return *g_store;
}

void PlayerPrefs::UseFile(const std::filesystem::path& file) {
    std::lock_guard<std::mutex> lock(g_storeMutex);
    // The old Prefs is destroyed here, so references obtained from Store earlier must no longer be
    // used. The default path is taken now; a data folder override set later does not move an open
    // store.
    g_store = std::make_unique<Prefs>(file.empty() ? Paths::PrefsFile() : file);
}

void PlayerPrefs::SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
std::int32_t PlayerPrefs::GetInt(std::string_view key, std::int32_t d) { return Store().GetInt(key, d); }
float PlayerPrefs::GetFloat(std::string_view key, float d) { return Store().GetFloat(key, d); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view d) { return Store().GetString(key, d); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }

bool PlayerPrefs::Save() {
    // Store is called inside the try, so a failure to open the preferences is also logged and
    // gives false.
    try {
        Store().Save();
        return true;
    } catch (const std::exception& e) {
        Log::Error(std::string("[Prefs] Cannot save the preferences: ") + e.what());
        return false;
    }
}

}  // namespace engine
