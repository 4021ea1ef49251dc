/*
 * Checks how a component's description of its own inspector page is built, turned into rows and
 * used to write edits back. TestTrigger produces the description: a title, a reference to itself
 * and fields holding its members' values, some with a change action. The tests hand it to
 * CustomInspectorRows with a table of templates, or write through it with WriteField and
 * WritePropertyField and then look at the trigger's members. The fixture makes a new trigger for
 * each test, so no edit carries over from one to the next.
 */
#include "foundation/records/custom_inspector.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace Tavrel::LevelDesigner;

namespace {

// A placed trigger that describes its own page.
class TestTrigger : public engine::Behaviour, public ITavrelCustomInspector {
    YUVO_COMPONENT(TestTrigger, engine::Behaviour)
public:
    bool once = false;
    std::string eventName = "open";
    int count = 1;
    float delay = 0.5f;
    engine::Vector3 offset{1, 2, 3};
    bool gizmoShownAs = false;  // what the change action saw
    // Counts runs of either change action, so a test can tell which writes set one off.
    int actions = 0;

    TavrelComponentCustomInspector GenerateTavrelCustomInspector() override {
        auto d = TavrelComponentCustomInspector::Create("Test Trigger", this);
        // The field is given the value of once now, while the lambda holds this and reads the
        // member when it runs. That difference lets gizmoShownAs record whether the write had
        // already happened when the action was called.
        d.AddPropertyField("Once", "once", once, [this] {
            ++actions;
            gizmoShownAs = once;
        });
        d.AddPropertyField("Event Name", "eventName", eventName);
        d.AddPropertyField("Count", "count", count);
        d.AddPropertyField("Offset", "offset", offset);
        // Delay has an action although it is not a Boolean; the tests use it to show that a write
        // to such a row leaves the count alone.
        d.AddPropertyField("Delay", "delay", delay, [this] { ++actions; });
        return d;
    }
};

// The custom page's table of row templates, as scene data.
class TestInspectorPage : public engine::Behaviour {
    YUVO_COMPONENT(TestInspectorPage, engine::Behaviour)
public:
    // Entries are matched by type name, and their order matters when a type occurs twice.
    std::vector<TavrelComponentCustomInspectorComponentField> availableFields;
};

// Leaving out pref gives an entry with a type but no template object.
TavrelComponentCustomInspectorComponentField Entry(const char* type, engine::GameObject* pref = nullptr) {
    TavrelComponentCustomInspectorComponentField e;
    e.type = type;
    e.fieldPref = pref;
    return e;
}

// Reduces rows to their titles, so that a whole result, order included, is compared in one
// expectation.
std::vector<std::string> Titles(const std::vector<CustomInspectorRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.field->title);
    return out;
}

class CustomInspector : public testsupport::EngineTest {
protected:
    // The base set-up goes first, since the trigger is an engine object made on top of it.
    void SetUp() override {
        EngineTest::SetUp();
        trigger = engine::GameObject::Create("Trigger")->AddComponent<TestTrigger>();
    }
    // A plain pointer to a component that belongs to its game object; it must not be used once
    // that object is destroyed.
    TestTrigger* trigger = nullptr;
};

TEST_F(CustomInspector, ADescriptionHoldsTheValuesOfTheMomentInTheOrderAdded) {
    TavrelComponentCustomInspector d = trigger->GenerateTavrelCustomInspector();
    EXPECT_EQ(d.componentTitle, "Test Trigger");
    EXPECT_EQ(d.editComponent.get(), trigger);
    // Listed in the order of the AddPropertyField calls, which is not the member order: Offset
    // comes before Delay. The type names are the ones a row table is keyed by, so an int is Int32
    // and a float is Single.
    struct Row {
        const char* title;
        const char* fieldName;
        const char* type;
        bool hasAction;
    } expected[] = {{"Once", "once", "Boolean", true},  {"Event Name", "eventName", "String", false},
                    {"Count", "count", "Int32", false}, {"Offset", "offset", "Vector3", false},
                    {"Delay", "delay", "Single", true}};
    // Stops the test on a wrong count, as the loop below indexes expected by the size of d.fields.
    ASSERT_EQ(d.fields.size(), std::size(expected));
    for (size_t i = 0; i < d.fields.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.fields[i].title, expected[i].title);
        EXPECT_EQ(d.fields[i].fieldName, expected[i].fieldName);
        EXPECT_EQ(d.fields[i].FieldTypeName(), expected[i].type);
        EXPECT_EQ(static_cast<bool>(d.fields[i].changeParamAction), expected[i].hasAction);
    }
    trigger->eventName = "close";
    EXPECT_EQ(d.fields[1].fieldObject.AsString(), "open");  // a description does not follow the component
    EXPECT_EQ(trigger->GenerateTavrelCustomInspector().fields[1].fieldObject.AsString(), "close");
    // A description may be made for no component: it has no fields and its editComponent tests
    // false.
    auto empty = TavrelComponentCustomInspector::Create("Empty", nullptr);
    EXPECT_TRUE(empty.fields.empty());
    EXPECT_FALSE(empty.editComponent);
}

TEST_F(CustomInspector, RowsAreShownOnlyForTypesWithARowTemplate) {
    engine::GameObject* toggle = engine::GameObject::Create("ToggleRow");
    engine::GameObject* otherToggle = engine::GameObject::Create("OtherToggleRow");
    engine::GameObject* input = engine::GameObject::Create("InputRow");
    struct Case {
        const char* name;
        std::vector<TavrelComponentCustomInspectorComponentField> table;
        // Expected titles, in the order of the description and not of the table: under "no Int32"
        // the Single entry stands first, yet Delay comes last.
        std::vector<std::string> rows;
    } cases[] = {
        {"all four",
         {Entry("Boolean", toggle), Entry("String", input), Entry("Int32", input), Entry("Single", input)},
         {"Once", "Event Name", "Count", "Delay"}},
        {"no Int32", {Entry("Single", input), Entry("Boolean", toggle), Entry("String", input)},
         {"Once", "Event Name", "Delay"}},
        {"only Single", {Entry("Single", input)}, {"Delay"}},
        {"names compare exactly", {Entry("boolean", toggle), Entry("Int32 "), Entry("")}, {}},
        {"empty table", {}, {}},
    };
    // Offset is a Vector3, a type none of these tables lists, so it is absent even from the "all
    // four" result.
    TavrelComponentCustomInspector d = trigger->GenerateTavrelCustomInspector();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Titles(CustomInspectorRows(d, c.table)), c.rows);
    }
    // The first entry of a type serves it.
    std::vector<TavrelComponentCustomInspectorComponentField> twice{Entry("Boolean", toggle),
                                                                    Entry("Boolean", otherToggle)};
    // Once is the one Boolean field, so two Boolean entries still give a single row, and its
    // template must be the first entry's object.
    auto rows = CustomInspectorRows(d, twice);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rowTemplate->fieldPref.get(), toggle);
    // A description without rows gives a page of its heading only.
    EXPECT_TRUE(CustomInspectorRows(TavrelComponentCustomInspector::Create("Empty", trigger), twice).empty());
}

// The writes that fit come first and the refused ones after, several of them aimed at the same
// members. The final values therefore also show that a refusal changes nothing: count is set to 7,
// is then offered 2.5, and must still be 7.
TEST_F(CustomInspector, EditsWriteTheRegisteredFieldOfThatNameWhenTheTypeFits) {
    TavrelComponentCustomInspector d = trigger->GenerateTavrelCustomInspector();
    struct Case {
        const char* fieldName;
        engine::Value value;
        bool written;
    } cases[] = {
        {"eventName", engine::Value("close"), true},
        {"count", engine::Value(7), true},
        {"delay", engine::Value(2.5f), true},
        {"once", engine::Value(true), true},
        {"offset", engine::Value(engine::Vector3{4, 5, 6}), true},
        {"count", engine::Value(2.5f), false},  // a float into an Int32 field
        {"delay", engine::Value(3), false},
        {"once", engine::Value("True"), false},
        {"eventName", engine::Value(5), false},
        {"missing", engine::Value(1), false},
        {"Count", engine::Value(1), false},  // field names compare exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fieldName);
        EXPECT_EQ(d.WriteField(c.fieldName, c.value), c.written);
    }
    EXPECT_EQ(trigger->eventName, "close");
    EXPECT_EQ(trigger->count, 7);
    EXPECT_FLOAT_EQ(trigger->delay, 2.5f);
    EXPECT_TRUE(trigger->once);
    EXPECT_EQ(trigger->offset, (engine::Vector3{4, 5, 6}));
    EXPECT_EQ(trigger->actions, 0);  // plain writes run no action
}

TEST_F(CustomInspector, ABooleanRowRunsItsChangeActionAfterTheWrite) {
    TavrelComponentCustomInspector d = trigger->GenerateTavrelCustomInspector();
    EXPECT_TRUE(d.WritePropertyField(d.fields[0], engine::Value(true)));
    EXPECT_EQ(trigger->actions, 1);
    EXPECT_TRUE(trigger->gizmoShownAs);  // the action saw the new value
    // Going back to false shows that the action reads the member afresh, since gizmoShownAs was
    // true after the first write.
    EXPECT_TRUE(d.WritePropertyField(d.fields[0], engine::Value(false)));
    EXPECT_EQ(trigger->actions, 2);
    EXPECT_FALSE(trigger->gizmoShownAs);
    // A refused write runs nothing; other kinds of rows run no action.
    EXPECT_FALSE(d.WritePropertyField(d.fields[0], engine::Value(1)));
    // fields[4] is Delay: its write succeeds, but the count stays at 2.
    EXPECT_TRUE(d.WritePropertyField(d.fields[4], engine::Value(1.5f)));
    EXPECT_TRUE(d.WritePropertyField(d.fields[1], engine::Value("x")));  // no action at all
    EXPECT_EQ(trigger->actions, 2);
}

TEST_F(CustomInspector, ADescriptionOfADestroyedComponentWritesNothing) {
    TavrelComponentCustomInspector d = trigger->GenerateTavrelCustomInspector();
    // From here on trigger points to a destroyed component, so the test goes through d alone. The
    // description keeps its fields, which is why fields[0] can still be passed on, but its
    // reference to the component now tests false and both kinds of write are refused.
    engine::DestroyImmediate(trigger->gameObject());
    EXPECT_FALSE(d.editComponent);
    EXPECT_FALSE(d.WriteField("count", engine::Value(3)));
    EXPECT_FALSE(d.WritePropertyField(d.fields[0], engine::Value(true)));
}

TEST_F(CustomInspector, TheTableOfRowTemplatesIsSceneData) {
    testing_support::ScratchDir dir;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene is loaded from it.
    std::ofstream(dir / "Inspector.scene.json") << R"({"name": "Inspector", "objects": [
        {"name": "Rows", "children": [{"name": "Toggle"}, {"name": "Input"}]},
        {"name": "Page", "components": [{"type": "TestInspectorPage", "availableFields": [
            {"type": "Boolean", "fieldPref": "Rows/Toggle"}, {"type": "String", "fieldPref": "Rows/Input"}, {}]}]}]})";
    engine::SceneManager::SetSceneFolder(dir.str());
    ASSERT_NE(engine::SceneManager::LoadScene("Inspector", engine::LoadSceneMode::Additive), nullptr);
    auto* page = engine::GameObject::Find("Page")->GetComponent<TestInspectorPage>();
    // The entries are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(page->availableFields.size(), 3u);
    EXPECT_EQ(page->availableFields[0].type, "Boolean");
    // The scene file names a template by its path, Rows/Toggle; the loaded reference must be that
    // very object, found here by its bare name.
    EXPECT_EQ(page->availableFields[0].fieldPref.get(), engine::GameObject::Find("Toggle"));
    EXPECT_EQ(page->availableFields[1].fieldPref.get(), engine::GameObject::Find("Input"));
    // The third entry is {} in the file and keeps the defaults, an empty type and no object,
    // without an error being logged.
    EXPECT_EQ(page->availableFields[2].type, "");  // a new entry
    EXPECT_FALSE(page->availableFields[2].fieldPref);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

}  // namespace

// These names must stay equal to the field names given to AddPropertyField, because WriteField is
// asked for a member by that text.
YUVO_REGISTER(TestTrigger) {
    type.Field("once", &TestTrigger::once)
        .Field("eventName", &TestTrigger::eventName)
        .Field("count", &TestTrigger::count)
        .Field("delay", &TestTrigger::delay)
        .Field("offset", &TestTrigger::offset);
}
// The name is also the key under which the scene file lists the entries.
YUVO_REGISTER(TestInspectorPage) { type.Field("availableFields", &TestInspectorPage::availableFields); }
