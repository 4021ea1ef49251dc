/*
 * Reads and writes component fields by their registered names and finds child objects, so that
 * callers need no concrete widget type. Null objects give false, an empty value or null, which
 * lets lookups be nested without a check at each step.
 */
#include "game/core/widget_fields.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace ProjectHalcyra {

bool SetWidgetField(engine::GameObject* go, std::string_view field, const engine::Value& value) {
    if (!go) return false;
    for (auto& c : go->components()) {
        if (!c || c->IsPendingDestroy()) continue;
        const engine::FieldInfo* f = c->GetType().FindField(field);
        if (!f) continue;
        try {
            // The first component that has the field decides: if its setter throws, the search
            // ends with false and later components are not tried.
            f->set(c.get(), value);
            return true;
        } catch (const std::exception& e) {
            engine::Log::Warning("[Game] cannot set " + std::string(field) + " on " + go->Path() + ": " + e.what());
            return false;
        }
    }
    return false;
}

engine::Value GetWidgetField(const engine::GameObject* go, std::string_view field) {
    if (!go) return {};
    for (auto& c : go->components()) {
        if (!c || c->IsPendingDestroy()) continue;
        if (const engine::FieldInfo* f = c->GetType().FindField(field)) return f->get(c.get());
    }
    return {};
}

engine::GameObject* ChildAt(const engine::GameObject* go, std::string_view path) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// A null parent passes through, so ChildAt(Fader(), 0) is null when there is no fader.
engine::GameObject* ChildAt(const engine::GameObject* go, int index) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->GetChild(index);
    return t ? t->gameObject() : nullptr;
}

}  // namespace ProjectHalcyra
