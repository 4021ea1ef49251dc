/*
 * Turns a JSON text table into records and gives access to a record's text by language. Loading
 * happens at most once per component: EnsureLoaded reads the asset, ParseTextTable checks it entry
 * by entry, and the good records are added to those already in bd. Problems are collected as
 * messages and logged together after parsing, so one bad entry does not stop the others from
 * loading.
 */
#include "foundation/localization/vrax_localizator_bd.h"

#include <cstdint>
#include <optional>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace VRAX {

YUVO_REGISTER_RECORD(VRAXLocalizatorBDitem) {
    type.Field("key", &VRAXLocalizatorBDitem::key).Field("id", &VRAXLocalizatorBDitem::id);
    DescribeLanguageTexts<VRAXLocalizatorBDitem>(type);
    type.Field("openInEditor", &VRAXLocalizatorBDitem::openInEditor)
        .Field("arabicAlreadyFixed", &VRAXLocalizatorBDitem::arabicAlreadyFixed);
}

YUVO_REGISTER(VRAXLocalizatorBD) {
    type.Field("bd", &VRAXLocalizatorBD::bd)
        .Field("recordID", &VRAXLocalizatorBD::recordID)
        .Field("showDefaultElements", &VRAXLocalizatorBD::showDefaultElements)
        .Field("tableAsset", &VRAXLocalizatorBD::tableAsset);
}

// Shares the selection logic with the const overload. The const_cast only removes the const added
// by the inner cast, as this object is not const here.
std::string& VRAXLocalizatorBDitem::Text(VRAXLanguage language) {
    return const_cast<std::string&>(static_cast<const VRAXLocalizatorBDitem*>(this)->Text(language));
}

const std::string& VRAXLocalizatorBDitem::Text(VRAXLanguage language) const {
    // An out-of-range language falls back to English. Through the non-const overload, a write with
    // such a value lands in engText as well.
    if (!IsValidLanguage(language)) return engText;
    return this->*LanguageTextMembers<VRAXLocalizatorBDitem>()[static_cast<int>(language)];
}

std::vector<VRAXLocalizatorBDitem> ParseTextTable(const nlohmann::ordered_json& table, std::vector<std::string>& errors) {
    std::vector<VRAXLocalizatorBDitem> items;
    auto texts = table.is_object() ? table.find("texts") : table.end();
    // The object test comes first so that the iterator comparison is reached only for an object.
    if (!table.is_object() || texts == table.end() || !texts->is_array()) {
        errors.push_back("expected an object with a \"texts\" list");
        return items;
    }
    size_t index = 0;
    for (const auto& entry : *texts) {
        // Counts from 0 and includes rejected entries, so "entry 2" is the third element of the
        // list.
        const std::string where = "entry " + std::to_string(index++);
        if (!entry.is_object()) {
            errors.push_back(where + ": expected an object");
            continue;
        }
        auto id = entry.find("id");
        std::optional<int> idValue;
        // The unsigned case is tested first because is_number_integer is also true for unsigned
        // values. Comparing in 64 bits before narrowing keeps a value such as 4294967297 from
        // being cut down to 1. A missing id, 1.5 or "7" leaves idValue empty, and the entry is
        // dropped.
        if (id != entry.end() && id->is_number_unsigned()) {
            if (id->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX)) idValue = id->get<int>();
        } else if (id != entry.end() && id->is_number_integer()) {
            auto v = id->get<std::int64_t>();
            if (v >= INT32_MIN && v <= INT32_MAX) idValue = static_cast<int>(v);
        }
        if (!idValue) {
            errors.push_back(where + ": \"id\" must be a whole number");
            continue;
        }
        VRAXLocalizatorBDitem item;
        item.id = *idValue;
        const std::string named = where + " (id " + std::to_string(item.id) + ")";
        // A bad member costs only itself: it is reported and its field stays empty, but the record
        // is still added. "note" is skipped without a message, so a table can carry remarks.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& name = it.key();
            if (name == "id" || name == "note") continue;
            std::string* target = nullptr;
            if (name == "key") {
                target = &item.key;
            } else {
                for (const auto& info : Languages())
                    if (name == info.field) target = &item.Text(info.language);
            }
            if (!target) {
                errors.push_back(named + ": unknown member \"" + name + "\"");
                continue;
            }
            if (!it->is_string()) {
                errors.push_back(named + ": \"" + name + "\" must be a text");
                continue;
            }
            *target = it->get<std::string>();
        }
        items.push_back(std::move(item));
    }
    return items;
}

void VRAXLocalizatorBD::EnsureLoaded() {
    if (loaded_) return;
    // Set before the attempt, so a failed load is reported once and not tried again.
    loaded_ = true;
    if (tableAsset.empty()) return;
    auto json = engine::Resources::LoadJson(tableAsset);
    if (!json) {
        engine::Log::Error("[VRAXLocalizatorBD] cannot load the text table '" + tableAsset + "'");
        return;
    }
    std::vector<std::string> errors;
    auto items = ParseTextTable(*json, errors);
    for (const auto& e : errors) engine::Log::Error("[VRAXLocalizatorBD] " + tableAsset + ": " + e);
    // Appended after the records already present, so those come first in a front-to-back search
    // and win over a loaded record with the same id or key.
    bd.insert(bd.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

}  // namespace VRAX
