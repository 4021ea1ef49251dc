/*
 * Lays a JSON configuration over the store and address settings already held by the object and
 * serves them through getters that go by Instance(). Awake loads the file named in configPath, and
 * LoadConfig passes the parsed JSON to ApplyConfig, which keeps the old value wherever an entry is
 * bad and carries on with the rest. Problems are logged as they are found and also returned as a
 * list. The getters give empty results when there is no instance, and the store getters read the
 * Google Play slot whatever the platform.
 */
#include "foundation/appconfig/application_common_data.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/net/web_request.h"

namespace VRAX {

namespace {
constexpr const char* kTag = "[ApplicationCommonData] ";
// The version check trusts what this address serves, so it is https only.
constexpr const char* kGameDataUrlNotHttps = "gameDataUrl must be an https address; the address is refused";

struct Problems {
    std::vector<std::string> list;
    void Add(std::string what) {
        // Logged before the move, because the text is no longer usable afterwards.
        engine::Log::Error(kTag + what);
        list.push_back(std::move(what));
    }
};

void ReadString(const engine::Json& obj, const char* key, const std::string& where, std::string& out, Problems& p) {
    auto it = obj.find(key);
    // A missing key leaves the target untouched, which is how values set earlier survive a partial
    // configuration. A null is present but not a string, so it is reported; an empty string is
    // accepted and overwrites.
    if (it == obj.end()) return;
    if (!it->is_string()) {
        p.Add(where + key + " must be a string");
        return;
    }
    out = it->get<std::string>();
}

void ReadStore(const engine::Json& j, const std::string& where, StoreConfig& s, Problems& p) {
    if (!j.is_object()) {
        p.Add(where + " must be an object");
        return;
    }
    const std::string prefix = where + ".";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "storeName" || k == "storeUrl" || k == "storeAllGameCatalogueUrl" || k == "checkVersionMethod")
            continue;
        // An unknown key counts as a problem, so a single misspelling makes ApplyConfig reject the
        // whole slot. For example, storeURL in storeGog is reported as "unknown setting
        // stores.storeGog.storeURL".
        p.Add("unknown setting " + prefix + k);
    }
    ReadString(j, "storeName", prefix, s.storeName, p);
    ReadString(j, "storeUrl", prefix, s.storeUrl, p);
    ReadString(j, "storeAllGameCatalogueUrl", prefix, s.storeAllGameCatalogueUrl, p);
    auto m = j.find("checkVersionMethod");
    if (m == j.end()) return;
    using M = StoreConfig::CheckVersionMethod;
    for (M v : {M::NoCheck, M::CheckIfPossible, M::MustCheck}) {
        // The type is tested before get, which throws on a mismatch. Names must match exactly, and
        // a number must be stored as an integer: 1.0 is refused.
        if ((m->is_string() && m->get<std::string>() == CheckVersionMethodName(v)) ||
            (m->is_number_integer() && m->get<long long>() == static_cast<int>(v))) {
            s.checkVersionMethod = v;
            return;
        }
    }
    p.Add(prefix + "checkVersionMethod must be NoCheck, CheckIfPossible or MustCheck (or 0, 1, 2)");
}

}  // namespace

// ReadStore compares configuration text with these names, so changing one changes which files are
// accepted.
const char* CheckVersionMethodName(StoreConfig::CheckVersionMethod m) {
    switch (m) {
        case StoreConfig::CheckVersionMethod::NoCheck: return "NoCheck";
        case StoreConfig::CheckVersionMethod::CheckIfPossible: return "CheckIfPossible";
        case StoreConfig::CheckVersionMethod::MustCheck: return "MustCheck";
    }
    // Reached only by a value outside the enumerators, for instance one cast from a number.
    return "CheckIfPossible";
}

void ApplicationCommonData::Awake() {
    // With no path the scene values stay. The result can be ignored because LoadConfig logs its
    // own failure.
    if (!configPath.empty()) LoadConfig(configPath);
}

StoreConfig* ApplicationCommonData::StoreSlot(const std::string& fieldName) {
    // Built on each call because it holds addresses of this object's members; the returned pointer
    // is valid only as long as the object. Names are compared case-sensitively.
    std::pair<const char*, StoreConfig*> slots[] = {
        {"storeSteam", &storeSteam},
        {"storeVkPlay", &storeVkPlay},
        {"storeEpicGames", &storeEpicGames},
        {"storeGog", &storeGog},
        {"storeGooglePlay", &storeGooglePlay},
        {"storeAppleAppStore", &storeAppleAppStore},
        {"storeRuStore", &storeRuStore},
        {"storeHuaweiAppGallery", &storeHuaweiAppGallery},
        {"storeXiaomiGetApps", &storeXiaomiGetApps},
        {"storeSamsungGalaxyStore", &storeSamsungGalaxyStore},
        {"storeAmazonAppStore", &storeAmazonAppStore},
    };
    for (auto& [name, slot] : slots)
        if (fieldName == name) return slot;
    return nullptr;
}

std::vector<std::string> ApplicationCommonData::ApplyConfig(const engine::Json& config) {
    Problems p;
    if (!config.is_object()) {
        p.Add("the configuration must be a JSON object");
        return p.list;
    }
    for (auto it = config.begin(); it != config.end(); ++it) {
        const std::string& k = it.key();
        if (k == "appIcon" || k == "privacyPolicyUrl" || k == "gameDataUrl" || k == "stores") continue;
        // Unlike in a store slot, an unknown key here is only reported and the other settings are
        // still applied.
        p.Add("unknown setting " + k);
    }
    ReadString(config, "appIcon", "", appIcon, p);
    ReadString(config, "privacyPolicyUrl", "", privacyPolicyUrl, p);
    // Starts from the current value, so the check below also covers an address set in the scene
    // when the configuration names none.
    std::string dataUrl = gameDataUrl;
    ReadString(config, "gameDataUrl", "", dataUrl, p);
    // An empty address is allowed and clears the setting. A refused one leaves gameDataUrl as it
    // was.
    if (dataUrl.empty() || engine::IsSecureUrl(dataUrl))
        gameDataUrl = std::move(dataUrl);
    else
        p.Add(kGameDataUrlNotHttps);
    auto stores = config.find("stores");
    if (stores != config.end()) {
        if (!stores->is_object()) {
            p.Add("stores must be an object of store slots");
        } else {
            for (auto it = stores->begin(); it != stores->end(); ++it) {
                StoreConfig* slot = StoreSlot(it.key());
                if (!slot) {
                    p.Add("unknown store slot stores." + it.key());
                    continue;
                }
                // Whole or not at all: a slot with a bad value keeps its old settings.
                StoreConfig s = *slot;
                // A separate list shows whether this slot alone had problems. With a good storeUrl
                // and a checkVersionMethod of 5, the new address is read into the copy, the method
                // is reported, and the copy is dropped with both.
                Problems local;
                ReadStore(it.value(), "stores." + it.key(), s, local);
                // The entries are inserted directly into the list, not through Add, which has
                // already logged them and would do so again.
                if (local.list.empty())
                    *slot = std::move(s);
                else
                    p.list.insert(p.list.end(), local.list.begin(), local.list.end());
            }
        }
    }
    return p.list;
}

bool ApplicationCommonData::LoadConfig(const std::string& path) {
    auto json = engine::Resources::LoadJson(path);
    if (!json) {
        // The tag is wrapped in a string because two character pointers cannot be joined with +.
        engine::Log::Error(std::string(kTag) + "cannot read the configuration '" + path + "'; the scene values stay");
        return false;
    }
    // The problem list is dropped here, so true means the file was read, not that every setting in
    // it was accepted.
    ApplyConfig(*json);
    return true;
}

// Returns a copy, so changing the result does not alter the stored slot.
StoreConfig ApplicationCommonData::CurrentStoreConfig() { return Instance() ? Instance()->storeGooglePlay : StoreConfig{}; }

std::string ApplicationCommonData::GetCurrentStoreURL() { return CurrentStoreConfig().storeUrl; }

std::string ApplicationCommonData::GetPrivacyPolicyURL() { return Instance() ? Instance()->privacyPolicyUrl : std::string(); }

std::string ApplicationCommonData::GetGameDataURL() {
    if (!Instance()) return {};
    const std::string& url = Instance()->gameDataUrl;
    // Checked again on reading because gameDataUrl is a registered field and can get its value
    // without passing through ApplyConfig. Callers get an empty string for a refused address, just
    // as for an unset one, and each such call logs the error.
    if (!url.empty() && !engine::IsSecureUrl(url)) {
        engine::Log::Error(std::string(kTag) + kGameDataUrlNotHttps);
        return {};
    }
    return url;
}

}  // namespace VRAX

YUVO_REGISTER_RECORD(VRAX::StoreConfig) {
    using VRAX::StoreConfig;
    type.Field("storeName", &StoreConfig::storeName)
        .Field("storeUrl", &StoreConfig::storeUrl)
        .Field("checkVersionMethod", &StoreConfig::checkVersionMethod)
        .Field("storeAllGameCatalogueUrl", &StoreConfig::storeAllGameCatalogueUrl);
}

// The store slots are listed here and in StoreSlot under the same names; a new slot has to be
// added to both to be reachable as a field and from the configuration.
YUVO_REGISTER(VRAX::ApplicationCommonData) {
    using VRAX::ApplicationCommonData;
    type.Field("appIcon", &ApplicationCommonData::appIcon)
        .Field("storeSteam", &ApplicationCommonData::storeSteam)
        .Field("storeVkPlay", &ApplicationCommonData::storeVkPlay)
        .Field("storeEpicGames", &ApplicationCommonData::storeEpicGames)
        .Field("storeGog", &ApplicationCommonData::storeGog)
        .Field("storeGooglePlay", &ApplicationCommonData::storeGooglePlay)
        .Field("storeAppleAppStore", &ApplicationCommonData::storeAppleAppStore)
        .Field("storeRuStore", &ApplicationCommonData::storeRuStore)
        .Field("storeHuaweiAppGallery", &ApplicationCommonData::storeHuaweiAppGallery)
        .Field("storeXiaomiGetApps", &ApplicationCommonData::storeXiaomiGetApps)
        .Field("storeSamsungGalaxyStore", &ApplicationCommonData::storeSamsungGalaxyStore)
        .Field("storeAmazonAppStore", &ApplicationCommonData::storeAmazonAppStore)
        .Field("privacyPolicyUrl", &ApplicationCommonData::privacyPolicyUrl)
        .Field("gameDataUrl", &ApplicationCommonData::gameDataUrl)
        .Field("configPath", &ApplicationCommonData::configPath);
}
