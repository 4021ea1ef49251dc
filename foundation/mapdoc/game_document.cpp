/*
 * Gives a document's head and pages as display text, leaving the choice of language to the text
 * lists.
 */
#include "foundation/mapdoc/game_document.h"

#include "engine/core/game_object.h"

namespace ProjectHalcyra {

std::string GameDocument::GetHead() const { return head.GetLocalizationText(); }

std::string GameDocument::GetPageText(int pageIndex) const {
    // With two pages, indexes 0 and 1 are read, while -1 and 2 give an empty string.
    if (pageIndex < 0 || static_cast<std::size_t>(pageIndex) >= pages.size()) return {};
    return pages[static_cast<std::size_t>(pageIndex)].GetLocalizationText();
}

}  // namespace ProjectHalcyra

YUVO_REGISTER(ProjectHalcyra::GameDocument) {
    using ProjectHalcyra::GameDocument;
    type.Field("ident", &GameDocument::ident).Field("head", &GameDocument::head).Field("pages", &GameDocument::pages);
}
