#pragma once
// A parameter value of a save-data document and the ordered map that holds
// them. Writers put in values of any kind below; each is written as its
// invariant text form. After a read every value is text.

#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <memory_resource>
#include <optional>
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

    // Copies and moves always own their text (see Borrowed).
    SaveDataValue(const SaveDataValue& o) : v_(Owned(o.v_)) {}
    SaveDataValue(SaveDataValue&& o) noexcept : v_(Owned(std::move(o.v_))) {}
    SaveDataValue& operator=(const SaveDataValue& o) {
        if (this != &o) v_ = Owned(o.v_);
        return *this;
    }
    SaveDataValue& operator=(SaveDataValue&& o) noexcept {
        if (this != &o) v_ = Owned(std::move(o.v_));
        return *this;
    }

    Kind kind() const {
        static constexpr Kind kKinds[] = {Kind::None,  Kind::Text,  Kind::Text,    Kind::Bool,    Kind::Int,
                                          Kind::Long,  Kind::Float, Kind::Vector2, Kind::Vector3, Kind::DateTime};
        return kKinds[v_.index()];
    }
    bool IsNone() const { return kind() == Kind::None; }
    bool IsText() const { return kind() == Kind::Text; }
    // The stored text, or nothing for a value of another kind.
    std::optional<std::string_view> Text() const {
        if (auto s = std::get_if<std::string>(&v_)) return std::string_view(*s);
        if (auto s = std::get_if<Borrowed>(&v_)) return s->text;
        return std::nullopt;
    }

    // The value's text form (text as it is, "True"/"False", decimal integers,
    // seven-digit floats, "(x, y, z)" with two decimals, "MM/dd/yyyy
    // HH:mm:ss"). A value of kind None gives nothing: check IsNone first.
    std::string ToText() const;

    bool operator==(const SaveDataValue& o) const;

    // Used by the reader only: the tag cannot be named elsewhere.
    struct BorrowTag;
    SaveDataValue(const BorrowTag*, std::string_view text) : v_(Borrowed{text}) {}

    // The value if it is of that kind (bool, std::int32_t, std::int64_t,
    // float, engine::Vector2, engine::Vector3, engine::DateTime), else null.
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&v_);
    }

private:
    friend class ParameterMap;
    friend struct ParameterMapAccess;

    // Text inside a buffer that the holding ParameterMap keeps alive: how the
    // reader stores values without a copy of each. Only a map holds one in
    // place; a copy or move of the value owns its text.
    struct Borrowed {
        std::string_view text;
        bool operator==(const Borrowed& o) const { return text == o.text; }
    };
    using Variant = std::variant<std::monostate, std::string, Borrowed, bool, std::int32_t, std::int64_t, float,
                                 engine::Vector2, engine::Vector3, engine::DateTime>;


    template <class V>
    static Variant Owned(V&& v) {
        if (auto b = std::get_if<Borrowed>(&v)) return std::string(b->text);
        return std::forward<V>(v);
    }

    Variant v_;
};

// Text keys to values, in insertion order, each key once. Lookups are linear
// scans: parameter sets are short.
class ParameterMap {
public:
    using Entry = std::pair<std::string, SaveDataValue>;
    using const_iterator = std::pmr::vector<Entry>::const_iterator;

    ParameterMap() : entries_() {}
    // A map of the reader: its storage and borrowed texts belong to the
    // document's arena, which holds the map. Only the reader makes one.
    struct ArenaTag;
    ParameterMap(const ArenaTag*, std::pmr::memory_resource* arena) : entries_(arena), inArena_(true), plain_(true) {}

    // A copy owns all its texts and lives on the heap; so does a map moved
    // out of an arena.
    ParameterMap(const ParameterMap& o) : entries_(o.entries_.begin(), o.entries_.end()) {}
    ParameterMap(ParameterMap&& o)
        : entries_(o.inArena_ ? std::pmr::vector<Entry>(o.entries_.begin(), o.entries_.end())
                              : std::move(o.entries_)) {}
    ParameterMap& operator=(const ParameterMap& o) {
        if (this != &o) {
            plain_ = false;
            entries_ = o.entries_;
        }
        return *this;
    }
    ParameterMap& operator=(ParameterMap&& o) {
        if (this == &o) return *this;
        plain_ = false;
        if (o.inArena_) entries_ = o.entries_;  // copied: the arena stays with its map
        else entries_ = std::move(o.entries_);
        return *this;
    }
    // A plain map (see plain_) is dropped with its arena as it is: its entries
    // own nothing, so a read document goes without a pass over all of them.
    ~ParameterMap() {
        if (!plain_) entries_.~vector();
    }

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
    void clear() {
        plain_ = false;
        entries_.clear();
    }
    void reserve(std::size_t n) { entries_.reserve(n); }

    // Appends without looking for the key; the caller has checked it.
    void AppendUnchecked(std::string key, SaveDataValue value) {
        plain_ = false;
        entries_.emplace_back(std::move(key), std::move(value));
    }

private:
    friend struct ParameterMapAccess;
    union {  // destroyed by hand (see ~ParameterMap)
        std::pmr::vector<Entry> entries_;
    };
    bool inArena_ = false;
    // In an arena, and every entry needs no destructor: its key held in the
    // string itself, its value borrowed. Set by the reader; any change
    // through the map clears it.
    bool plain_ = false;
};

using ParameterMapPtr = std::shared_ptr<ParameterMap>;

}  // namespace ProjectHalcyra
