#pragma once
// A label that prints a number with 0, 1 or 2 fixed decimals ('.' as the
// decimal point), a suffix, and a "+" in front of positive values when asked.
// Any other decimal count prints no number: only the "+" and the suffix.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/ui/text.h"

namespace VRAX::UI {

class NumbersToText : public engine::Behaviour {
    YUVO_COMPONENT(NumbersToText, engine::Behaviour)
public:
    engine::Ref<engine::ui::Text> text;
    int decimalCount = 0;
    std::string addAfter;
    bool showPlusIfPositiveValue = false;

    void UpdateText(float value);
    void UpdateText(int value);

    // The texts UpdateText shows.
    std::string Format(float value) const;
    std::string Format(int value) const;

private:
    std::string Finish(std::string number, bool positive) const;
};

}  // namespace VRAX::UI
