#pragma once
// The localizer's text table: records of one text id, an optional key and
// the fourteen texts. The table's contents are the asset
// assets/localization/texts.json, read when the table first wakes (or is
// first asked); records set on the scene object come before the asset's.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "foundation/localization/language.h"

namespace VRAX {

class VRAXLocalizatorBDitem {
    YUVO_RECORD(VRAXLocalizatorBDitem)
public:
    std::string key;
    int id = 0;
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
    bool openInEditor = false;        // authoring only
    bool arabicAlreadyFixed = false;  // not read at run time

    // The text of a language; English for a value outside the fourteen.
    const std::string& Text(VRAXLanguage language) const;
    std::string& Text(VRAXLanguage language);
};

// Reads a table asset: {"texts": [{"id": 1, "key": "...", "note": "...",
// "rusText": "...", ...}, ...]}. An entry without a whole-number id is
// skipped; a member that is unknown or not a text is left out of its record.
// Each problem is added to errors; everything readable is kept.
std::vector<VRAXLocalizatorBDitem> ParseTextTable(const nlohmann::ordered_json& table, std::vector<std::string>& errors);

class VRAXLocalizatorBD : public engine::Behaviour {
    YUVO_COMPONENT(VRAXLocalizatorBD, engine::Behaviour)
public:
    std::vector<VRAXLocalizatorBDitem> bd;
    int recordID = 0;                 // authoring only
    bool showDefaultElements = true;  // authoring only
    // Resource path of the table asset; empty for a table of scene records only.
    std::string tableAsset = "localization/texts";

    void Awake() override { EnsureLoaded(); }
    // Appends the asset's records once; problems are logged as errors.
    void EnsureLoaded();
    const std::vector<VRAXLocalizatorBDitem>& Items() {
        EnsureLoaded();
        return bd;
    }

private:
    bool loaded_ = false;
};

}  // namespace VRAX
