#pragma once
// One text per language, carried inline by other data (level names and
// descriptions, document heads and pages, item names, map texts). Editor
// files store it as one compact JSON object of the fourteen members in
// declaration order.

#include <string>

#include "engine/core/registry.h"

namespace VRAX {

class VRAXLocalizatorTextList {
    YUVO_RECORD(VRAXLocalizatorTextList)
public:
    std::string rusText;
    std::string engText;
    std::string gerText;
    std::string freText;
    std::string spaText;
    std::string porText;
    std::string turText;
    std::string itaText;
    std::string araText;
    std::string indText;
    std::string zhoText;
    std::string zhoTradText;
    std::string korText;
    std::string jpnText;

    // The text for the localizer's current language, with the fallbacks:
    // Russian gives rusText as it is; any other language its own text when
    // not empty, else engText, else rusText. Arabic is shaped for display.
    std::string GetLocalizationText() const;

    // Language index 0..13; any other index reads as "" and writes nothing.
    std::string GetTextFromIndex(int index) const;
    void SetTextViaIndex(int index, const std::string& txt);

    std::string SaveListToJson() const;
    // Copies all fourteen members from a TextList JSON object (a missing
    // member becomes empty) and returns true. Malformed text, a value that is
    // not an object or a member that is not a string raises
    // nlohmann::json::exception and leaves the record unchanged.
    bool LoadListFromJson(const std::string& json);

    // Member of language index 0..13, none otherwise.
    std::string* Member(int index);
    const std::string* Member(int index) const;

    bool operator==(const VRAXLocalizatorTextList&) const = default;
};

}  // namespace VRAX
