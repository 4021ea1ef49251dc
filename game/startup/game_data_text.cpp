/*
 * Parses the downloaded text with plain string splitting and keeps no state between calls.
 * ParseGameDataText reads section 1 first, because one bad entry there refuses the body, and only
 * then looks for the store's versions in section 0.
 */
#include "game/startup/game_data_text.h"

namespace ProjectHalcyra {

// Gives one piece more than there are separators: "a~~b" gives "a", "" and "b", and an empty text
// gives one empty piece. sep must not be empty, or start would never advance and the loop would
// not end.
std::vector<std::string> SplitText(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + sep.size();
    }
}

std::string ValuePartOf(std::string_view param) {
    auto parts = SplitText(param, ":");
    return parts.size() > 1 ? parts[1] : std::string();
}

std::string VersionWithoutBuild(std::string_view version) {
    size_t at = version.rfind('_');
    return std::string(at == std::string_view::npos ? version : version.substr(0, at));
}

GameDataText ParseGameDataText(std::string_view body, std::string_view storeName) {
    GameDataText out;
    if (body.size() > kGameDataMaxBytes) {
        out.error = "game data of " + std::to_string(body.size()) + " bytes is over the limit";
        return out;
    }
    auto sections = SplitText(body, kGameDataSectionSeparator);
    if (sections.size() < 2) {
        out.error = "game data without a section separator";
        return out;
    }
    auto custom = SplitText(sections[1], "~");
    for (size_t i = 0; i < custom.size(); ++i) {
        const std::string& entry = custom[i];
        // An empty section 1 also ends here, as it splits into a single empty entry.
        if (entry.empty()) {
            out.error = "game data entry " + std::to_string(i + 1) + " of the custom values is empty";
            out.customValues.clear();
            return out;
        }
        auto parts = SplitText(entry, ":");
        if (parts.size() < 2) {
            out.error = "game data entry " + std::to_string(i + 1) + " of the custom values has no ':'";
            out.customValues.clear();
            return out;
        }
        out.customValues.push_back({parts[0], parts[1]});
    }
    // An empty name would be found in every entry, so the search is skipped.
    if (!storeName.empty()) {
        for (const std::string& entry : SplitText(sections[0], "~")) {
            if (entry.find(storeName) == std::string::npos) continue;
            out.hasStoreEntry = true;
            // Drops the versions of an earlier match: for store "S", "S:1.2~S:1.3" leaves only
            // 1.3.
            out.acceptedVersions.clear();
            std::string list = ValuePartOf(entry);
            if (!list.empty())
                for (auto& v : SplitText(list, "|"))
                    if (!v.empty()) out.acceptedVersions.push_back(v);
        }
    }
    out.ok = true;
    return out;
}

}  // namespace ProjectHalcyra
