#pragma once
// A readable document of a catalogue: an ident, a head and pages, each in
// every language.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "foundation/localization/vrax_localizator_text_list.h"

namespace ProjectHalcyra {

class GameDocument : public engine::Behaviour {
    YUVO_COMPONENT(GameDocument, engine::Behaviour)
public:
    std::string ident;
    VRAX::VRAXLocalizatorTextList head;
    std::vector<VRAX::VRAXLocalizatorTextList> pages;

    // The head in the current language.
    std::string GetHead() const;
    // Page pageIndex (from 0) in the current language; "" for an index
    // outside the pages.
    std::string GetPageText(int pageIndex) const;
};

}  // namespace ProjectHalcyra
