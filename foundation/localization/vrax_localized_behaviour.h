#pragma once
// Base of the components that show localized content (labels, textures).
// Every one is known to the localizer from creation to destruction, so a
// language change refreshes those on active objects at once: labels first,
// then textures. Those on inactive objects catch up when next enabled.

#include <vector>

#include "engine/core/behaviour.h"

namespace VRAX {

enum class LocalizedContentKind { Label, Texture };

class VRAXLocalizedBehaviour : public engine::Behaviour {
    YUVO_COMPONENT(VRAXLocalizedBehaviour, engine::Behaviour)
public:
    VRAXLocalizedBehaviour();
    ~VRAXLocalizedBehaviour() override;

    virtual LocalizedContentKind LocalizedKind() const { return LocalizedContentKind::Label; }
    // Re-reads the text or texture for the current language.
    virtual void RefreshLocalization() {}

    // Every such component, in creation order.
    static const std::vector<VRAXLocalizedBehaviour*>& All();
    // Refreshes those on active objects: labels, then textures. A failing one
    // is logged with its object's path; the others still refresh.
    static void RefreshActive();
};

}  // namespace VRAX
