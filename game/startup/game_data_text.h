#pragma once
// The online game-data text: sections split at U+2510 ("┐"), entries at "~",
// name and value at the first ":" (a further ":" and what follows it are
// dropped). Section 0 lists the accepted app versions under the entry that
// names the store ("Google Play:1.2.0|1.3.0"; the last such entry counts),
// section 1 holds custom name/value pairs; anything after a second separator
// is ignored.
//
// The body is remote input. A body outside the format (no separator, an
// entry of section 1 without ":", an empty entry of section 1 such as a
// trailing "~") is refused whole, so a half-read body never reaches the game.

#include <string>
#include <string_view>
#include <vector>

namespace ProjectHalcyra {

struct GameDataEntry {
    std::string name;
    std::string value;
    bool operator==(const GameDataEntry&) const = default;
};

struct GameDataText {
    bool ok = false;
    std::string error;  // why the body was refused, when !ok
    std::vector<GameDataEntry> customValues;
    bool hasStoreEntry = false;
    std::vector<std::string> acceptedVersions;  // of the last entry naming the store
};

// U+2510 in UTF-8.
inline constexpr std::string_view kGameDataSectionSeparator = "\xE2\x94\x90";
// Bodies larger than this are not taken (the request's cap).
inline constexpr std::size_t kGameDataMaxBytes = 64 * 1024;

GameDataText ParseGameDataText(std::string_view body, std::string_view storeName);

// Splits at every `sep`; empty pieces count.
std::vector<std::string> SplitText(std::string_view text, std::string_view sep);
// Part 1 of "name:value" (up to a second ':'); empty when there is no ':'.
std::string ValuePartOf(std::string_view param);
// The version text cut before its last '_' ("1.3.0_57" -> "1.3.0").
std::string VersionWithoutBuild(std::string_view version);

}  // namespace ProjectHalcyra
