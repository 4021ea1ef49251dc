/*
 * Drives the start-up scene and checks which road it takes: loading, the consent panel, the
 * new-version panel or the no-internet panel. The first group builds a small scene from the
 * fixture's helpers and feeds it a canned reply through `body` or takes the network away. The
 * second loads the real "Initialize" scene offline. A test sets reply, reachability and saved
 * consent before the scene is built, then steps frames and reads panels, log, provider and ads
 * service. A second start within one test needs a scene reset first, unless the point is that the
 * provider survives.
 */
#include "game/startup/initialize_scene.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/io/files.h"
#include "engine/anim/animation.h"
#include "engine/ui/canvas.h"
#include "game/loader/yuvo_engine.h"
#include "game/core/widget_fields.h"
#include "engine/ui/text.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/ui/localized/vrax_localizator_text.h"
#include "foundation/savedata/save_data.h"
#include "foundation/savedata/save_data_engine.h"
#include "game/startup/game_data_text.h"
#include "tests/game/startup/startup_fixture.h"
#include "tests/support/first_start_fixture.h"

YUVO_REGISTER(startuptest::TestLabel) { type.Field("text", &startuptest::TestLabel::text); }
YUVO_REGISTER(startuptest::TestSlider) { type.Field("value", &startuptest::TestSlider::value); }

namespace {

using engine::PlayerPrefs;
using ProjectHalcyra::InitializeScene;
using ProjectHalcyra::Provider;
using startuptest::Mode;

// Splits a reply in two: store versions on the left, custom values on the right. Within each half
// "~" parts the entries and ":" parts name from value. It is a std::string so that `+` works with
// the literals around it.
const std::string kSep = "\xE2\x94\x90";
constexpr const char* kActual = "[Initialize Scene] Application have actual version";
// Several tests expect this line zero times, which would also hold if the wording drifted. The
// ten-second test expects it once and so pins the text.
constexpr const char* kTimedOut = "Get Online Data Timed Out";

class InitializeSceneTest : public startuptest::StartupTest {
protected:
    // Saves consent before anything is built, so the start-up finds it on its first frame. With
    // `consented` false the preference is left as it is, not cleared: a consent saved earlier in
    // the same test still counts.
    InitializeScene* Begin(Mode mode, const std::string& path, bool consented = true) {
        if (consented) PlayerPrefs::SetInt("GDPR", 1);
        BuildApp(mode, path);
        return BuildStartup();
    }
    // True means that the start-up has reached a decision, not that it is loading: any of the
    // three panels ends the wait too. Callers therefore check loadingStarted() or the panel they
    // expect afterwards.
    bool LoadingBegan(InitializeScene* s) {
        return StepUntil([&] { return s->loadingStarted() || Child(s, "NoInternetPanel")->activeSelf() ||
                                      Child(s, "NewVersionPanel")->activeSelf() || Child(s, "GDPR")->activeSelf(); });
    }
};

TEST_F(InitializeSceneTest, UpToDateVersionContinuesAndSetsTheInterstitialIntervalFromCustomValues) {
    // The store entry holds two versions parted by "|", and the running version stands second. The
    // outdated case below reports the second one as well, so the order inside the entry matters.
    body = "Google Play:1.2.0_50|" + engine::Application::version() + "~Steam:0.1" + kSep +
           "Time For Interstitial Ad:300~Rate Me Panel Style:1";
    auto* s = Begin(Mode::CheckIfPossible, "/data");
    ASSERT_TRUE(LoadingBegan(s));
    EXPECT_TRUE(s->loadingStarted());
    EXPECT_EQ(log.Count(kActual), 1);
    EXPECT_EQ(provider->GetCustomGameDataValue("Rate Me Panel Style", "0"), "1");
    // Zeroed first so that the 300 read after the call must have been set by ShowInterstitialAd
    // from the custom values, and cannot be left over from loading.
    provider->timeForInterstitialAd = 0;
    provider->ShowInterstitialAd();
    EXPECT_FLOAT_EQ(provider->timeForInterstitialAd, 300);
    EXPECT_FALSE(Child(s, "NewVersionPanel")->activeSelf());
}

TEST_F(InitializeSceneTest, OutdatedVersionStopsOnTheNewVersionPanelWithVersionsCutBeforeTheBuild) {
    body = "Google Play:1.4.0_70|1.3.9_66" + kSep + "Time For Interstitial Ad:300";
    auto* s = Begin(Mode::CheckIfPossible, "/data");
    ASSERT_TRUE(LoadingBegan(s));
    EXPECT_TRUE(Child(s, "NewVersionPanel")->activeSelf());
    EXPECT_EQ(storeLabel->text, "GOOGLE PLAY");
    const std::string app = ProjectHalcyra::VersionWithoutBuild(engine::Application::version());
    // Both searches must land on the same spot, so the first ": " in the label is followed by the
    // application's version and " / ". This leaves the words before the colon free to change. The
    // next check guarantees that a ": " exists, so two failed searches cannot pass as equal.
    EXPECT_EQ(versionLabel->text.find(": " + app + " / "), versionLabel->text.find(": "));
    EXPECT_TRUE(versionLabel->text.ends_with(": 1.3.9")) << versionLabel->text;
    EXPECT_EQ(log.Count("[Initialize Scene] Application need update. New version: 1.3.9_66"), 1);
    // Twelve seconds go past the ten-second limit on the reply. The panel has to hold: a late
    // timeout must neither log nor start the loading behind it.
    StepSeconds(12);
    EXPECT_FALSE(s->loadingStarted());
    EXPECT_EQ(log.Count(kTimedOut), 0);
}

TEST_F(InitializeSceneTest, NoCheckModeLoadsAnOutdatedVersion) {
    body = "Google Play:0.1.0_1" + kSep + "Time For Interstitial Ad:300";
    auto* s = Begin(Mode::NoCheck, "/data");
    ASSERT_TRUE(LoadingBegan(s));
    EXPECT_TRUE(s->loadingStarted());
    EXPECT_FALSE(Child(s, "NewVersionPanel")->activeSelf());
}

TEST_F(InitializeSceneTest, NoReplyWithinTenSecondsContinuesInEveryMode) {
    // Even MustCheck goes on when the server stays silent, unlike a missing network or a malformed
    // reply, which stop it on the no-internet panel. The log is cleared on each pass so that the
    // timeout line is counted per mode.
    for (Mode mode : {Mode::CheckIfPossible, Mode::MustCheck}) {
        SCOPED_TRACE(VRAX::CheckVersionMethodName(mode));
        engine::SceneManager::Reset();
        engine::SceneManager::CreateScene("Test");
        log.Clear();
        auto* s = Begin(mode, "/hold");
        // The two waits bracket the limit: at 9.8 s the request is still pending, at 10.2 s it has
        // been given up.
        StepSeconds(9.8f);
        EXPECT_FALSE(s->loadingStarted());
        EXPECT_TRUE(s->_getOnlineDataProcess);
        StepSeconds(0.4f);
        EXPECT_TRUE(s->loadingStarted());
        EXPECT_EQ(log.Count(kTimedOut), 1);
        EXPECT_EQ(engine::Net::ActiveCount(), 0u) << "the abandoned request is aborted";
    }
}

TEST_F(InitializeSceneTest, HttpErrorLogsTheLineOnceAndContinuesOnceWithoutCustomData) {
    auto* s = Begin(Mode::CheckIfPossible, "/error");
    ASSERT_TRUE(LoadingBegan(s));
    auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("[Initialize Scene] Error load game data (Error:")) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(")"));
    EXPECT_NE(errors[0].find("500"), std::string::npos) << errors[0];
    // Runs past the ten-second limit to show that the failed request also ended the timeout.
    // Otherwise a second road would start and a second tracking request would reach the ads
    // service.
    StepSeconds(11);
    EXPECT_EQ(log.Count(kTimedOut), 0);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_EQ(adsService->calls.size(), 1u) << "one loading road: one tracking request";
    EXPECT_TRUE(provider->customGameData.empty());
}

TEST_F(InitializeSceneTest, NoNetworkWithADemandingCheckStopsOnTheNoInternetPanel) {
    engine::Net::SetReachabilityOverride(engine::NetworkReachability::None);
    auto* s = Begin(Mode::MustCheck, "/data");
    StepSeconds(12);
    EXPECT_TRUE(Child(s, "NoInternetPanel")->activeSelf());
    EXPECT_FALSE(s->loadingStarted());
    // No request reached the server, so the missing network is noticed before anything is sent.
    EXPECT_EQ(hits.load(), 0);
    // Without the demand, the same start goes on offline.
    engine::SceneManager::Reset();
    engine::SceneManager::CreateScene("Test");
    s = Begin(Mode::CheckIfPossible, "/data");
    Step(2);
    EXPECT_TRUE(s->loadingStarted());
}

TEST_F(InitializeSceneTest, MalformedBodiesAreTreatedAsAFailedFetch) {
    struct Case {
        const char* what;
        std::string body;
        Mode mode;
        // True expects loading to start, false expects the no-internet panel. The same kind of bad
        // body gives either result, depending on the mode.
        bool continues;
    } cases[] = {
        {"no separator", "Google Play:" + engine::Application::version(), Mode::CheckIfPossible, true},
        {"trailing ~", "Google Play:x" + kSep + "Time For Interstitial Ad:300~", Mode::CheckIfPossible, true},
        {"entry without ':'", "Google Play:x" + kSep + "Time For Interstitial Ad", Mode::CheckIfPossible, true},
        {"no store entry", "Steam:1" + kSep + "Time For Interstitial Ad:300", Mode::CheckIfPossible, true},
        {"no separator, demanded", "garbage", Mode::MustCheck, false},
        {"no store entry, demanded", "Steam:1" + kSep + "a:b", Mode::MustCheck, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneManager::Reset();
        engine::SceneManager::CreateScene("Test");
        log.Clear();
        body = c.body;
        auto* s = Begin(c.mode, "/data");
        ASSERT_TRUE(LoadingBegan(s));
        EXPECT_EQ(s->loadingStarted(), c.continues);
        EXPECT_EQ(Child(s, "NoInternetPanel")->activeSelf(), !c.continues);
        EXPECT_FALSE(Child(s, "NewVersionPanel")->activeSelf());
        auto errors = log.Texts(engine::LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("[Initialize Scene] Error load game data (Error:")) << errors[0];
        // The label picks the check, so renaming a case can change what is tested. With no entry
        // for the store the custom half is still kept: the first such case gives "300". The
        // demanded one carries just "a:b", so the name asked for is absent and the default "240"
        // comes back.
        if (std::string(c.what).starts_with("no store")) {
            EXPECT_EQ(provider->GetCustomGameDataValue("Time For Interstitial Ad", "240"), c.continues ? "300" : "240");
        } else {
            // Custom values are taken whole or not at all. In the "trailing ~" case the 300 entry
            // is well formed, but the empty entry after it discards both.
            EXPECT_TRUE(provider->customGameData.empty());
        }
    }
}

TEST_F(InitializeSceneTest, ASecondStartupRunDoesNotAppendTheCustomValuesTwice) {
    body = "Google Play:" + engine::Application::version() + kSep + "Time For Interstitial Ad:300~Other:1";
    auto* first = Begin(Mode::CheckIfPossible, "/data");
    ASSERT_TRUE(LoadingBegan(first));
    ASSERT_EQ(provider->customGameData.size(), 2u);
    // The persistent provider meets a second start-up scene.
    engine::Destroy(first->gameObject());
    Step();
    body = "Google Play:" + engine::Application::version() + kSep + "Time For Interstitial Ad:5";
    auto* second = BuildStartup();
    ASSERT_TRUE(LoadingBegan(second));
    // Two hits show that the second start did fetch its reply. The count of 2 and the value "300"
    // show that the new 5 was dropped: the first set of values stays.
    EXPECT_EQ(hits.load(), 2);
    EXPECT_EQ(provider->customGameData.size(), 2u);
    EXPECT_EQ(provider->GetCustomGameDataValue("Time For Interstitial Ad", "240"), "300");
}

TEST_F(InitializeSceneTest, ConsentIsAskedOncePerInstallThenTheHeadphonesNoticeAndTheBar) {
    engine::Net::SetReachabilityOverride(engine::NetworkReachability::None);
    auto* s = Begin(Mode::CheckIfPossible, "/data", /*consented=*/false);
    Step(2);
    ASSERT_TRUE(Child(s, "GDPR")->activeSelf());
    EXPECT_FALSE(s->loadingStarted());
    s->ClickAgreeGDPR();
    // Both notices are clicked twice. A repeated click must not start a second road, which the
    // single "Tracking" call further down confirms.
    s->ClickAgreeGDPR();  // a double tap
    EXPECT_EQ(PlayerPrefs::GetInt("GDPR", 0), 1);
    EXPECT_FALSE(Child(s, "GDPR")->activeSelf());
    // The notice is still hidden 0.5 s after consent and shown by 0.7 s, so its delay lies between
    // the two. The bar is bracketed the same way below, between 0.44 s and 0.54 s after the second
    // click.
    StepSeconds(0.5f);
    EXPECT_FALSE(Child(s, InitializeScene::kHeadphonesName)->activeSelf());
    StepSeconds(0.2f);
    ASSERT_TRUE(Child(s, InitializeScene::kHeadphonesName)->activeSelf());
    s->HeadphonesNotificationClickContinue();
    s->HeadphonesNotificationClickContinue();
    EXPECT_FALSE(Child(s, InitializeScene::kHeadphonesName)->activeSelf());
    StepSeconds(0.44f);
    EXPECT_FALSE(Child(s, "LoaderContainer")->activeSelf());
    StepSeconds(0.1f);
    EXPECT_TRUE(Child(s, "LoaderContainer")->activeSelf());
    EXPECT_TRUE(s->_loadingProcess);
    StepSeconds(1.0f);
    EXPECT_EQ(adsService->calls, std::vector<std::string>{"Tracking"});
    // The bar is full after 1.5 s, and the next scene is asked once.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(slider->value, 100);
    EXPECT_FALSE(s->_loadingProcess);
    // Within 0.5 s of the full bar the next scene is asked (and then replaces this one).
    engine::Ref<InitializeScene> live(s);
    int frames = 0;
    for (; frames < 60 && live && !live->sceneRequested(); ++frames) Step();
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->sceneRequested());
    // Counts frames of 0.02 s: 0.5 s is 25 frames, and the limit leaves room for one more.
    EXPECT_LE(frames * 0.02f, 0.52f);

    // A later start on the same install goes straight to the bar.
    engine::SceneManager::Reset();
    engine::SceneManager::CreateScene("Test");
    // Begin writes no consent here, so the 1 saved by ClickAgreeGDPR has to survive the scene
    // reset for the panel to stay closed.
    s = Begin(Mode::CheckIfPossible, "/data", /*consented=*/false);
    Step(2);
    EXPECT_FALSE(Child(s, "GDPR")->activeSelf());
    EXPECT_TRUE(s->loadingStarted());
}

TEST_F(InitializeSceneTest, TheTrackingAnswerReachesTheAdsService) {
    for (auto [answer, optIn] : {std::pair{engine::TrackingStatus::Denied, false},
                                 std::pair{engine::TrackingStatus::Authorized, true}}) {
        engine::SceneManager::Reset();
        engine::SceneManager::CreateScene("Test");
        engine::Net::SetReachabilityOverride(engine::NetworkReachability::None);
        auto* s = Begin(Mode::CheckIfPossible, "/data");
        StepSeconds(1.0f);
        // The tracking question is asked on the loading road, so loading must have begun before an
        // answer can be given.
        ASSERT_TRUE(s->loadingStarted());
        adsService->AnswerTracking(answer);
        Step(2);
        EXPECT_EQ(ads->trackingStatus, answer);
        ASSERT_FALSE(adsService->calls.empty());
        EXPECT_EQ(adsService->calls.back(), "Start");
        // The opt-in follows the tracking answer, while userConsent comes from the saved consent
        // and stays true even when tracking is denied.
        EXPECT_EQ(adsService->lastOptions.saleOfDataOptIn, optIn);
        EXPECT_TRUE(adsService->lastOptions.userConsent);
    }
}

TEST_F(InitializeSceneTest, TheNextSceneIsTheMenuWithASaveAndANewGameWithout) {
    engine::Net::SetReachabilityOverride(engine::NetworkReachability::None);
    auto* s = Begin(Mode::CheckIfPossible, "/data");
    // The provider's fader as the scene has it: hidden, its cover see-through.
    auto* fader = engine::GameObject::Create("Fader", provider->transform());
    auto* cover = engine::GameObject::Create("Black", fader->transform())->AddComponent<engine::ui::CanvasGroup>();
    // Starts see-through and hidden, so the opaque, active cover checked below must be the work of
    // ActivateLoadedScene.
    cover->SetAlpha(0);
    fader->SetActive(false);
    Step(1);
    // Called directly to skip the bar and the fade; the test is about the choice of scene alone.
    s->ActivateLoadedScene();
    EXPECT_EQ(s->loadVexelScene, "Yuvo Player");
    ASSERT_TRUE(provider->yuvoPlayerSceneInitializeEvent);
    EXPECT_TRUE(fader->activeSelf());
    EXPECT_FLOAT_EQ(cover->alpha(), 1) << "the new game starts under an opaque cover";

    engine::SceneManager::Reset();
    engine::SceneManager::CreateScene("Test");
    // A readable global.asset in a slot folder is the difference between the two halves: the same
    // steps without it chose "Yuvo Player".
    auto slot0 = ProjectHalcyra::SaveGameModule::SlotFolder(0);
    engine::Files::CreateDirectories(slot0);
    auto doc = ProjectHalcyra::SaveData::Create("GLOBAL");
    ProjectHalcyra::SaveDataEngine::SaveFileViaAbsolutePath("global.asset", slot0.string(), *doc);
    s = Begin(Mode::CheckIfPossible, "/data");
    Step(1);
    s->ActivateLoadedScene();
    EXPECT_EQ(s->loadVexelScene, "Main Menu");
}

TEST_F(InitializeSceneTest, ADamagedSaveCountsAsNoSave) {
    engine::Net::SetReachabilityOverride(engine::NetworkReachability::None);
    auto slot2 = ProjectHalcyra::SaveGameModule::SlotFolder(2);
    engine::Files::CreateDirectories(slot2);
    engine::Files::WriteAllText(slot2 / "global.asset", "<SaveData><broken");
    auto* s = Begin(Mode::CheckIfPossible, "/data");
    Step(1);
    s->ActivateLoadedScene();
    EXPECT_EQ(s->loadVexelScene, "Yuvo Player");
    EXPECT_TRUE(log.ContainsPart("[Load Module] slot 2 cannot be read"));
    // The damaged file must come through unchanged: the start-up may pass over it but not rewrite
    // or delete it.
    EXPECT_EQ(engine::Files::ReadAllText(slot2 / "global.asset"), "<SaveData><broken");
}

// The real start-up scene, offline, on a first start with consent given.
class RealStartupTest : public testsupport::FirstStartTestBase {
protected:
    // The locale source is static and would outlive the test, handing the last locale to whichever
    // test runs next in the process.
    void TearDown() override {
        FirstStartTestBase::TearDown();
        VRAX::VRAXLocalizator::deviceLocaleSource = nullptr;
    }
    // Gives -1 when the object has no such field. That lies outside the range of an alpha, so a
    // missing widget fails the checks instead of passing for a transparent one.
    static float Alpha(engine::GameObject* go) {
        engine::Value v = ProjectHalcyra::GetWidgetField(go, "alpha");
        return v.IsNone() ? -1 : v.AsFloat();
    }
};

TEST_F(RealStartupTest, TheFadeToBlackRunsOnceThenTheNewGameStaysCoveredUntilTheHouseHasLoaded) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Initialize"));
    Step(1, 1.0f / 60);
    auto* startup = engine::GameObject::FindObjectOfType<InitializeScene>();
    ASSERT_TRUE(startup);
    engine::Ref<InitializeScene> live(startup);
    engine::GameObject* black = ProjectHalcyra::ChildAt(startup->gameObject(), "Black");
    auto* clip = startup->gameObject()->GetComponent<engine::Animation>();
    ASSERT_TRUE(black && clip);

    // The start-up fade: the clip plays once, its cover rises to black, and
    // its end asks for the next scene.
    int clipStarts = 0;
    bool wasPlaying = false;
    float lastAlpha = 0;
    // At most 400 frames of 1/60 s, about 6.7 s, so a fade that never asks for the next scene ends
    // the loop and fails below.
    for (int i = 0; i < 400 && live && !live->sceneRequested(); ++i) {
        Step(1, 1.0f / 60);
        // The clip sits on the start-up object and goes with it, so `live` has to be tested again
        // after the step and before `clip` is used.
        if (!live) break;
        bool playing = clip->IsPlaying(InitializeScene::kFadeClip);
        // Counts the change from stopped to playing, not the playing frames, so a clip that stops
        // and plays again gives 2.
        if (playing && !wasPlaying) ++clipStarts;
        wasPlaying = playing;
        if (playing) {
            float a = Alpha(black);
            EXPECT_GE(a, lastAlpha - 1e-4f) << "the fade to black only darkens";
            lastAlpha = a;
        }
    }
    // Either outcome is a scene change: the request was seen, or the new scene has already
    // replaced the object. Running out of frames is what fails.
    ASSERT_TRUE(!live || live->sceneRequested());
    EXPECT_EQ(clipStarts, 1);
    // The last sample is taken while the clip still plays, up to a frame before its end, so it may
    // fall just short of 1.
    EXPECT_GT(lastAlpha, 0.95f);
    EXPECT_FALSE(log.ContainsPart("no fade clip"));

    // From the scene change on, the provider's cover stays opaque: on the
    // frame the Intro starts and on every frame until the House fades it.
    Provider* provider = Provider::Instance();
    ASSERT_TRUE(provider);
    engine::GameObject* fader = provider->Fader();
    engine::GameObject* cover = ProjectHalcyra::ChildAt(fader, 0);
    ASSERT_TRUE(fader && cover);
    bool introStarted = false, houseLoaded = false;
    int frames = 0;
    for (; frames < 600 && !houseLoaded; ++frames) {
        Step(1, 1.0f / 60);
        // Looked up anew on every frame because the loader may not exist yet; until then the level
        // name is empty and the cover must already be opaque.
        auto* loader = ProjectHalcyra::YuvoPlayer::YuvoEngine::Instance();
        std::string current = loader ? loader->currLevelVexelSceneName : std::string();
        if (current == "Intro" && !introStarted) {
            introStarted = true;
            EXPECT_TRUE(loader->myPlayer && loader->myPlayer->activeSelf()) << "the Intro level has started";
        }
        houseLoaded = current == "House";
        if (houseLoaded) break;  // BlackFadeOut ran at the end of this frame's load
        ASSERT_TRUE(fader->activeInHierarchy()) << "frame " << frames;
        ASSERT_FLOAT_EQ(Alpha(cover), 1) << "frame " << frames << ", level '" << current << "'";
    }
    EXPECT_TRUE(introStarted);
    ASSERT_TRUE(houseLoaded);
    // The fade out holds black a moment, then clears, and the fader goes.
    auto* fadeClip = cover->GetComponent<engine::Animation>();
    ASSERT_TRUE(fadeClip);
    EXPECT_TRUE(fadeClip->IsPlaying(Provider::kFadeOutClip));
    // 90 frames of 1/60 s make 1.5 s, which has to cover both the hold at black and the clearing.
    Step(90, 1.0f / 60);
    EXPECT_FALSE(fader->activeSelf());
    EXPECT_FALSE(log.ContainsPart("Exception:"));
}

TEST_F(RealStartupTest, AFirstStartShowsThePanelsInTheDevicesLanguage) {
    struct Case {
        const char* locale;
        const char* consentTitle;
        const char* quit;
    } cases[] = {
        {"ru_RU.UTF-8", "Перед началом игры", "Выйти"},
        {"ar_EG.UTF-8", "قبل أن تبدأ اللعب", "خروج"},
        {"zh_CN.UTF-8", "开始游戏之前", "退出"},
        {"en_US.UTF-8", "Before you play", "Quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        engine::SceneManager::Reset();
        // Also removes the consent that the fixture saved and whatever the previous pass stored.
        // It must come before the scene loads, or the consent panel would stay closed.
        PlayerPrefs::DeleteAll();  // a first start: no consent, no language yet
        std::string locale = c.locale;
        // Captures its own copy of the string, since the hook stays set after the loop's locals
        // are gone, until TearDown clears it.
        VRAX::VRAXLocalizator::deviceLocaleSource = [locale] { return locale; };
        ASSERT_TRUE(engine::SceneManager::LoadScene("Initialize"));
        Step(3, 1.0f / 60);
        auto* startup = engine::GameObject::FindObjectOfType<InitializeScene>();
        ASSERT_TRUE(startup);
        engine::GameObject* root = startup->gameObject();
        ASSERT_TRUE(ProjectHalcyra::ChildAt(root, "GDPR")->activeSelf());
        // This start stops at the consent panel, so the others are opened by hand and given three
        // frames before their labels are read.
        for (const char* panel : {InitializeScene::kHeadphonesName, "NewVersionPanel", "NoInternetPanel", "LoaderContainer"})
            ProjectHalcyra::ChildAt(root, panel)->SetActive(true);
        Step(3, 1.0f / 60);

        auto text = [&](const char* path) { return ProjectHalcyra::ChildAt(root, path)->GetComponent<engine::ui::Text>()->text(); };
        EXPECT_EQ(text("GDPR/Title"), c.consentTitle);
        EXPECT_EQ(text("NoInternetPanel/ButtonQuit/Text"), c.quit);
        EXPECT_EQ(text("NewVersionPanel/Window/ButtonQuit/Text"), c.quit);
        // Every wording of the panels is a localized label showing its table text.
        int labels = 0;
        for (auto* label : engine::GameObject::FindObjectsOfType<engine::ui::Text>(true)) {
            if (!label->transform()->IsChildOf(root->transform()) || label->text().empty()) continue;
            // The logo and objects whose name begins with "_" are exempt from translation; any
            // other non-empty label under the start-up root must carry a localizer.
            if (label->gameObject()->name() == "Logo" || label->gameObject()->name().starts_with("_")) continue;
            auto* localized = label->GetComponent<VRAX::VRAXLocalizatorText>();
            ASSERT_TRUE(localized) << label->DebugPath() << " shows '" << label->text() << "' untranslated";
            EXPECT_EQ(label->text(), VRAX::VRAXLocalizator::GetText(localized->bdID)) << label->DebugPath();
            ++labels;
        }
        // Guards the loop above against passing because it found nothing to check. Adding or
        // removing a wording on the panels means changing this number, which is the same for all
        // four languages.
        EXPECT_EQ(labels, 16);
    }
    // The log is not cleared between passes, so this covers all four languages at once.
    EXPECT_FALSE(log.ContainsPart("no text with id"));
}

}  // namespace
