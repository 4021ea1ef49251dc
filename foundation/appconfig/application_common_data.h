#pragma once
// The app's distribution settings: the icon, one store configuration per
// store the game is published to, the privacy-policy address and the address
// of the online game-data text. They are scene values, overlaid by the JSON
// configuration asset named in `configPath` (assets/config/app.json by
// default) when the component wakes. This build targets the Google Play slot;
// the other slots never influence the game.
//
// Configuration asset:
//   {"appIcon": "...", "privacyPolicyUrl": "...", "gameDataUrl": "...",
//    "stores": {"storeGooglePlay": {"storeName": "Google Play", "storeUrl": "...",
//               "checkVersionMethod": "CheckIfPossible", "storeAllGameCatalogueUrl": "..."}}}
// Every key is optional; a key of the wrong kind or an unknown one is reported
// and the rest still applies.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/core/single_instance.h"

namespace VRAX {

struct StoreConfig {
    YUVO_RECORD(StoreConfig)
    enum class CheckVersionMethod { NoCheck = 0, CheckIfPossible = 1, MustCheck = 2 };

    std::string storeName;
    std::string storeUrl;
    CheckVersionMethod checkVersionMethod = CheckVersionMethod::CheckIfPossible;
    std::string storeAllGameCatalogueUrl;
};

const char* CheckVersionMethodName(StoreConfig::CheckVersionMethod m);

class ApplicationCommonData : public engine::Behaviour, public engine::SingleInstance<ApplicationCommonData> {
    YUVO_COMPONENT(ApplicationCommonData, engine::Behaviour)
public:
    std::string appIcon;  // resource path of the icon
    StoreConfig storeSteam;
    StoreConfig storeVkPlay;
    StoreConfig storeEpicGames;
    StoreConfig storeGog;
    StoreConfig storeGooglePlay;
    StoreConfig storeAppleAppStore;
    StoreConfig storeRuStore;
    StoreConfig storeHuaweiAppGallery;
    StoreConfig storeXiaomiGetApps;
    StoreConfig storeSamsungGalaxyStore;
    StoreConfig storeAmazonAppStore;
    std::string privacyPolicyUrl;
    std::string gameDataUrl;
    // The configuration asset read at Awake; empty: the scene values alone.
    std::string configPath = "config/app";

    // The store this build targets, and its addresses; defaults when no
    // component is registered.
    static StoreConfig CurrentStoreConfig();
    static std::string GetCurrentStoreURL();
    static std::string GetPrivacyPolicyURL();
    // The game-data address feeds the version check: one that is not https
    // (IsSecureUrl) is refused with an error line and none is returned.
    static std::string GetGameDataURL();

    // Overlays the settings of a configuration object; returns the problems
    // found (each is also logged), empty when all of it applied.
    std::vector<std::string> ApplyConfig(const engine::Json& config);
    // Reads the asset at `path` and applies it; false when it is missing or damaged.
    bool LoadConfig(const std::string& path);

    void Awake() override;

    // The slot of a store by its field name ("storeGooglePlay"), or none.
    StoreConfig* StoreSlot(const std::string& fieldName);
};

}  // namespace VRAX
