/*
 * The fixture runs the start-up scene against a real HTTP server on the loopback. SetUp redirects
 * paths and preferences to a scratch directory, registers three routes and starts the server. A
 * test then calls BuildApp with one of those routes, which becomes the game-data URL, and
 * BuildStartup for the controller and its panels. BuildApp has to come first, because BuildStartup
 * hands on the ads and analytics pointers it saved. StepUntil then alternates network polling with
 * frames until the reply has had its effect.
 */
#pragma once
// The start-up scene built in code over a loopback game-data server: the
// provider, the save modules, the ads front over a scripted ads service, the
// analytics collector over a memory sink, and the start-up controller with
// its panels. Frames are stepped with a fixed delta.

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/io/paths.h"
#include "engine/io/prefs.h"
#include "engine/net/web_request.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "foundation/ads/ads_manager.h"
#include "foundation/ads/morvex_ads.h"
#include "foundation/analytics/collect_analytics.h"
#include "foundation/appconfig/application_common_data.h"
#include "game/core/provider.h"
#include "game/save/load_game_module.h"
#include "game/save/save_game_module.h"
#include "game/startup/initialize_scene.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

namespace startuptest {

// Stand-ins for the widgets: a label and a slider, reached by field name.
class TestLabel : public engine::Behaviour {
    YUVO_COMPONENT(TestLabel, engine::Behaviour)
public:
    std::string text;
};
class TestSlider : public engine::Behaviour {
    YUVO_COMPONENT(TestSlider, engine::Behaviour)
public:
    // Starts at -1, so a slider that was never written differs from one set to 0.
    float value = -1;
};

using Mode = VRAX::StoreConfig::CheckVersionMethod;

class StartupTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Paths::SetDataDirOverride(dir.path());
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        engine::Net::SetReachabilityOverride(engine::NetworkReachability::Some);
        // The handler captures this, so body is read when a request arrives, not when the route is
        // added. A test can therefore set body after SetUp, as long as it does so before the
        // frames that send the request.
        srv.server.Get("/data", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(body, "text/plain");
        });
        // A request here gets no answer until srv.teardown lets the handler go, which keeps a
        // download pending for as long as a test needs it.
        srv.server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            srv.teardown.Wait();
            res.set_content("late", "text/plain");
        });
        srv.server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("down", "text/plain");
        });
        srv.Start();
    }
    void TearDown() override {
        // The server stops before anything else, because its handlers use members of this fixture;
        // body and hits are declared after srv and would be destroyed before it.
        srv.Stop();
        EngineTest::TearDown();
        // The overrides are lifted only after the base tear-down, so whatever still runs there
        // sees the scratch files and the forced reachability.
        engine::Net::ClearReachabilityOverride();
        engine::PlayerPrefs::UseFile({});
        engine::Paths::ClearDataDirOverride();
    }

    // The app objects that outlive the start-up scene.
    void BuildApp(Mode mode, const std::string& path) {
        auto* cfgObj = engine::GameObject::Create("AppConfig");
        config = cfgObj->AddComponent<VRAX::ApplicationCommonData>();
        config->configPath = "";
        config->storeGooglePlay.storeName = "Google Play";
        config->storeGooglePlay.checkVersionMethod = mode;
        // The path picks the outcome: "/data" serves body, "/error" answers with status 500 and
        // "/hold" stalls.
        config->gameDataUrl = srv.Url(path);

        provider = engine::GameObject::Create("[PROVIDER]")->AddComponent<ProjectHalcyra::Provider>();
        auto* modules = engine::GameObject::Create("Modules");
        modules->AddComponent<ProjectHalcyra::SaveGameModule>();
        modules->AddComponent<ProjectHalcyra::LoadGameModule>();

        auto* adsObj = engine::GameObject::Create("[ADS]");
        ads = adsObj->AddComponent<VRAX::AdsManager>();
        auto* morvexObj = engine::GameObject::Create("Morvex", adsObj->transform());
        morvex = morvexObj->AddComponent<VRAX::MorvexAds>();
        auto service = std::make_unique<engine::ScriptedAdsProvider>();
        // The raw pointer must be taken before the move, since service is null afterwards. From
        // then on morvex has the ownership, and adsService is valid only while that object lives.
        adsService = service.get();
        morvex->SetService(std::move(service));
        ads->adsProvider = morvex;
        // The object is left inactive with its service already in place, so whatever activates it
        // later finds the service there. The analytics object below is prepared in the same way,
        // sink first.
        morvexObj->SetActive(false);

        analyticsObj = engine::GameObject::Create("Analytics");
        auto* collector = analyticsObj->AddComponent<VRAX::CollectAnalytics>();
        auto sink = std::make_unique<engine::MemoryAnalyticsSink>();
        analytics = sink.get();
        collector->SetSink(std::move(sink));
        analyticsObj->SetActive(false);
    }

    // One start-up scene: the controller and its panels.
    ProjectHalcyra::InitializeScene* BuildStartup() {
        auto* root = engine::GameObject::Create("[INITIALIZE]");
        // A null parent means the scene root. Each panel starts inactive, so one found active
        // later was shown by the code under test.
        auto panel = [&](const char* name, engine::Transform* parent) {
            auto* g = engine::GameObject::Create(name, parent ? parent : root->transform());
            g->SetActive(false);
            return g;
        };
        auto* headphones = panel(ProjectHalcyra::InitializeScene::kHeadphonesName, nullptr);
        auto* gdpr = panel("GDPR", nullptr);
        auto* newVersion = panel("NewVersionPanel", nullptr);
        // Only the panel above is switched off, not these children, so activating NewVersionPanel
        // is enough to show both labels.
        auto* window = engine::GameObject::Create("Window", newVersion->transform());
        auto* store = engine::GameObject::Create("Store", window->transform());
        storeLabel = engine::GameObject::Create("_name", store->transform())->AddComponent<TestLabel>();
        versionLabel = engine::GameObject::Create("_version", window->transform())->AddComponent<TestLabel>();
        auto* noInternet = panel("NoInternetPanel", nullptr);
        auto* container = panel("LoaderContainer", nullptr);
        auto* sliderObj = engine::GameObject::Create("Slider", container->transform());
        slider = sliderObj->AddComponent<TestSlider>();
        engine::GameObject::Create("Background", sliderObj->transform());
        (void)headphones;

        // Added last: Start runs on the first frame, with the fields set.
        auto* s = root->AddComponent<ProjectHalcyra::InitializeScene>();
        s->adsManager = ads;
        s->analyticObj = analyticsObj;
        s->loaderSlider = sliderObj;
        s->gdprPanel = gdpr;
        s->newVersionPanel = newVersion;
        s->noInternetPanel = noInternet;
        s->black = root;  // no fade clip: the next scene is asked at once
        return s;
    }

    // The path is relative to the controller's root. A missing child gives null, which a test can
    // tell apart from a child that exists but is hidden.
    engine::GameObject* Child(ProjectHalcyra::InitializeScene* s, const char* path) {
        engine::Transform* t = s->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }

    // Steps frames until `done`, letting the loopback reply arrive between
    // frames (at most 10 s of real time).
    bool StepUntil(const std::function<bool()>& done) {
        // The limit is real time because the reply arrives in real time, however many fixed-delta
        // frames pass meanwhile. The condition is tested before the first frame, so one that
        // already holds steps nothing; false means the time ran out.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            engine::Net::Poll(5);
            Step();
        }
        return true;
    }
    // Adding 0.5 before the cast rounds to the nearest count of 0.02 s frames: 1 s gives 50, and
    // 0.035 s gives 1.75 + 0.5 = 2.25, so 2. A plain cast could lose a frame when the quotient
    // falls just under a whole number.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

    testing_support::ScratchDir dir;
    testsupport::LoopbackServer srv;
    std::string body;
    // Atomic because the server's thread raises it while the test's thread reads it.
    std::atomic<int> hits{0};
    // Null until BuildApp runs; the label and slider pointers further down stay null until
    // BuildStartup, and a second BuildStartup points them at the newer scene.
    VRAX::ApplicationCommonData* config = nullptr;
    ProjectHalcyra::Provider* provider = nullptr;
    VRAX::AdsManager* ads = nullptr;
    VRAX::MorvexAds* morvex = nullptr;
    engine::ScriptedAdsProvider* adsService = nullptr;
    engine::GameObject* analyticsObj = nullptr;
    engine::MemoryAnalyticsSink* analytics = nullptr;
    TestLabel* storeLabel = nullptr;
    TestLabel* versionLabel = nullptr;
    TestSlider* slider = nullptr;
};

}  // namespace startuptest
