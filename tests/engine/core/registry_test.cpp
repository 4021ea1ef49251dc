/*
 * Exercises access to components by name: sending messages, reading and writing fields, and
 * running the calls stored in an ActionList. Small behaviours register their members under text
 * names, and the tests then reach them through those names and read back what the behaviours
 * recorded. Values travel as Value or JSON and are converted to the member's own type, or refused
 * when the kind does not fit. The last test builds objects from JSON, so it also covers how paths
 * in a call turn into object arguments.
 */
#include <gtest/gtest.h>

#include "engine/core/action_list.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
// Each method appends its name, and its argument if it has one, to got, so a test can tell which
// method ran, in what order and with which converted value.
class LevelScript : public Behaviour {
    YUVO_COMPONENT(LevelScript, Behaviour)
public:
    std::vector<std::string> got;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "x";
    std::vector<int> numbers;
    int count = 0;
    double offsetDays = 0;
    Rect area;
    void EventOpen() { got.push_back("EventOpen"); }
    void EventNamed(std::string s) { got.push_back("EventNamed:" + s); }
    void AddAmmo(int n) { got.push_back("AddAmmo:" + std::to_string(n)); }
    void SetSpeed(float f) { got.push_back("SetSpeed:" + std::to_string(f)); }
};
class Fader : public Behaviour {
    YUVO_COMPONENT(Fader, Behaviour)
public:
    float alpha = 1;
    int redraws = 0;
    void SetAlpha(float a) {
        // Writing the current value again must leave redraws alone; the property test relies on
        // this to count real changes.
        if (a == alpha) return;
        alpha = a;
        ++redraws;
    }
};
// A row of a list: its click calls pass the row (or a part of it) on.
class Row : public Behaviour {
    YUVO_COMPONENT(Row, Behaviour)
public:
    ActionList onClick;
    std::vector<std::string> got;
    void Select(GameObject* g) { got.push_back("Select:" + (g ? g->Path() : std::string("none"))); }
    // Takes the base Object type, so the cast decides what arrived: a component is recorded as
    // type@path, while null or an object that is no component gives "Pick:none".
    void Pick(Object* o) {
        auto* c = dynamic_cast<Component*>(o);
        got.push_back(std::string("Pick:") + (c ? c->GetType().name + "@" + c->gameObject()->Path() : "none"));
    }
};
// Shares the method name EventOpen with LevelScript, which lets one message have two receivers on
// the same object.
class Other : public Behaviour {
    YUVO_COMPONENT(Other, Behaviour)
public:
    int opened = 0;
    void EventOpen() { ++opened; }
};
}  // namespace

YUVO_REGISTER(LevelScript) {
    type.Field("speed", &LevelScript::speed)
        .Field("flag", &LevelScript::flag)
        .Field("label", &LevelScript::label)
        .Field("numbers", &LevelScript::numbers)
        .Field("count", &LevelScript::count)
        .Field("offsetDays", &LevelScript::offsetDays)
        .Field("area", &LevelScript::area)
        .Method("EventOpen", &LevelScript::EventOpen)
        .Method("EventNamed", &LevelScript::EventNamed)
        .Method("AddAmmo", &LevelScript::AddAmmo)
        .Method("SetSpeed", &LevelScript::SetSpeed);
}
// Reads come straight from the member but writes go through SetAlpha; registering alpha as a plain
// field would bypass the setter and its redraw count.
YUVO_REGISTER(Fader) { type.Property("alpha", &Fader::alpha, &Fader::SetAlpha); }
YUVO_REGISTER(Other) { type.Method("EventOpen", &Other::EventOpen); }
YUVO_REGISTER(Row) {
    type.Field("onClick", &Row::onClick).Method("Select", &Row::Select).Method("Pick", &Row::Pick);
}

using Registry = testsupport::EngineTest;

TEST_F(Registry, NamedEventsReachEveryComponentThatHasTheMethod) {
    GameObject* g = GameObject::Create("_LEVEL_EXTRA_DATA_");
    auto* s = g->AddComponent<LevelScript>();
    auto* o = g->AddComponent<Other>();
    struct Case {
        const char* method;
        Value arg;
        // The number of components that accepted the call, which is what SendMessage returns.
        int receivers;
        const char* recorded;
    };
    const Case cases[] = {
        {"EventOpen", {}, 2, "EventOpen"},
        {"EventNamed", Value("kitchen"), 1, "EventNamed:kitchen"},
        {"AddAmmo", Value(12), 1, "AddAmmo:12"},
        {"SetSpeed", Value(2), 1, "SetSpeed:2.000000"},  // an int argument fits a float method
        {"AddAmmo", Value("twelve"), 0, nullptr},        // wrong kind: nobody takes it
        {"EventMissing", {}, 0, nullptr},
    };
    for (const Case& c : cases) {
        log.Clear();
        // Emptied for each case, so the comparison below sees only the calls of this message.
        s->got.clear();
        EXPECT_EQ(g->SendMessage(c.method, c.arg), c.receivers) << c.method;
        if (c.recorded) {
            EXPECT_EQ(s->got, std::vector<std::string>{c.recorded});
        }
        if (c.receivers == 0) {
            EXPECT_TRUE(log.Contains(std::string("SendMessage ") + c.method + " has no receiver! (_LEVEL_EXTRA_DATA_)"));
        }
    }
    // Only the first case names a method that Other has, so the five later messages must leave its
    // counter at one.
    EXPECT_EQ(o->opened, 1);
    // With this option the result is still 0 for a message nobody takes.
    EXPECT_EQ(g->SendMessage("EventMissing", {}, SendMessageOptions::DontRequireReceiver), 0);
}

TEST_F(Registry, FieldsByNameWithTheirTypeNames) {
    const TypeInfo* t = TypeRegistry::Find("LevelScript");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsA(Behaviour::StaticType()));
    struct Case {
        const char* field;
        const char* typeName;
        Value set;
    };
    const Case cases[] = {
        {"speed", "Single", Value(3.25f)},
        {"flag", "Boolean", Value(true)},
        {"label", "String", Value("hall")},
        {"numbers", "List<Int32>", Value(Value::List{Value(1), Value(2)})},
        {"count", "Int32", Value(5)},
        {"offsetDays", "Double", Value(2.5f)},
        {"area", "Rect", Value(Vector4{10, 20, 300, 40})},  // a core field type, no renderer needed
    };
    GameObject* g = GameObject::Create("g");
    auto* s = g->AddComponent<LevelScript>();
    for (const Case& c : cases) {
        const FieldInfo* f = t->FindField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->typeName, c.typeName);
        // Set and get both work on a Value, so each row is a round trip through the member's real
        // type. The fractions 3.25 and 2.5 are exact in binary, so comparing them for equality
        // after conversion holds.
        f->set(s, c.set);
        EXPECT_EQ(f->get(s), c.set) << c.field;
    }
    EXPECT_EQ(s->numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(s->area, Rect(10, 20, 300, 40));
    // Text does not convert to a float; the setter throws instead of storing a default.
    EXPECT_THROW(t->FindField("speed")->set(s, Value("fast")), ValueError);

    // A double keeps the full precision of the scene file, not a float's.
    LoadContext ctx;
    // 30.3 has no exact binary form: passed through a float it would come back as about
    // 30.2999992, and the equality checks below would fail.
    t->FindField("offsetDays")->fromJson(s, Json(30.3), ctx);
    EXPECT_EQ(s->offsetDays, 30.3);
    EXPECT_EQ(t->FindField("offsetDays")->toJson(s), Json(30.3));
    EXPECT_THROW(t->FindField("offsetDays")->fromJson(s, Json("soon"), ctx), std::exception);
    EXPECT_EQ(t->FindField("nope"), nullptr);
}

TEST_F(Registry, ActionListsRunBoundCallsThenCodeListenersInOrder) {
    GameObject* g = GameObject::Create("target");
    auto* s = g->AddComponent<LevelScript>();
    ActionList list;
    // The last member selects the argument: false passes the value stored in the call, true passes
    // on the value given to Invoke. Invoke("dyn") therefore yields "first" and 3 from the stored
    // values, but "dyn" from the third call.
    list.boundCalls.push_back({Ref<Object>(s), "EventNamed", Value("first"), false});
    // The target is the GameObject, not the component; AddAmmo is still found on the LevelScript
    // attached to it.
    list.boundCalls.push_back({Ref<Object>(g), "AddAmmo", Value(3), false});
    list.boundCalls.push_back({Ref<Object>(s), "EventNamed", Value(), true});
    std::vector<std::string> order;
    // A listener may ignore the invoked value, as this one does, or take it as a Value, as the
    // next one does. The returned id is what RemoveListener needs later.
    int id = list.AddListener([&] { order.push_back("code1"); });
    list.AddListener([&](const Value& v) { order.push_back("code2:" + v.AsString()); });
    list.Invoke(Value("dyn"));
    EXPECT_EQ(s->got, (std::vector<std::string>{"EventNamed:first", "AddAmmo:3", "EventNamed:dyn"}));
    EXPECT_EQ(order, (std::vector<std::string>{"code1", "code2:dyn"}));

    // Removing code listeners leaves the bound calls.
    list.RemoveListener(id);
    s->got.clear();
    order.clear();
    list.Invoke(Value("again"));
    EXPECT_EQ(order, std::vector<std::string>{"code2:again"});
    list.RemoveAllListeners();
    s->got.clear();
    list.Invoke(Value("x"));
    // The three bound calls still run after RemoveAllListeners; listenerCount covers code
    // listeners only and is 0.
    EXPECT_EQ(s->got.size(), 3u);
    EXPECT_EQ(list.listenerCount(), 0);

    // A call whose target is gone is skipped.
    DestroyImmediate(g);
    // The component s belonged to g, so the targets of all three bound calls are gone. The list
    // holds them as Ref, which can tell this; the call only has to return normally.
    list.Invoke(Value("x"));
}

TEST_F(Registry, PropertiesWrittenByNameGoThroughTheirSetter) {
    auto* f = GameObject::Create("f")->AddComponent<Fader>();
    const FieldInfo* field = Fader::StaticType().FindField("alpha");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->typeName, "Single");
    field->set(f, Value(0.25f));
    field->set(f, Value(0.25f));  // the setter sees no change
    EXPECT_FLOAT_EQ(f->alpha, 0.25f);
    // Alpha starts at 1, so the first write changes it and counts one redraw, and the second finds
    // 0.25 already there.
    EXPECT_EQ(f->redraws, 1);
    EXPECT_EQ(field->get(f), Value(0.25f));
}

TEST_F(Registry, ActionRowsCarryObjectArgumentsAndARowMayPassItself) {
    // Paths are relative to the object holding the row: "." is that object, "Label" its child, and
    // a suffix such as ":Row" picks the component of that type instead of the object. The child
    // needs its own Row for "Label:Row" to find something.
    const char* row = R"({"name": "Row", "components": [{"type": "Row", "onClick": [
        {"target": ".", "method": "Select", "argObject": "."},
        {"target": ".:Row", "method": "Pick", "argObject": "Label:Row"},
        {"target": ".", "method": "Select", "argObject": "Label"}]}],
      "children": [{"name": "Label", "components": [{"type": "Row"}]}]})";
    World& w = World::Get();
    LoadContext ctx;
    // The depth is raised only while the tree is built. References are resolved after that,
    // because "Label" is a child of the row that names it, and the active state is refreshed last,
    // once the references are set.
    ++w.buildDepth;
    GameObject* g = SceneLoader::BuildObject(Json::parse(row), nullptr, scene, ctx);
    --w.buildDepth;
    ctx.roots = {g};
    ctx.ResolveAll();
    w.RefreshActive(g);
    auto* r = g->GetComponent<Row>();
    r->onClick.Invoke();
    EXPECT_EQ(r->got, (std::vector<std::string>{"Select:Row", "Pick:Row@Row/Label", "Select:Row/Label"}));

    // A copy's rows pass the copy, not the original.
    GameObject* list = GameObject::Create("List");
    GameObject* copy = Instantiate(g, list->transform());
    // Path() is read when the call runs, so renaming after the copy still shows up in the recorded
    // text.
    copy->SetName("Row (1)");
    auto* rc = copy->GetComponent<Row>();
    rc->onClick.Invoke();
    EXPECT_EQ(rc->got, (std::vector<std::string>{"Select:List/Row (1)", "Pick:Row@List/Row (1)/Label",
                                                 "Select:List/Row (1)/Label"}));

    // Both forms at once, or a path that is not text, are refused.
    for (const char* bad : {R"([{"target": ".", "method": "Select", "arg": 1, "argObject": "."}])",
                            R"([{"target": ".", "method": "Select", "argObject": 3}])"}) {
        // A fresh list and context for each bad input, so nothing left by the first refusal can
        // affect the second.
        ActionList l;
        LoadContext c;
        EXPECT_THROW(FieldTraits<ActionList>::FromJson(l, Json::parse(bad), c), std::exception) << bad;
    }
}
