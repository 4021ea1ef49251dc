#pragma once
// The game's catalogue of documents, item templates and hints, set in the
// scene.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/single_instance.h"

namespace ProjectHalcyra {

struct GameDocumentBD {
    YUVO_RECORD(GameDocumentBD)
    // True once the player has the document.
    bool enabled = false;
    // The document's ident; the document record itself joins with the
    // documents module.
    std::string documentIdent;
};

struct GameHint {
    YUVO_RECORD(GameHint)
    int textLocalizId = 0;
    std::string sceneIdentOnMap;  // the map room the hint points to
    std::string gameLevelIdent;
    std::string GetHintText() const;
};

class BD : public engine::Behaviour, public engine::SingleInstance<BD> {
    YUVO_COMPONENT(BD, engine::Behaviour)
public:
    std::vector<GameDocumentBD> gameDocuments;
    // Item templates by resource path ("GameItems/Key").
    std::vector<std::string> gameItems;
    std::vector<GameHint> gameHints;
};

}  // namespace ProjectHalcyra
