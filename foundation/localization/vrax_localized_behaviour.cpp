/*
 * Keeps a static list of live localized components, maintained by the constructor and destructor,
 * and refreshes the active ones in two passes over a snapshot of handles.
 */
#include "foundation/localization/vrax_localized_behaviour.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace VRAX {

YUVO_REGISTER(VRAXLocalizedBehaviour) {}

namespace {
std::vector<VRAXLocalizedBehaviour*>& Registered() {
    // Built on first use, so it exists before the first component adds itself, whatever the order
    // of static initialization.
    static std::vector<VRAXLocalizedBehaviour*> all;
    return all;
}
}  // namespace

VRAXLocalizedBehaviour::VRAXLocalizedBehaviour() { Registered().push_back(this); }

VRAXLocalizedBehaviour::~VRAXLocalizedBehaviour() {
    auto& all = Registered();
    // std::remove keeps the order of the remaining entries, which All() promises as creation
    // order.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<VRAXLocalizedBehaviour*>& VRAXLocalizedBehaviour::All() { return Registered(); }

void VRAXLocalizedBehaviour::RefreshActive() {
    // Handles, so that a refresh that destroys or creates components is safe.
    std::vector<engine::Ref<VRAXLocalizedBehaviour>> snapshot(Registered().begin(), Registered().end());
    for (LocalizedContentKind kind : {LocalizedContentKind::Label, LocalizedContentKind::Texture}) {
        for (const auto& ref : snapshot) {
            VRAXLocalizedBehaviour* c = ref.get();
            // An earlier refresh may have destroyed this component, so the handle is checked again
            // in both passes. Components created meanwhile are not in the snapshot and are not
            // visited.
            if (!c || c->IsPendingDestroy() || c->LocalizedKind() != kind) continue;
            engine::GameObject* go = c->gameObject();
            if (!go || !go->activeInHierarchy()) continue;
            engine::World::Get().Guard(c, "RefreshLocalization", [c] { c->RefreshLocalization(); });
        }
    }
}

}  // namespace VRAX
