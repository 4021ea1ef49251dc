/*
 * Checks how the game's addresses and store settings are taken from a JSON configuration, which
 * values are refused, and what stays in force when the configuration cannot be read. The component
 * reads its configuration as it wakes, so it is built on an inactive object, given its path and
 * then switched on. The static getters answer from the live component, or with defaults once it is
 * destroyed. Some tests call ApplyConfig directly and compare the problems it returns with the
 * errors in the log.
 */
#include "foundation/appconfig/application_common_data.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using VRAX::ApplicationCommonData;
using VRAX::StoreConfig;
using Method = StoreConfig::CheckVersionMethod;

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size check comes first because the subtraction is unsigned and would wrap for a tail
    // longer than the text.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Host(const std::string& url) {
    auto start = url.find("://");
    if (start == std::string::npos) return {};
    start += 3;
    return url.substr(start, url.find('/', start) - start);
}

class AppConfigTest : public testsupport::EngineTest {
protected:
    ApplicationCommonData* Make(const std::string& configPath) {
        auto* go = engine::GameObject::Create("Common");
        go->SetActive(false);  // set the path before it wakes
        auto* c = go->AddComponent<ApplicationCommonData>();
        c->configPath = configPath;
        // The component wakes within this call, so the configuration has been handled by the time
        // Make returns.
        go->SetActive(true);
        return c;
    }
};

TEST_F(AppConfigTest, TheShippedConfigurationPointsNowhereAndLetsTheGameStartOffline) {
    Make("config/app");
    StoreConfig store = ApplicationCommonData::CurrentStoreConfig();
    EXPECT_EQ(store.storeName, "Google Play");
    EXPECT_EQ(store.checkVersionMethod, Method::CheckIfPossible);
    // Reserved names (RFC 2606) never resolve: nothing is reached by default.
    for (const std::string& url : {ApplicationCommonData::GetGameDataURL(), ApplicationCommonData::GetPrivacyPolicyURL(),
                                   ApplicationCommonData::GetCurrentStoreURL(), store.storeAllGameCatalogueUrl}) {
        // With position 0, rfind can match at the start alone, which makes this a starts-with
        // test.
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        EXPECT_TRUE(EndsWith(Host(url), ".invalid")) << url;
    }
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

TEST_F(AppConfigTest, OnlyTheGooglePlaySlotAnswersAndItsDefaultChecksWhenPossible) {
    auto* c = Make("");
    EXPECT_EQ(ApplicationCommonData::CurrentStoreConfig().checkVersionMethod, Method::CheckIfPossible);
    EXPECT_EQ(ApplicationCommonData::GetCurrentStoreURL(), "");
    // These ten slots get an address and the strictest method, and neither may show through the
    // getters. StoreSlot finds a slot by its field name and returns a pointer into the component,
    // so the writes change the live settings.
    for (const char* slot : {"storeSteam", "storeVkPlay", "storeEpicGames", "storeGog", "storeAppleAppStore",
                             "storeRuStore", "storeHuaweiAppGallery", "storeXiaomiGetApps", "storeSamsungGalaxyStore",
                             "storeAmazonAppStore"}) {
        StoreConfig* s = c->StoreSlot(slot);
        ASSERT_NE(s, nullptr) << slot;
        s->storeUrl = std::string("https://") + slot;
        s->checkVersionMethod = Method::MustCheck;
    }
    EXPECT_EQ(ApplicationCommonData::GetCurrentStoreURL(), "");
    EXPECT_EQ(ApplicationCommonData::CurrentStoreConfig().checkVersionMethod, Method::CheckIfPossible);
    c->storeGooglePlay.storeUrl = "https://play.example/yuvo";
    EXPECT_EQ(ApplicationCommonData::GetCurrentStoreURL(), "https://play.example/yuvo");

    // With the component gone, the getters must fall back to defaults and not fail.
    engine::DestroyImmediate(c->gameObject());
    EXPECT_EQ(ApplicationCommonData::Instance(), nullptr);
    EXPECT_EQ(ApplicationCommonData::GetGameDataURL(), "");
    EXPECT_EQ(ApplicationCommonData::CurrentStoreConfig().checkVersionMethod, Method::CheckIfPossible);
}

TEST_F(AppConfigTest, BadSettingsAreReportedAndTheRestApplies) {
    auto* c = Make("");
    // Planted for the case that pairs a new address with a bad method: the old address must
    // survive, which shows that a slot is taken as a whole or not at all.
    c->storeGooglePlay.storeUrl = "https://old";
    // Setting names are case-sensitive, so gameDataURL is unknown while gameDataUrl is accepted.
    // The method may be given by name or by number.
    struct Case {
        const char* json;
        std::vector<std::string> problems;
    } cases[] = {
        {R"({"gameDataUrl": "http://127.0.0.1:9/data.txt", "stores": {"storeGooglePlay": {"checkVersionMethod": 2}}})", {}},
        {R"({"gameDataUrl": 5})", {"gameDataUrl must be a string"}},
        {R"({"gameDataURL": "x"})", {"unknown setting gameDataURL"}},
        {R"({"stores": {"storeGooglePlay": {"storeUrl": "https://new", "checkVersionMethod": "Always"}}})",
         {"stores.storeGooglePlay.checkVersionMethod must be NoCheck, CheckIfPossible or MustCheck (or 0, 1, 2)"}},
        {R"({"stores": {"storeNowhere": {}}})", {"unknown store slot stores.storeNowhere"}},
        {R"({"stores": []})", {"stores must be an object of store slots"}},
        {R"([1, 2])", {"the configuration must be a JSON object"}},
        {R"({"privacyPolicyUrl": "https://p.example", "stores": {"storeGooglePlay": {"checkVersionMethod": "NoCheck"}}})", {}},
    };
    // One component runs through the whole table, so accepted settings add up. The checks after
    // the loop see the last accepted value of each: the method goes from 2 in the first row to
    // NoCheck in the last.
    for (const auto& c2 : cases) {
        log.Clear();
        EXPECT_EQ(c->ApplyConfig(engine::Json::parse(c2.json)), c2.problems) << c2.json;
        EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), c2.problems.size()) << c2.json;
    }
    EXPECT_EQ(c->gameDataUrl, "http://127.0.0.1:9/data.txt");
    EXPECT_EQ(c->privacyPolicyUrl, "https://p.example");
    EXPECT_EQ(c->storeGooglePlay.storeUrl, "https://old");  // the slot with a bad value kept its settings
    EXPECT_EQ(c->storeGooglePlay.checkVersionMethod, Method::NoCheck);
}

TEST_F(AppConfigTest, TheGameDataAddressIsRefusedUnlessItIsHttps) {
    auto* c = Make("");
    const std::string refusal = "[ApplicationCommonData] gameDataUrl must be an https address; the address is refused";
    struct Case {
        std::string url;
        bool accepted;
    } cases[] = {
        {"https://game-data.example/data.txt", true},
        {"http://127.0.0.1:8080/data.txt", true},  // this machine only
        {"http://game-data.example/data.txt", false},
        {"ftp://game-data.example/data.txt", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.url);
        // A known https address is put back each round, so that a refusal shows as this value
        // staying.
        c->gameDataUrl = "https://before.example/";
        log.Clear();
        c->ApplyConfig(engine::Json{{"gameDataUrl", k.url}});
        EXPECT_EQ(c->gameDataUrl, k.accepted ? k.url : "https://before.example/");
        // A scene value is held to the same rule where the version check reads it.
        c->gameDataUrl = k.url;
        EXPECT_EQ(ApplicationCommonData::GetGameDataURL(), k.accepted ? k.url : "");
        // A refused address is logged twice, once by ApplyConfig and once by the getter, which
        // answers with an empty text.
        EXPECT_EQ(log.Count(refusal), k.accepted ? 0 : 2);
    }
}

TEST_F(AppConfigTest, AMissingOrDamagedFileLeavesTheSceneValues) {
    testing_support::ScratchDir dir;
    std::filesystem::create_directories(dir / "config");
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read. The JSON breaks off after the colon.
    std::ofstream(dir / "config" / "broken.json") << "{\"gameDataUrl\": ";
    // The assets folder is shared by the whole process, so it is remembered here and restored at
    // the end. The checks in between use EXPECT, which carries on after a failure and so still
    // reaches the restore.
    const std::string before = engine::Resources::AssetsFolder();
    engine::Resources::SetAssetsFolder(dir.str());
    // Drops what was loaded from the former folder, so that the paths are looked up in the scratch
    // one. The same is done after the restore.
    engine::Resources::ClearCache();

    for (const char* path : {"config/broken", "config/absent"}) {
        auto* go = engine::GameObject::Create("Common");
        go->SetActive(false);
        auto* c = go->AddComponent<ApplicationCommonData>();
        c->configPath = path;
        // Set while the object is inactive, as a value saved in the scene would be, so waking up
        // has something to keep.
        c->gameDataUrl = "https://scene.value";
        log.Clear();
        go->SetActive(true);
        EXPECT_EQ(c->gameDataUrl, "https://scene.value") << path;
        EXPECT_TRUE(log.Contains(std::string("[ApplicationCommonData] cannot read the configuration '") + path +
                                 "'; the scene values stay"))
            << path;
        engine::DestroyImmediate(go);
    }
    engine::Resources::SetAssetsFolder(before);
    engine::Resources::ClearCache();
}

}  // namespace
