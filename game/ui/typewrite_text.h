#pragma once
// Reveals a text on a text widget letter by letter or word by word, then,
// after a pause, runs the actions bound in the scene. Scene controls and
// animation events start it. Lengths count whole code points, so a reveal
// never shows half a character.

#include <string>

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "engine/ui/text.h"

namespace ProjectHalcyra {

class TypewriteText : public engine::Behaviour {
    YUVO_COMPONENT(TypewriteText, engine::Behaviour)
public:
    bool wholeWords = false;
    float showDelay = 0.1f;
    float delayBeforeInvoke = 1.0f;
    engine::ActionList EventAfterEnd;
    engine::Ref<engine::ui::Text> text;
    std::string targetText;

    // Empties the widget and reveals `target`; a reveal under way stops.
    void StartTypewrite(const std::string& target);
    bool IsCompleteShowText() const;
    // Stops the reveal, shows the whole text and runs the end actions at once.
    void ShowTextImmidiate();

    // Code points in a UTF-8 string.
    static size_t Length(const std::string& s);

private:
    engine::Routine RevealCharacters();
    engine::Routine RevealWords();
};

}  // namespace ProjectHalcyra
