/*
 * Registers the version and its info address as fields, leaving updatePublicKey out.
 */
#include "editor/main/tavrel_config.h"

namespace Tavrel {

YUVO_REGISTER_RECORD(Tavrel::TavrelConfig) {
    type.Field("currTavrelVersion", &TavrelConfig::currTavrelVersion)
        .Field("versionInfoUrl", &TavrelConfig::versionInfoUrl);
}

}  // namespace Tavrel
