/*
 * A collection of static helpers for cursor state, chance and percentages, Bezier curves,
 * dropdowns and object hierarchies. They keep no state between calls apart from one random
 * generator, which the chance and radius helpers share through RandomValue. Those taking a
 * dropdown or a transform accept null and then do nothing or return an empty result.
 */
#include "foundation/ui/common/vrax_common.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/render_settings.h"
#include "engine/ui/dropdown.h"

namespace VRAX {

void VRAXCommon::CursorLock() {
    engine::Cursor::SetVisible(false);
    engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
}

void VRAXCommon::CursorUnlock() {
    engine::Cursor::SetVisible(true);
    engine::Cursor::SetLockState(engine::CursorLockMode::None);
}

float VRAXCommon::RandomValue() {
    // Seeded once, on the first call; later calls continue the same sequence.
    static std::mt19937 rng{std::random_device{}()};
    // Whole 32-bit draws over their full range, so 0 and 1 can both come up.
    return static_cast<float>(static_cast<double>(rng()) / static_cast<double>(std::mt19937::max()));
}

// A chance of 25 succeeds on draws up to 0.25; 100 succeeds every time, as a draw is at most 1.
bool VRAXCommon::IsSuccesfull(float chancePercent) { return chancePercent >= RandomValue() * 100.0f; }

float VRAXCommon::GetValueFromPercent(float percent, float fromValue) { return percent * fromValue / 100.0f; }

// Gives a fraction, not a percentage: 20 of 80 is 0.25, where GetPercent100 gives 25. A zero
// `from` yields 0 instead of a division by zero.
float VRAXCommon::GetPercent(float value, float from) { return from == 0 ? 0.0f : value / from; }

float VRAXCommon::GetPercent100(float value, float from) { return from == 0 ? 0.0f : value / from * 100.0f; }

engine::Vector3 VRAXCommon::GetRadiusPosition(engine::Vector3 targetPosition, float radius) {
    // A random angle in degrees, turned into radians. The point lies on the circle around the
    // target, not inside it, at the target's height.
    const float a = RandomValue() * 360.0f * 0.017453292f;
    return {targetPosition.x + std::sin(a) * radius, targetPosition.y, targetPosition.z + std::cos(a) * radius};
}

engine::Vector3 VRAXCommon::GetBezierPoint(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                           engine::Vector3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    // The four weights add up to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125. The clamp
    // makes t = 1.5 land on p3.
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

// The direction of travel at t, not normalised: at t = 0 it is 3 * (p1 - p0).
engine::Vector3 VRAXCommon::GetBezierFirstDerivative(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                     engine::Vector3 p3, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t;
    return (p1 - p0) * (3 * u * u) + (p2 - p1) * (6 * u * t) + (p3 - p2) * (3 * t * t);
}

void VRAXCommon::SetUiDropdownOptions(engine::ui::Dropdown* dropdown, const std::vector<std::string>& options) {
    if (!dropdown) return;
    dropdown->ClearOptions();
    dropdown->AddOptions(options);
}

// Selects the first option whose text matches exactly, so later duplicates are out of reach.
// Without a match it falls back to index 0 and returns false.
bool VRAXCommon::SetUiDropdownValue(engine::ui::Dropdown* dropdown, const std::string& textValue, bool withoutNotify) {
    if (!dropdown) return false;
    const auto& options = dropdown->options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].text != textValue) continue;
        if (withoutNotify) dropdown->SetValueWithoutNotify(static_cast<int>(i));
        else dropdown->SetValue(static_cast<int>(i));
        return true;
    }
    dropdown->SetValue(0);
    return false;
}

void VRAXCommon::DestroyChildsInParent(engine::Transform* parent, int startIndex, bool immediate) {
    if (!parent) return;
    startIndex = std::max(startIndex, 0);
    // The index stays put while the count shrinks: with five children and startIndex 2, position 2
    // is emptied three times and the first two children remain.
    while (parent->childCount() > startIndex) {
        engine::Transform* child = parent->GetChild(startIndex);
        // Destroy takes the child out of its parent at once, so the next one moves up.
        engine::GameObject* go = child->gameObject();
        if (immediate) engine::DestroyImmediate(go);
        else engine::Destroy(go);
    }
}

namespace {
void DestroyOne(engine::GameObject* go, bool immediate) {
    if (!go) return;
    // Either way the object leaves its parent at once.
    if (immediate) engine::DestroyImmediate(go);
    else engine::Destroy(go);
}
}  // namespace

bool VRAXCommon::DestroyGameObjectsFromList(std::vector<engine::GameObject*>& list, bool immediate) {
    // Fixed up front, so entries added to the list while objects are destroyed do not prolong the
    // loop; the empty check covers a list that shrinks meanwhile.
    const std::size_t rounds = list.size();
    for (std::size_t i = 0; i < rounds && !list.empty(); ++i) {
        engine::GameObject* go = list.front();
        // Taken out before it is destroyed, so the list no longer holds the object when its
        // destruction runs.
        list.erase(list.begin());
        DestroyOne(go, immediate);
    }
    return true;
}

bool VRAXCommon::DestroyGameObjectsFromList(std::vector<engine::Ref<engine::GameObject>>& list, bool immediate) {
    const std::size_t rounds = list.size();
    for (std::size_t i = 0; i < rounds && !list.empty(); ++i) {
        // The raw pointer is fetched first, because the Ref goes away with its list entry.
        engine::GameObject* go = list.front().get();
        list.erase(list.begin());
        DestroyOne(go, immediate);
    }
    return true;
}

void VRAXCommon::DisableChildsInParent(engine::Transform* parent, int startIndex) {
    if (!parent) return;
    // Deactivated children keep their place, so here the index moves on, unlike in
    // DestroyChildsInParent.
    for (int i = std::max(startIndex, 0); i < parent->childCount(); ++i) parent->GetChild(i)->gameObject()->SetActive(false);
}

std::vector<engine::GameObject*> VRAXCommon::GetAllGameObjectsListOnTargetObject(engine::Transform* targetTransform) {
    std::vector<engine::GameObject*> list;
    TraverseParentToFindGameObject(targetTransform, list);
    return list;
}

// Appends all descendants depth first, each object ahead of its own children; the starting
// transform is left out. If A holds B and C, and B holds D, the order is B, D, C.
std::vector<engine::GameObject*>& VRAXCommon::TraverseParentToFindGameObject(engine::Transform* parent,
                                                                            std::vector<engine::GameObject*>& list) {
    if (!parent) return list;
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        list.push_back(child->gameObject());
        TraverseParentToFindGameObject(child, list);
    }
    return list;
}

bool VRAXCommon::IsTavrelScene() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    // Without an active scene the answer is false.
    return s && s->name() == "Tavrel";
}

}  // namespace VRAX
