#pragma once
// A parameter value of a save-data document and the ordered map that holds
// them. Writers put in values of any kind below; each is written as its
// invariant text form. After a read every value is text.

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/io/text_forms.h"
#include "engine/math/vector.h"

namespace ProjectHalcyra {

class SaveDataValue {
public:
    enum class Kind { None, Text, Bool, Int, Long, Float, Vector2, Vector3, DateTime };

    SaveDataValue() = default;  // no value: an error when written
    SaveDataValue(std::string v) : v_(std::move(v)) {}
    SaveDataValue(std::string_view v) : v_(std::string(v)) {}
    SaveDataValue(const char* v) : v_(std::string(v)) {}
    SaveDataValue(bool v) : v_(v) {}
    // Integers up to 32 bits are Int, wider ones Long.
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
                 !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
    SaveDataValue(T v) {
        if constexpr (std::numeric_limits<T>::digits <= 31) {
            v_ = static_cast<std::int32_t>(v);
        } else if constexpr (std::is_signed_v<T> || std::numeric_limits<T>::digits <= 63) {
            v_ = static_cast<std::int64_t>(v);
        } else if (v <= static_cast<T>(std::numeric_limits<std::int64_t>::max())) {
            v_ = static_cast<std::int64_t>(v);
        } else {
            v_ = std::to_string(v);
        }
    }
    SaveDataValue(float v) : v_(v) {}
    // A double has no text form of its own here: pass a float or a text.
    SaveDataValue(double) = delete;
    SaveDataValue(long double) = delete;
    SaveDataValue(engine::Vector2 v) : v_(v) {}
    SaveDataValue(engine::Vector3 v) : v_(v) {}
    SaveDataValue(engine::DateTime v) : v_(v) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool IsNone() const { return kind() == Kind::None; }
    bool IsText() const { return kind() == Kind::Text; }
    // The stored text, or null for a value of another kind.
    const std::string* Text() const { return std::get_if<std::string>(&v_); }

    // The value's text form (text as it is, "True"/"False", decimal integers,
    // seven-digit floats, "(x, y, z)" with two decimals, "MM/dd/yyyy
    // HH:mm:ss"). A value of kind None gives nothing: check IsNone first.
    std::string ToText() const;

    bool operator==(const SaveDataValue& o) const;

    using Variant = std::variant<std::monostate, std::string, bool, std::int32_t, std::int64_t, float,
                                 engine::Vector2, engine::Vector3, engine::DateTime>;
    const Variant& value() const { return v_; }

private:
    Variant v_;
};

// Text keys to values, in insertion order, each key once. Lookups are linear
// scans: parameter sets are short.
class ParameterMap {
public:
    using Entry = std::pair<std::string, SaveDataValue>;
    using const_iterator = std::vector<Entry>::const_iterator;

    // Appends the pair; a key already present raises SaveDataDuplicateKeyError
    // and leaves the map as it was.
    void Add(std::string key, SaveDataValue value);
    // Replaces the value of a key, or appends the pair.
    void Set(std::string key, SaveDataValue value);
    bool Remove(std::string_view key);
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    const SaveDataValue* Find(std::string_view key) const;
    SaveDataValue* Find(std::string_view key);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    void clear() { entries_.clear(); }
    void reserve(std::size_t n) { entries_.reserve(n); }

    // Appends without looking for the key; the reader checks it itself.
    void AppendUnchecked(std::string key, SaveDataValue value) {
        entries_.emplace_back(std::move(key), std::move(value));
    }

private:
    std::vector<Entry> entries_;
};

using ParameterMapPtr = std::shared_ptr<ParameterMap>;

}  // namespace ProjectHalcyra
