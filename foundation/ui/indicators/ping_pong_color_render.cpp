// The renderer's targets of the colour ping-pong, apart from the UI ones: the
// renderer's components and the UI toolkit's headers cannot share a
// translation unit (both describe Rect fields).
#include "engine/core/game_object.h"
#include "engine/render/components.h"
#include "foundation/ui/indicators/ping_pong_color.h"

namespace ProjectHalcyra {

void PingPongColor::FindRenderTarget() {
    switch (objectType) {
        case ObjectType::Projector: projector = GetComponent<engine::Projector>(); break;
        case ObjectType::Shader: material = GetComponent<engine::Renderer>(); break;
        case ObjectType::SpriteRenderer: spriteRenderer = GetComponent<engine::SpriteRenderer>(); break;
        default: break;
    }
}

void PingPongColor::ApplyRenderColor(engine::Color c) {
    switch (objectType) {
        case ObjectType::Projector:
            if (auto* p = projector.get(); p && p->material) p->material->SetColor(c);
            break;
        case ObjectType::Shader:
            if (auto* r = material.get())
                if (engine::Material* m = r->material()) m->SetColor(c);
            break;
        case ObjectType::SpriteRenderer:
            if (auto* s = spriteRenderer.get()) s->color = c;
            break;
        default: break;
    }
}

}  // namespace ProjectHalcyra
