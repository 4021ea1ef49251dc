/*
 * Looks up the text of a hint through the localizer and registers the fields of the catalogue and
 * its two record types under string names.
 */
#include "game/core/bd.h"

#include "foundation/localization/vrax_localizator.h"

namespace ProjectHalcyra {

// The hint holds just the id; the text is asked for on every call and not kept.
std::string GameHint::GetHintText() const { return VRAX::VRAXLocalizator::GetText(textLocalizId); }

}  // namespace ProjectHalcyra

YUVO_REGISTER_RECORD(ProjectHalcyra::GameDocumentBD) {
    type.Field("enabled", &ProjectHalcyra::GameDocumentBD::enabled)
        .Field("documentIdent", &ProjectHalcyra::GameDocumentBD::documentIdent);
}

YUVO_REGISTER_RECORD(ProjectHalcyra::GameHint) {
    type.Field("textLocalizId", &ProjectHalcyra::GameHint::textLocalizId)
        .Field("sceneIdentOnMap", &ProjectHalcyra::GameHint::sceneIdentOnMap)
        .Field("gameLevelIdent", &ProjectHalcyra::GameHint::gameLevelIdent);
}

// Two of these lists hold the records registered above, while gameItems holds plain strings.
YUVO_REGISTER(ProjectHalcyra::BD) {
    type.Field("gameDocuments", &ProjectHalcyra::BD::gameDocuments)
        .Field("gameItems", &ProjectHalcyra::BD::gameItems)
        .Field("gameHints", &ProjectHalcyra::BD::gameHints);
}
