#pragma once
// A panel that grows to expandedSize and shows extra elements, turning an
// optional arrow, and shrinks back.

#include <vector>

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/ui/image.h"

namespace VRAX::UI {

class Expander : public engine::Behaviour {
    YUVO_COMPONENT(Expander, engine::Behaviour)
public:
    engine::Ref<engine::ui::RectTransform> targetArea;
    engine::Vector2 normalSize;
    engine::Vector2 expandedSize;
    std::vector<engine::Ref<engine::GameObject>> elementsForShow;
    engine::Ref<engine::ui::Image> imageToRotate;
    float normalZRotation = 0;
    float expandedZRotation = -90;
    engine::ActionList EventIfBeginExpand;
    engine::ActionList EventIfEndExpand;
    bool expanded = false;

    void SwitchExpand();
    void BeginExpand();
    void EndExpand();

private:
    void Apply(engine::Vector2 size, bool show, float zRotation);
};

}  // namespace VRAX::UI
