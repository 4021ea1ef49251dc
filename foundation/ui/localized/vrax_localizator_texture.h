#pragma once
// A material's main texture by language: rusTexture in Russian, engTexture
// in every other language. Refreshed after the labels when the language changes.

#include <memory>

#include "foundation/localization/vrax_localized_behaviour.h"

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

namespace VRAX {

class VRAXLocalizatorTexture : public VRAXLocalizedBehaviour {
    YUVO_COMPONENT(VRAXLocalizatorTexture, VRAXLocalizedBehaviour)
public:
    std::shared_ptr<engine::Texture2D> rusTexture;
    std::shared_ptr<engine::Texture2D> engTexture;
    std::shared_ptr<engine::Material> targetMaterial;
    bool autoUpdateTexture = true;

    void SetActualTexture();

    LocalizedContentKind LocalizedKind() const override { return LocalizedContentKind::Texture; }
    void RefreshLocalization() override { SetActualTexture(); }
    void Start() override;
};

}  // namespace VRAX
