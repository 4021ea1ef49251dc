/*
 * Tests how components store and restore their state through two kinds of record. A game-save
 * record is offered to the components below a group, one after another, until one recognises the
 * object id and takes it. An editor record goes to the components of a single object, which all
 * read from or add to the same ordered key map. Small components defined here implement these
 * interfaces, and those with a game-save record log each offer in a shared list, so the tests can
 * check who was asked and in what order. Both paths depend on component order, and the shared map
 * on distinct keys.
 */
#include "foundation/records/component_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "foundation/level/scene_game_object.h"
#include "foundation/records/custom_inspector.h"
#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"
#include "tests/support/engine_fixture.h"

using namespace ProjectHalcyra;

namespace {

std::vector<std::string>& Offers() {
    // One list serves all components and tests in this file, so it has to be emptied before a
    // sequence of offers is compared.
    static std::vector<std::string> offers;
    return offers;
}

// A door lock with a game-save record and an editor record.
class TestLock : public engine::Behaviour, public IGameSaveLoadComponentData, public Tavrel::ITavrelSaveLoadComponentData {
    YUVO_COMPONENT(TestLock, engine::Behaviour)
public:
    // The initial values differ from the defaults used when loading (true against false, a name
    // against empty text), so a test can tell an untouched lock from one loaded with absent keys.
    bool locked = true;
    std::string keyIdent = "template_key";

    bool LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) override {
        // The offer is logged before the id check, so refusals show up in the list too.
        Offers().push_back(name() + ":TestLock");
        // Returning false without changing anything passes the record on to the next component;
        // returning true ends the search.
        if (!IsOwnObjectId(*this, objId)) return false;
        locked = data.GetParameterBoolValue("Locked", false);
        return true;
    }
    ParameterMapPtr SaveGameComponentData(ParameterMapPtr oParams) override {
        oParams->Add("Locked", locked);
        return oParams;
    }
    // There is no id check here, because the caller has already chosen the object this record
    // belongs to.
    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override {
        locked = data.GetParameterBoolValue("Locked", false);
        keyIdent = data.GetParameterStringValue("KeyIdent", "");
    }
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override {
        // The same key is used in the game-save record. That is no clash, since the two records
        // are separate maps.
        oParams->Add("Locked", locked);
        oParams->Add("KeyIdent", keyIdent);
        return oParams;
    }
};

// A counter with a game-save record only.
class TestCounter : public engine::Behaviour, public IGameSaveLoadComponentData {
    YUVO_COMPONENT(TestCounter, engine::Behaviour)
public:
    int count = 0;
    bool LoadGameComponentData(std::int32_t objId, const SaveDataNodeParameters& data) override {
        Offers().push_back(name() + ":TestCounter");
        if (!IsOwnObjectId(*this, objId)) return false;
        // An absent key resets the counter to 0 instead of keeping its current value.
        count = data.GetParameterIntValue("Count", 0);
        return true;
    }
    ParameterMapPtr SaveGameComponentData(ParameterMapPtr oParams) override {
        oParams->Add("Count", count);
        return oParams;
    }
};

// A label with an editor record whose key differs from the lock's, or not.
class TestLabel : public engine::Behaviour, public Tavrel::ITavrelSaveLoadComponentData {
    YUVO_COMPONENT(TestLabel, engine::Behaviour)
public:
    // The key can be changed per instance, so two labels on one object can be made to clash or
    // not. The second key is derived from it: "Caption" also gives "CaptionSize".
    std::string key = "Text";
    std::string text = "template text";
    int size = 12;
    void LoadTavrelComponentData(const SaveDataNodeParameters& data) override {
        text = data.GetParameterStringValue(key, "");
        size = data.GetParameterIntValue(key + "Size", 0);
    }
    ParameterMapPtr SaveTavrelComponentData(ParameterMapPtr oParams) override {
        oParams->Add(key, text);
        oParams->Add(key + "Size", size);
        return oParams;
    }
};

// Implements neither record interface, so lookups and saving have to pass over it.
class TestPlain : public engine::Behaviour {
    YUVO_COMPONENT(TestPlain, engine::Behaviour)
};

// Returns the keys in the map's own iteration order, which the tests expect to be the order of
// insertion, not an alphabetical one.
std::vector<std::string> Keys(const ParameterMap& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

class ComponentRecords : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Offers logged by an earlier test would otherwise show up in this one's comparisons.
        Offers().clear();
    }
    // A placed object under parent with the given id.
    static engine::GameObject* Placed(const char* name, engine::Transform* parent, int id) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        // The id lives in a component of its own beside the ones that save data. An object without
        // that component matches no id.
        go->AddComponent<SceneGameObject>()->objectId = id;
        return go;
    }
};

TEST_F(ComponentRecords, InterfacesAreFoundInComponentOrder) {
    engine::GameObject* a = engine::GameObject::Create("A");
    // The two objects hold their components in opposite orders, so a lookup that sorted by type
    // instead of by position would fail on one of them.
    auto* aCounter = a->AddComponent<TestCounter>();
    a->AddComponent<TestPlain>();
    auto* aLock = a->AddComponent<TestLock>();
    auto* aLabel = a->AddComponent<TestLabel>();
    engine::GameObject* b = engine::GameObject::Create("B");
    auto* bLabel = b->AddComponent<TestLabel>();
    auto* bLock = b->AddComponent<TestLock>();
    auto* bCounter = b->AddComponent<TestCounter>();

    EXPECT_EQ(a->GetComponents<IGameSaveLoadComponentData>(),
              (std::vector<IGameSaveLoadComponentData*>{aCounter, aLock}));
    EXPECT_EQ(b->GetComponents<IGameSaveLoadComponentData>(),
              (std::vector<IGameSaveLoadComponentData*>{bLock, bCounter}));
    EXPECT_EQ(a->GetComponents<Tavrel::ITavrelSaveLoadComponentData>(),
              (std::vector<Tavrel::ITavrelSaveLoadComponentData*>{aLock, aLabel}));
    EXPECT_EQ(b->GetComponents<Tavrel::ITavrelSaveLoadComponentData>(),
              (std::vector<Tavrel::ITavrelSaveLoadComponentData*>{bLabel, bLock}));
    EXPECT_EQ(a->GetComponent<Tavrel::LevelDesigner::ITavrelCustomInspector>(), nullptr);
    // A component removed at run time is gone for the lookup at once.
    engine::Destroy(aLock);
    // The check comes straight after Destroy with no frame stepped between, so a removal that took
    // effect later would be noticed.
    EXPECT_EQ(a->GetComponents<IGameSaveLoadComponentData>(), (std::vector<IGameSaveLoadComponentData*>{aCounter}));
}

TEST_F(ComponentRecords, EditorRecordHoldsTheContainersKeysThenEachComponentsInComponentOrder) {
    engine::GameObject* obj = engine::GameObject::Create("Door");
    // A component without a record comes first, to show that it adds no keys and does not stop the
    // ones after it.
    obj->AddComponent<TestPlain>();
    auto* label = obj->AddComponent<TestLabel>();
    auto* lock = obj->AddComponent<TestLock>();
    label->text = "door_label";
    label->size = 18;
    lock->locked = false;
    lock->keyIdent = "cellar_key";

    auto record = std::make_shared<ParameterMap>();
    record->Add("ObjName", "Door");  // the container's own keys come first
    record->Add("ObjectID", 7);
    ParameterMapPtr out = Tavrel::SaveTavrelComponentsData(*obj, record);
    // The components fill the caller's map in place, and the same pointer comes back.
    EXPECT_EQ(out, record);
    EXPECT_EQ(Keys(*record), (std::vector<std::string>{"ObjName", "ObjectID", "Text", "TextSize", "Locked", "KeyIdent"}));

    // Through a level file and back, into an object made from the template.
    auto doc = SaveData::Create("LEVEL");
    doc->AddNode(SaveDataNodeParameters::Create("GameObject", record));
    SaveDataPtr read = LoadDataEngine::ReadFromString(SaveDataEngine::WriteToString(*doc));
    // This refers to data owned by the document just read, so that document must stay alive while
    // the record is in use.
    const SaveDataNodeParameters& saved = *read->GetNode(0)->mainNodeData;
    // Writing to text and reading back must keep the key order as well as the keys.
    EXPECT_EQ(Keys(*saved.nodeParameters), Keys(*record));

    engine::GameObject* copy = engine::GameObject::Create("Door");
    auto* copyLabel = copy->AddComponent<TestLabel>();
    auto* copyLock = copy->AddComponent<TestLock>();
    Tavrel::LoadTavrelComponentsData(*copy, saved);
    // The copy started with the template's values, so these results can only come from the record.
    EXPECT_EQ(copyLabel->text, "door_label");
    EXPECT_EQ(copyLabel->size, 18);
    EXPECT_FALSE(copyLock->locked);
    EXPECT_EQ(copyLock->keyIdent, "cellar_key");
}

TEST_F(ComponentRecords, AbsentEditorKeysGiveTheGettersDefaultsNotTheTemplatesValues) {
    engine::GameObject* obj = engine::GameObject::Create("Door");
    auto* label = obj->AddComponent<TestLabel>();
    auto* lock = obj->AddComponent<TestLock>();
    auto record = SaveDataNodeParameters::Create("GameObject");
    // One key of four is present. Loading still assigns the other three fields, so a record must
    // hold every value that is meant to survive.
    record->AddParameter("KeyIdent", "attic_key");
    Tavrel::LoadTavrelComponentsData(*obj, *record);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(label->size, 0);
    EXPECT_FALSE(lock->locked);  // the template said true
    EXPECT_EQ(lock->keyIdent, "attic_key");
}

TEST_F(ComponentRecords, ASecondComponentAddingAKeyOfTheRecordIsAnError) {
    engine::GameObject* obj = engine::GameObject::Create("Door");
    auto* first = obj->AddComponent<TestLabel>();
    auto* second = obj->AddComponent<TestLabel>();
    first->text = "first";
    second->text = "second";
    auto record = std::make_shared<ParameterMap>();
    // The first label has added its two keys when the second tries to add "Text" again. The
    // exception leaves the map partly filled, with the first label's values intact, so a caller
    // should not treat it as a complete record.
    EXPECT_THROW(Tavrel::SaveTavrelComponentsData(*obj, record), SaveDataDuplicateKeyError);
    EXPECT_EQ(Keys(*record), (std::vector<std::string>{"Text", "TextSize"}));
    EXPECT_EQ(record->Find("Text")->ToText(), "first");
    // Distinct keys are fine.
    second->key = "Caption";
    // A new map is needed, because the old one already holds "Text" and the first label would now
    // clash with its own earlier entry.
    auto fresh = std::make_shared<ParameterMap>();
    EXPECT_NO_THROW(Tavrel::SaveTavrelComponentsData(*obj, fresh));
    EXPECT_EQ(Keys(*fresh), (std::vector<std::string>{"Text", "TextSize", "Caption", "CaptionSize"}));
}

class OfferedRecord : public ComponentRecords {
protected:
    // [INTERACTS]: Box (1: TestCounter), Door (2: TestCounter, TestLock), Shelf/Jar (4: TestLock,
    // one group deeper), Crate (3: TestCounter, inactive)
    void SetUp() override {
        ComponentRecords::SetUp();
        group = engine::GameObject::Create("[INTERACTS]");
        box = Placed("Box", group->transform(), 1)->AddComponent<TestCounter>();
        engine::GameObject* door = Placed("Door", group->transform(), 2);
        doorCounter = door->AddComponent<TestCounter>();
        doorLock = door->AddComponent<TestLock>();
        // The shelf carries no object id and no record; it is there to put the jar one level
        // further down.
        engine::GameObject* shelf = engine::GameObject::Create("Shelf", group->transform());
        jar = Placed("Jar", shelf->transform(), 4)->AddComponent<TestLock>();
        engine::GameObject* crateObj = Placed("Crate", group->transform(), 3);
        crate = crateObj->AddComponent<TestCounter>();
        // Switched off after its components are added; the search is expected to pass the crate
        // by.
        crateObj->SetActive(false);
        record = SaveDataNodeParameters::Create("GameObject");
        // This id matches none of the placed objects. Matching goes by the id passed to the offer
        // call, not by the one in the record.
        record->AddParameter("ObjectID", "0");
        record->AddParameter("Parent", "[INTERACTS]");
        // Values are stored as text and converted by the getters. Both a count and a lock state
        // are present, so whichever component takes the record shows a visible change.
        record->AddParameter("Count", "9");
        record->AddParameter("Locked", "False");
    }
    engine::GameObject* group = nullptr;
    TestCounter* box = nullptr;
    TestCounter* doorCounter = nullptr;
    TestLock* doorLock = nullptr;
    TestLock* jar = nullptr;
    TestCounter* crate = nullptr;
    SaveDataNodeParametersPtr record;
};

TEST_F(OfferedRecord, GoesInHierarchyOrderToTheFirstComponentThatTakesItsId) {
    struct Case {
        int objId;
        bool taken;
        std::vector<std::string> offers;
    } cases[] = {
        {1, true, {"Box:TestCounter"}},
        {2, true, {"Box:TestCounter", "Door:TestCounter"}},  // the door's lock is not asked
        {4, true, {"Box:TestCounter", "Door:TestCounter", "Door:TestLock", "Jar:TestLock"}},
        {3, false, {"Box:TestCounter", "Door:TestCounter", "Door:TestLock", "Jar:TestLock"}},  // inactive: not searched
        {9, false, {"Box:TestCounter", "Door:TestCounter", "Door:TestLock", "Jar:TestLock"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objId);
        Offers().clear();
        // For id 4 the box, the door's counter and the door's lock refuse in turn before the jar
        // accepts. For id 9 the same four are asked and all refuse.
        EXPECT_EQ(OfferGameComponentData(*group, c.objId, *record), c.taken);
        EXPECT_EQ(Offers(), c.offers);
    }
    // These checks see the sum of all cases: ids 1, 2 and 4 each changed one component, and the
    // two failed offers changed none.
    EXPECT_EQ(box->count, 9);
    EXPECT_EQ(doorCounter->count, 9);
    EXPECT_TRUE(doorLock->locked);  // never matched
    EXPECT_FALSE(jar->locked);
    EXPECT_EQ(crate->count, 0);
}

TEST_F(OfferedRecord, ComponentsOfOtherObjectsKeepTheirState) {
    // Values other than 0 and the record's 9 make both a reset and a wrongful load visible.
    box->count = 5;
    doorCounter->count = 6;
    EXPECT_FALSE(OfferGameComponentData(*group, 42, *record));
    EXPECT_EQ(box->count, 5);
    EXPECT_EQ(doorCounter->count, 6);
    EXPECT_TRUE(doorLock->locked);
    // An object without an object id never matches, not even -1.
    auto* loose = engine::GameObject::Create("Loose", group->transform())->AddComponent<TestCounter>();
    EXPECT_FALSE(IsOwnObjectId(*loose, -1));
    EXPECT_FALSE(OfferGameComponentData(*group, -1, *record));
    // The record's count of 9 did not reach it, so -1 does not act as a match for a missing id.
    EXPECT_EQ(loose->count, 0);
}

TEST_F(OfferedRecord, AHiddenGroupIsNotSearched) {
    group->SetActive(false);
    EXPECT_FALSE(OfferGameComponentData(*group, 1, *record));
    // The empty list shows that the components were not even asked, as opposed to being asked and
    // refusing.
    EXPECT_TRUE(Offers().empty());
    EXPECT_EQ(box->count, 0);
}

TEST_F(OfferedRecord, TwoComponentsOfOneObjectWriteOneSharedRecordInComponentOrder) {
    doorCounter->count = 3;
    doorLock->locked = false;
    auto map = std::make_shared<ParameterMap>();
    map->Add("ObjectID", 2);
    map->Add("Parent", "[INTERACTS]");
    // Asking one component for the interface also finds its siblings on the same object. Each adds
    // to the map the previous one left, so "Count" precedes "Locked" as the counter was added
    // first.
    for (IGameSaveLoadComponentData* c : doorLock->GetComponents<IGameSaveLoadComponentData>())
        EXPECT_EQ(c->SaveGameComponentData(map), map);
    EXPECT_EQ(Keys(*map), (std::vector<std::string>{"ObjectID", "Parent", "Count", "Locked"}));
}

}  // namespace

// The registrations stand outside the unnamed namespace but can still name its classes, which are
// visible throughout this source file.
YUVO_REGISTER(TestLock) {}
YUVO_REGISTER(TestCounter) {}
YUVO_REGISTER(TestLabel) {}
YUVO_REGISTER(TestPlain) {}
