/*
 * Checks a trigger volume that sends an analytics event when the player walks into it, using
 * colliders and engine steps. The fixture places a box trigger at the origin with two walkers
 * outside it, and gives the collector an in-memory sink so that sent events can be read. Visit
 * moves a walker in and out, stepping after each move so that the contact is noticed. The tests
 * cover the repeat and once settings, the saved record and the inspector page.
 */
#include "foundation/components/analytic_trigger.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/io/prefs.h"
#include "engine/physics/collider.h"
#include "foundation/analytics/collect_analytics.h"
#include "foundation/level/scene_game_object.h"
#include "tests/foundation/components/record_text.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace ProjectHalcyra;

namespace {

class AnalyticTriggerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::UseFile(dir / "prefs.json");
        auto* collector = engine::GameObject::Create("Analytics")->AddComponent<VRAX::CollectAnalytics>();
        auto s = std::make_unique<engine::MemoryAnalyticsSink>();
        sink = s.get();
        collector->SetSink(std::move(s));

        auto* go = engine::GameObject::Create("Reached the roof");
        go->SetStatic(true);
        auto* box = go->AddComponent<engine::BoxCollider>();
        // The box reaches 1 unit from its centre. A walker of radius 0.3 waiting at z = -5 ends at
        // -4.7, well outside it.
        box->size = {2, 2, 2};
        box->isTrigger = true;
        // Saved records are matched against this id: loading with 12 applies, loading with 13 is
        // refused.
        go->AddComponent<SceneGameObject>()->objectId = 12;
        trigger = go->AddComponent<AnalyticTrigger>();
        trigger->eventName = "level_place";
        trigger->paramName = "zone";
        trigger->paramValue = "mall_roof";
        player = Walker("Player");
        enemy = Walker("Enemy");
        Step(2);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::PlayerPrefs::UseFile({});
    }
    engine::GameObject* Walker(const char* tag) {
        auto* go = engine::GameObject::Create(tag);
        // The tag is what sets the two walkers apart; otherwise they are built alike.
        go->SetTag(tag);
        go->transform()->SetPosition({0, 0, -5});
        go->AddComponent<engine::SphereCollider>()->radius = 0.3f;
        return go;
    }
    // Walks in and out again.
    void Visit(engine::GameObject* walker) {
        walker->transform()->SetPosition({0, 0, 0});
        // Both moves need their own steps. Without the ones after leaving, the next visit would
        // not count as a new entry.
        Step(2);
        walker->transform()->SetPosition({0, 0, -5});
        Step(2);
    }

    testing_support::ScratchDir dir;
    engine::MemoryAnalyticsSink* sink = nullptr;
    AnalyticTrigger* trigger = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* enemy = nullptr;
};

TEST_F(AnalyticTriggerTest, EachEntryOfThePlayerSendsTheEventUntilSpent) {
    trigger->once = false;
    Visit(enemy);
    EXPECT_TRUE(sink->events.empty());
    Visit(player);
    Visit(player);
    ASSERT_EQ(sink->events.size(), 2u);  // sent every time, not once per install
    EXPECT_EQ(sink->events[1].name, "level_place");
    EXPECT_EQ(engine::ParamsJson(sink->events[1]), R"({"zone":"mall_roof"})");
    EXPECT_EQ(sink->flushes, 0);

    // The two earlier entries do not use up the once setting: the first visit after this still
    // sends, the second does not, which makes three events in all.
    trigger->once = true;
    trigger->sendImmediately = true;
    trigger->paramName.clear();  // the value alone is not sent
    Visit(player);
    Visit(player);
    ASSERT_EQ(sink->events.size(), 3u);
    EXPECT_EQ(engine::ParamsJson(sink->events[2]), "");
    EXPECT_EQ(sink->flushes, 1);
    EXPECT_TRUE(trigger->gameObject()->activeSelf());  // spent but still on

    auto saved = trigger->SaveGameComponentData(std::make_shared<ParameterMap>());
    EXPECT_EQ(recordtest::Texts(*saved), (recordtest::Pairs{{"Entered", "True"}}));
    // A record for another object's id is turned down and changes nothing.
    EXPECT_FALSE(trigger->LoadGameComponentData(13, recordtest::Read(*saved)));
    EXPECT_TRUE(trigger->gameObject()->activeSelf());
    // Loading a spent record switches the object off, although the live trigger stayed on after it
    // was spent.
    EXPECT_TRUE(trigger->LoadGameComponentData(12, recordtest::Read(*saved)));
    EXPECT_FALSE(trigger->gameObject()->activeSelf());
}

TEST_F(AnalyticTriggerTest, ItsInspectorPageListsTheFiveSettings) {
    // Moved away from its default of false, so that the row proves the page shows the current
    // value.
    trigger->sendImmediately = true;
    auto page = trigger->GenerateTavrelCustomInspector();
    EXPECT_EQ(page.componentTitle, "Analytic Trigger");
    EXPECT_EQ(page.editComponent.get(), trigger);
    struct Row {
        const char* title;
        const char* field;
        const char* kind;
        engine::Value value;
    } rows[] = {{"Once", "once", "Boolean", engine::Value(true)},
                {"Event Name", "eventName", "String", engine::Value("level_place")},
                {"Param Name", "paramName", "String", engine::Value("zone")},
                {"Param Value", "paramValue", "String", engine::Value("mall_roof")},
                {"Send Immediately", "sendImmediately", "Boolean", engine::Value(true)}};
    ASSERT_EQ(page.fields.size(), std::size(rows));
    // Rows are compared by index, so the order of the fields is part of the contract.
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        EXPECT_EQ(page.fields[i].title, rows[i].title);
        EXPECT_EQ(page.fields[i].fieldName, rows[i].field);
        EXPECT_EQ(page.fields[i].FieldTypeName(), rows[i].kind);
        EXPECT_EQ(page.fields[i].fieldObject, rows[i].value);
        EXPECT_FALSE(page.fields[i].changeParamAction);
    }
    // The page edits the registered fields.
    EXPECT_TRUE(page.WriteField("paramValue", engine::Value("mall_basement")));
    EXPECT_EQ(trigger->paramValue, "mall_basement");
}

}  // namespace
