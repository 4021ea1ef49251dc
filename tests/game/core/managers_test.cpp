/*
 * Checks that seventeen manager components each register themselves as their type's instance and
 * give that place up when their object is destroyed. A template turns each type into a pair of
 * functions, one that adds the component to an object and one that asks for the current instance,
 * so a single loop can run over unrelated classes. Every round creates one object, compares the
 * instance with the component just added, then destroys the object before the next type's turn.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "foundation/ads/ads_manager.h"
#include "foundation/ads/morvex_ads.h"
#include "foundation/analytics/collect_analytics.h"
#include "foundation/appconfig/application_common_data.h"
#include "foundation/localization/vrax_localizator.h"
#include "foundation/notifications/notifications_engine.h"
#include "foundation/ui/toasts/system_notifications.h"
#include "foundation/variables/global_variables.h"
#include "foundation/vibration/vibration.h"
#include "game/audio/audio_player.h"
#include "game/core/bd.h"
#include "game/core/common.h"
#include "game/core/provider.h"
#include "game/loader/yuvo_engine.h"
#include "game/player/player.h"
#include "game/save/load_game_module.h"
#include "game/save/save_game_module.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Manager {
    const char* name;
    std::function<engine::Component*(engine::GameObject*)> add;
    std::function<engine::Component*()> instance;
};

template <class T>
Manager Of(const char* name) {
    // The lambdas capture nothing, as the type alone tells them what to add or ask. Both results
    // convert to the base component pointer, which makes them comparable in the loop.
    return {name, [](engine::GameObject* go) -> engine::Component* { return go->AddComponent<T>(); },
            []() -> engine::Component* { return T::Instance(); }};
}

class ManagersTest : public testsupport::EngineTest {};

TEST_F(ManagersTest, EveryManagerIsItsOwnInstanceUntilItsObjectIsDestroyed) {
    using namespace ProjectHalcyra;
    const std::vector<Manager> managers = {
        Of<Vibration>("Vibration"),
        Of<VRAX::ApplicationCommonData>("ApplicationCommonData"),
        Of<VRAX::MobileNotifications::NotificationsEngine>("NotificationsEngine"),
        Of<GlobalVariables>("GlobalVariables"),
        Of<VRAX::CollectAnalytics>("CollectAnalytics"),
        Of<VRAX::AdsManager>("AdsManager"),
        Of<VRAX::MorvexAds>("MorvexAds"),
        Of<VRAX::SystemNotifications>("SystemNotifications"),
        Of<VRAX::VRAXLocalizator>("VRAXLocalizator"),
        Of<YuvoPlayer::Audio::AudioPlayer>("AudioPlayer"),
        Of<YuvoPlayer::Player>("Player"),
        Of<SaveGameModule>("SaveGameModule"),
        Of<LoadGameModule>("LoadGameModule"),
        Of<Provider>("Provider"),
        Of<Common>("Common"),
        Of<BD>("BD"),
        Of<YuvoPlayer::YuvoEngine>("YuvoEngine"),
    };
    for (const Manager& m : managers) {
        engine::GameObject* go = engine::GameObject::Create(m.name);
        engine::Component* made = m.add(go);
        EXPECT_EQ(m.instance(), made) << m.name;
        // Destruction is immediate, so the instance must already be null on the next line, without
        // a frame in between.
        engine::DestroyImmediate(go);
        EXPECT_EQ(m.instance(), nullptr) << m.name;
    }
}

}  // namespace
