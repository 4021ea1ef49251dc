/*
 * Switches a panel between two fixed layouts. BeginExpand and EndExpand each return if the panel
 * is already in the wanted state; otherwise they hand their size, visibility and rotation to
 * Apply, update `expanded` and raise their event. Nothing is applied at start, so the initial
 * layout has to agree with `expanded`.
 */
#include "foundation/ui/widgets/expander.h"

#include "engine/core/game_object.h"

YUVO_REGISTER(VRAX::UI::Expander) {
    type.Field("targetArea", &Expander::targetArea)
        .Field("normalSize", &Expander::normalSize)
        .Field("expandedSize", &Expander::expandedSize)
        .Field("elementsForShow", &Expander::elementsForShow)
        .Field("imageToRotate", &Expander::imageToRotate)
        .Field("normalZRotation", &Expander::normalZRotation)
        .Field("expandedZRotation", &Expander::expandedZRotation)
        .Field("EventIfBeginExpand", &Expander::EventIfBeginExpand)
        .Field("EventIfEndExpand", &Expander::EventIfEndExpand)
        .Field("expanded", &Expander::expanded)
        .Method("SwitchExpand", &Expander::SwitchExpand)
        .Method("BeginExpand", &Expander::BeginExpand)
        .Method("EndExpand", &Expander::EndExpand);
}

namespace VRAX::UI {

// Sets everything at once, with no transition. Unset references are skipped one by one, so each
// part is optional.
void Expander::Apply(engine::Vector2 size, bool show, float zRotation) {
    if (auto* area = targetArea.get()) area->SetSizeDelta(size);
    for (auto& o : elementsForShow)
        if (engine::GameObject* go = o.get()) go->SetActive(show);
    if (auto* image = imageToRotate.get()) image->transform()->SetLocalEulerAngles({0, 0, zRotation});
}

void Expander::BeginExpand() {
    if (expanded) return;
    Apply(expandedSize, true, expandedZRotation);
    // Set before the event, so a listener that reads `expanded` or calls SwitchExpand sees the new
    // state.
    expanded = true;
    EventIfBeginExpand.Invoke();
}

void Expander::EndExpand() {
    if (!expanded) return;
    Apply(normalSize, false, normalZRotation);
    expanded = false;
    EventIfEndExpand.Invoke();
}

void Expander::SwitchExpand() {
    if (expanded) EndExpand();
    else BeginExpand();
}

}  // namespace VRAX::UI
