/*
 * Turns a number into label text: the Format overloads build the digits for a float or an int,
 * Finish adds suffix and sign, and UpdateText puts the result in the label if there is one.
 */
#include "foundation/ui/widgets/numbers_to_text.h"

#include "engine/core/game_object.h"
#include "engine/io/text_forms.h"
#include "foundation/ui/common/method_dispatch.h"

YUVO_REGISTER(VRAX::UI::NumbersToText) {
    type.Field("text", &NumbersToText::text)
        .Field("decimalCount", &NumbersToText::decimalCount)
        .Field("addAfter", &NumbersToText::addAfter)
        .Field("showPlusIfPositiveValue", &NumbersToText::showPlusIfPositiveValue);
    // Sliders pass floats; an int keeps its whole-number form.
    VRAX::detail::AddDispatchedMethod<NumbersToText>(
        "UpdateText", engine::ValueKind::Float, [](NumbersToText& n, const engine::Value& v) {
            // Keeping ints apart avoids a trip through float, which cannot hold every whole number
            // above 16777216.
            if (v.kind() == engine::ValueKind::Int) n.UpdateText(v.AsInt());
            else n.UpdateText(v.AsFloat());
        });
}

namespace VRAX::UI {

std::string NumbersToText::Finish(std::string number, bool positive) const {
    number += addAfter;
    // The sign goes in after the suffix but at the front: 5 with the suffix "%" gives "+5%". Zero
    // gets no plus.
    if (showPlusIfPositiveValue && positive) number.insert(0, "+");
    return number;
}

std::string NumbersToText::Format(float value) const {
    std::string number;
    if (decimalCount >= 0 && decimalCount <= 2) number = engine::text::FormatFixed(value, decimalCount);
    return Finish(std::move(number), value > 0);
}

std::string NumbersToText::Format(int value) const {
    std::string number = engine::text::FormatInt(value);
    // A whole number has only zeros after the point, so they are appended as text: 7 gives "7.0"
    // or "7.00". With another decimalCount, such as 3, the int form stays "7".
    if (decimalCount == 1) number += ".0";
    else if (decimalCount == 2) number += ".00";
    return Finish(std::move(number), value > 0);
}

void NumbersToText::UpdateText(float value) {
    if (auto* t = text.get()) t->SetText(Format(value));
}

void NumbersToText::UpdateText(int value) {
    if (auto* t = text.get()) t->SetText(Format(value));
}

}  // namespace VRAX::UI
