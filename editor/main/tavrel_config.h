#pragma once
// The editor's version and update settings. The update-signing public key is
// compiled in and never read from the scene or a file, so no data the user
// or a download can change decides which archives are trusted.

#include <string>

#include "engine/core/registry.h"

namespace Tavrel {

struct TavrelConfig {
    YUVO_RECORD(TavrelConfig)
    // The Ed25519 public key (hex) of the installation's update signer.
    static constexpr const char* kUpdatePublicKey = "1d84a7de5e931777773573599bf10f11119fb8103579027a1012046451061f0f";

    std::string currTavrelVersion = "1.0.0";
    std::string versionInfoUrl;
    std::string updatePublicKey = kUpdatePublicKey;  // not a scene field
};

}  // namespace Tavrel
