// The Engine's work that touches the renderer, audio and physics: kept apart
// from the interface headers.

#include <filesystem>

#include "editor/main/engine_services.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen_capture.h"

namespace Tavrel::detail {

void SilenceAndSetLights() {
    engine::AudioListener::SetVolume(0);
    engine::QualitySettings::pixelLightCount = 8;
}

engine::Vector2 ScreenSize() {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

void RequestScreenshot(const std::string& path, std::function<void(bool, const std::string&)> done) {
    engine::ScreenCapture::RequestScreenshot(path, std::move(done));
}

namespace {
// Collects the bounds of T components from an object and its descendants. An inactive object ends
// the descent, so its whole subtree adds nothing.
template <class T>
void CollectBounds(engine::GameObject* go, std::vector<engine::Bounds>& out) {
    if (!go->activeInHierarchy()) return;
    for (T* c : go->GetComponents<T>()) out.push_back(c->bounds());
    for (int i = 0; i < go->transform()->childCount(); ++i)
        CollectBounds<T>(go->transform()->GetChild(i)->gameObject(), out);
}
}  // namespace

// Merges the boxes of renderers and colliders and returns the middle of the result, not the
// average of the positions. Null entries are skipped, and with no boxes at all the result is the
// origin.
engine::Vector3 CenterOf(const std::vector<engine::Transform*>& objects) {
    engine::Bounds box(engine::Vector3(0, 0, 0), engine::Vector3(0, 0, 0));
    for (engine::Transform* t : objects) {
        if (!t) continue;
        std::vector<engine::Bounds> boxes;
        CollectBounds<engine::Renderer>(t->gameObject(), boxes);
        CollectBounds<engine::Collider>(t->gameObject(), boxes);
        for (const engine::Bounds& b : boxes) {
            // A zero size marks the box as still unset, so the first one found replaces it.
            // Encapsulating from the start would pull in the origin: boxes spanning 4 to 6 and 8
            // to 10 on x give centre 7, but with 0 included it would be 5.
            if (box.size() == engine::Vector3(0, 0, 0))
                box = b;
            else
                box.Encapsulate(b);
        }
    }
    return box.center;
}

}  // namespace Tavrel::detail
