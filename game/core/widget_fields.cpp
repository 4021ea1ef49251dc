#include "game/core/widget_fields.h"

#include <cctype>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace ProjectHalcyra {

namespace {

// The widget's own setter for `field` ("value" -> "SetValue"), when it
// registers one taking this kind of value: a bare field write would leave
// its fill, layout or draw list stale.
const engine::MethodInfo* SetterOf(const engine::TypeInfo& type, std::string_view field, engine::ValueKind kind) {
    if (field.empty()) return nullptr;
    std::string name = "Set" + std::string(field);
    name[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[3])));
    const engine::MethodInfo* m = type.FindMethod(name);
    return m && m->argKind == kind ? m : nullptr;
}

}  // namespace

bool SetWidgetField(engine::GameObject* go, std::string_view field, const engine::Value& value) {
    if (!go) return false;
    for (auto& c : go->components()) {
        if (!c || c->IsPendingDestroy()) continue;
        const engine::FieldInfo* f = c->GetType().FindField(field);
        if (!f) continue;
        try {
            if (const engine::MethodInfo* setter = SetterOf(c->GetType(), field, value.kind())) {
                setter->call(c.get(), value);
                return true;
            }
            // Colours are no method argument; a graphic takes its tint here.
            auto* graphic = dynamic_cast<engine::ui::Graphic*>(c.get());
            if (graphic && field == "color" && value.kind() == engine::ValueKind::Color) {
                graphic->SetColor(value.AsColor());
                return true;
            }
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

engine::GameObject* ChildAt(const engine::GameObject* go, int index) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->GetChild(index);
    return t ? t->gameObject() : nullptr;
}

}  // namespace ProjectHalcyra
