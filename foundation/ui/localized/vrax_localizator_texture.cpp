/*
 * Gives a material one of two textures by the localizator's current language, once at start if
 * autoUpdateTexture is set and again on each refresh or bound SetActualTexture call.
 */
#include "foundation/ui/localized/vrax_localizator_texture.h"

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "foundation/ui/localized/vrax_localizator_text.h"

YUVO_REGISTER(VRAX::VRAXLocalizatorTexture) {
    type.Field("rusTexture", &VRAXLocalizatorTexture::rusTexture)
        .Field("engTexture", &VRAXLocalizatorTexture::engTexture)
        .Field("targetMaterial", &VRAXLocalizatorTexture::targetMaterial)
        .Field("autoUpdateTexture", &VRAXLocalizatorTexture::autoUpdateTexture)
        .Method("SetActualTexture", &VRAXLocalizatorTexture::SetActualTexture);
}

namespace VRAX {

void VRAXLocalizatorTexture::Start() {
    if (autoUpdateTexture) SetActualTexture();
}

void VRAXLocalizatorTexture::SetActualTexture() {
    VRAXLocalizator* loc = FindLocalizator();
    // Without a localizator or a material the call does nothing, and the material keeps the
    // texture it has.
    if (!loc || !targetMaterial) return;
    targetMaterial->SetMainTexture(loc->currLanguage == VRAXLanguage::Russian ? rusTexture : engTexture);
}

}  // namespace VRAX
