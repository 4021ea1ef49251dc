/*
 * Keeps one object alive for the whole run and drives its timers from Update: the play clock, the
 * wait between interstitial ads and the end of a fade-out. The fade methods only start clips and
 * set fadingOut_; Update later sees that the clip has ended and switches the fader off. The ad
 * methods share one countdown, which both closes the gate and is restarted by each show. The two
 * start methods ask the player scene's loader for levels and then move the player.
 */
#include "game/core/provider.h"

#include <clocale>
#include <locale>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/io/text_forms.h"
#include "foundation/ads/ads_manager.h"
#include "game/core/widget_fields.h"
#include "game/loader/yuvo_engine.h"
#include "game/player/player.h"

namespace ProjectHalcyra {

void Provider::Awake() {
    // Every text form of the game (save files included) is locale-free; the
    // C library's number forms follow suit for any code below us.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_NUMERIC, "C");
    engine::DontDestroyOnLoad(gameObject());
}

void Provider::Update() {
    // Unscaled time keeps the clock and the ad wait running while the game's time scale is 0.
    float dt = engine::Time::unscaledDeltaTime();
    gameTime += dt;
    // The countdown stops at the first value at or below zero, so 0.01 less a 0.016 step rests at
    // -0.006; hence the tests against <= 0 and > 0, not == 0.
    if (timeForInterstitialAd > 0) timeForInterstitialAd -= dt;
    if (fadingOut_) {
        engine::GameObject* anim = ChildAt(Fader(), 0);
        auto* a = anim ? anim->GetComponent<engine::Animation>() : nullptr;
        // A missing cover or animation counts as a finished clip, otherwise the black fader would
        // stay on for good.
        if (!a || !a->IsPlaying(kFadeOutClip)) {
            fadingOut_ = false;
            if (engine::GameObject* f = Fader()) f->SetActive(false);
        }
    }
}

void Provider::ShowInterstitialAd() {
    if (timeForInterstitialAd > 0) {
        engine::Log::Info("[AD] It's not time to show ads yet");
        return;
    }
    // Without an ads manager the call still goes on to restart the wait.
    if (auto* ads = VRAX::AdsManager::Instance()) ads->ShowInterstitial(false);
    // The wait is read anew at each show, so fetched data takes effect from the next show on; the
    // first wait is the field's own 240. A value of "90" closes the gate for 90 seconds.
    std::string text = GetCustomGameDataValue(kInterstitialKey, "240");
    try {
        timeForInterstitialAd = engine::text::ParseFloat(text);
    } catch (const std::exception&) {
        engine::Log::Warning("[Provider] \"Time For Interstitial Ad\" is not a number: '" + text + "'; 240 is used");
        timeForInterstitialAd = 240;
    }
}

// Same gate, but the caller sets the next wait; 0 leaves the gate open for the next call.
void Provider::ShowInterstitialAd(float overwriteTime) {
    if (timeForInterstitialAd > 0) {
        engine::Log::Info("[AD] It's not time to show ads yet");
        return;
    }
    if (auto* ads = VRAX::AdsManager::Instance()) ads->ShowInterstitial(false);
    timeForInterstitialAd = overwriteTime;
}

std::string Provider::GetCustomGameDataValue(const std::string& DataName, const std::string& defaultValue) const {
    // The first match wins, so an entry already in the list hides a later one of the same name
    // that AddCustomGameData appends.
    for (const CustomGameData& d : customGameData)
        if (d.dataName == DataName) return d.dataValue;
    return defaultValue;
}

void Provider::AddCustomGameData(const std::vector<CustomGameData>& entries) {
    if (customGameDataReceived_) return;
    // Set even when the fetch brought no entries: an empty answer counts as received too.
    customGameDataReceived_ = true;
    customGameData.insert(customGameData.end(), entries.begin(), entries.end());
}

engine::GameObject* Provider::Fader() const { return ChildAt(gameObject(), 0); }

void Provider::ShowFader() {
    engine::GameObject* f = Fader();
    if (!f) return;
    f->SetActive(true);
    // Opaque at once: the cover hides the new game until BlackFadeOut, so no
    // level is seen lit before the fade. A fade still running stops here.
    fadingOut_ = false;
    engine::GameObject* cover = ChildAt(f, 0);
    if (!cover) return;
    cover->SetActive(true);
    // Stopped before the alpha is set, so that a running clip does not go on changing the cover.
    if (auto* a = cover->GetComponent<engine::Animation>()) a->Stop();
    SetGroupAlpha(cover, 1.0f);
}

void Provider::PlayFade(const char* clip) {
    engine::GameObject* f = Fader();
    if (!f) return;
    f->SetActive(true);
    engine::GameObject* animObj = ChildAt(f, 0);
    if (!animObj) return;
    animObj->SetActive(true);
    if (auto* a = animObj->GetComponent<engine::Animation>()) a->Play(clip);
}

void Provider::BlackFadeIn() {
    // Cleared so that Update does not take the end of an earlier fade-out as a reason to hide the
    // fader during this fade-in.
    fadingOut_ = false;
    PlayFade(kFadeInClip);
}

void Provider::BlackFadeOut() {
    PlayFade(kFadeOutClip);
    // The fader goes away once its clip has run.
    fadingOut_ = true;
}

void Provider::YuvoPlayerStartGameIntro() {
    auto* loader = YuvoPlayer::YuvoEngine::Instance();
    if (!loader) {
        engine::Log::Error("[Provider] the new game needs the player scene's loader");
        return;
    }
    // The black fader alone is seen while the two levels load.
    SetGroupAlpha(ChildAt(loader->loaderUI.get(), 0), 0.0f);
    loader->LoadGameLevel("Intro", nullptr, nullptr);
    // The load may end after this object is gone; the handle is tested in the callback instead of
    // using a bare this.
    engine::Ref<Provider> self(this);
    // The fade-out hangs on the second load alone, as "House" is requested last.
    loader->LoadGameLevel("House", nullptr, [self] {
        if (self) self->BlackFadeOut();
    });
    if (Player* p = loader->player()) p->TeleportTo({24, 0, 32}, {0, 0, 0});
}

void Provider::YuvoPlayerLoadGame() {
    auto* loader = YuvoPlayer::YuvoEngine::Instance();
    if (!loader) return;
    loader->LoadGameLevel("House", nullptr, nullptr);
    if (Player* p = loader->player()) p->TeleportTo({5, 0, -7.5f}, {0, -45, 0});
}

}  // namespace ProjectHalcyra

YUVO_REGISTER_RECORD(ProjectHalcyra::CustomGameData) {
    type.Field("dataName", &ProjectHalcyra::CustomGameData::dataName).Field("dataValue", &ProjectHalcyra::CustomGameData::dataValue);
}

// ShowInterstitialAd is overloaded, so the cast picks the form without parameters for calls by
// name.
YUVO_REGISTER(ProjectHalcyra::Provider) {
    type.Field("customGameData", &ProjectHalcyra::Provider::customGameData)
        .Field("gameTime", &ProjectHalcyra::Provider::gameTime)
        .Field("timeForInterstitialAd", &ProjectHalcyra::Provider::timeForInterstitialAd)
        .Method("ShowInterstitialAd", static_cast<void (ProjectHalcyra::Provider::*)()>(&ProjectHalcyra::Provider::ShowInterstitialAd))
        .Method("BlackFadeIn", &ProjectHalcyra::Provider::BlackFadeIn)
        .Method("BlackFadeOut", &ProjectHalcyra::Provider::BlackFadeOut)
        .Method("YuvoPlayerStartGameIntro", &ProjectHalcyra::Provider::YuvoPlayerStartGameIntro)
        .Method("YuvoPlayerLoadGame", &ProjectHalcyra::Provider::YuvoPlayerLoadGame);
}

