#pragma once
// The maker's static helpers: chance rolls and percentages, a random point on
// a circle, cubic Bezier curves, two shared colours, filling and selecting
// dropdowns by text, destroying or hiding children and lists of objects,
// collecting a hierarchy, and whether the running scene is the editor's.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Dropdown;
}
}  // namespace engine

namespace VRAX {

class VRAXCommon {
public:
    static inline engine::Color ColorOrange{1, 0.7f, 0, 1};
    static inline engine::Color ColorGreenLight{0.5f, 1, 0.5f, 1};

    // Hides and locks the mouse cursor; shows and frees it.
    static void CursorLock();
    static void CursorUnlock();

    // True when chancePercent >= a uniform draw in [0, 100] (both ends included).
    static bool IsSuccesfull(float chancePercent);
    static float GetValueFromPercent(float percent, float fromValue);
    // value / from, and the same times 100; a zero `from` gives 0.
    static float GetPercent(float value, float from);
    static float GetPercent100(float value, float from);

    // A point on the horizontal circle of that radius round the target, at its height.
    static engine::Vector3 GetRadiusPosition(engine::Vector3 targetPosition, float radius);
    // Cubic Bezier point and first derivative; t is clamped to 0..1.
    static engine::Vector3 GetBezierPoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                          engine::Vector3 p3, float t);
    static engine::Vector3 GetBezierFirstDerivative(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                    engine::Vector3 p3, float t);

    // Replaces every option of the dropdown by these texts, in order.
    static void SetUiDropdownOptions(engine::ui::Dropdown* dropdown, const std::vector<std::string>& options);
    // Selects the first option with exactly this text (quietly when withoutNotify)
    // and gives true; with none, selects option 0 with the change event and gives false.
    static bool SetUiDropdownValue(engine::ui::Dropdown* dropdown, const std::string& textValue, bool withoutNotify);

    // Detaches and destroys the children from startIndex on (a negative index counts as 0).
    static void DestroyChildsInParent(engine::Transform* parent, int startIndex, bool immediate);
    // Destroys every object of the list, front first; the list ends empty. Always true.
    static bool DestroyGameObjectsFromList(std::vector<engine::GameObject*>& list, bool immediate);
    static bool DestroyGameObjectsFromList(std::vector<engine::Ref<engine::GameObject>>& list, bool immediate);
    // Deactivates the children from startIndex on.
    static void DisableChildsInParent(engine::Transform* parent, int startIndex);

    // Every descendant of the target (not the target), depth-first pre-order.
    static std::vector<engine::GameObject*> GetAllGameObjectsListOnTargetObject(engine::Transform* targetTransform);
    static std::vector<engine::GameObject*>& TraverseParentToFindGameObject(engine::Transform* parent,
                                                                           std::vector<engine::GameObject*>& list);

    // Whether the active scene is the level editor's ("Tavrel").
    static bool IsTavrelScene();

    // Uniform in [0, 1], both ends included.
    static float RandomValue();
};

}  // namespace VRAX
