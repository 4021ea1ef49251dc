/*
 * Covers how a placed object becomes a GameObject node, how its overrides are read back, and how
 * the next object id is chosen. MakeGameObjectNode writes the record's own keys, lets a callback
 * add component keys, and then adds the overrides and the scene path. ReadBack sends such a node
 * through real XML text, and LoadObjectOverrides rebuilds the overrides from it, limited by the
 * number of objects in the instance. The id tests work on plain numbers.
 */
#include "leveldesigner/level/placed_object_record.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"

using namespace ProjectHalcyra;
using namespace Tavrel::LevelDesigner;

namespace {

// One document holding `node`, written and read back: values become text.
SaveDataNodeParametersPtr ReadBack(SaveDataNodeParametersPtr node) {
    // The node is nested under a GameScene and fetched again by the name GameObject, so a node of
    // another name would not be found.
    SaveDataPtr doc = SaveData::Create("LEVEL");
    doc->AddNode(SaveDataNodeParameters::Create("GameScene"), node);
    SaveDataPtr read = LoadDataEngine::ReadFromString(SaveDataEngine::WriteToString(*doc));
    return read->GetNode("GameScene")->GetSubNode("GameObject");
}

TEST(PlacedObjectRecord, CrateWithoutOverridesWritesItsKnownLine) {
    PlacedObjectRecord crate;
    crate.objName = "Crate";
    crate.pos = {1.234f, 0.0f, -7.5f};
    crate.rot = {0.0f, 270.0f, 0.0f};
    crate.layer = "Base Layer";
    crate.scenePath = "[INTERACTS]";
    SaveDataPtr doc = SaveData::Create("LEVEL");
    doc->AddNode(SaveDataNodeParameters::Create("GameScene"), MakeGameObjectNode(crate));
    // The whole element is matched, which fixes key order and number format as well: 1.234 is cut
    // to two decimals, scale defaults to 1, and switched-off overrides leave just their three
    // False flags.
    EXPECT_NE(SaveDataEngine::WriteToString(*doc).find(
                  "<GameObject ObjName=\"Crate\" Pos=\"(1.23, 0.00, -7.50)\" Rot=\"(0.00, 270.00, 0.00)\" "
                  "Scl=\"(1.00, 1.00, 1.00)\" ObjId=\"0\" Layer=\"Base Layer\" OverwriteVexelObject=\"False\" "
                  "OverwriteHierarchy=\"False\" OverwriteColliders=\"False\" ScenePath=\"[INTERACTS]\" />"),
              std::string::npos);
}

TEST(PlacedObjectRecord, ComponentKeysComeBeforeTheOverridesAndMayNotRepeatAKey) {
    PlacedObjectRecord o;
    o.objName = "Door";
    // The callback runs after the six base keys, so its key lands at index 6. Three override flags
    // and ScenePath follow, which makes 11 keys in all.
    auto node = MakeGameObjectNode(o, [](SaveDataNodeParameters& p) { p.AddParameter("Locked", true); });
    std::vector<std::string> keys;
    for (const auto& [key, value] : *node->nodeParameters) keys.push_back(std::string(key));
    ASSERT_EQ(keys.size(), 11u);
    EXPECT_EQ(keys[6], "Locked");
    EXPECT_EQ(keys[7], "OverwriteVexelObject");
    EXPECT_EQ(keys[10], "ScenePath");

    // ObjId is already in the node when the callback runs. The repeat throws instead of replacing
    // the object's id.
    EXPECT_THROW(MakeGameObjectNode(o, [](SaveDataNodeParameters& p) { p.AddParameter("ObjId", 4); }),
                 SaveDataDuplicateKeyError);
}

TEST(ObjectOverrides, EveryOverrideSurvivesAWriteAndARead) {
    PlacedObjectRecord o;
    o.objName = "Lamp";
    // A reference, so the assignments below change the record that is written.
    ObjectOverrides& ov = o.overrides;
    ov.overwriteVexelObject = true;
    ov.isStatic = true;
    ov.tag = "Light";
    ov.layer = "Props";
    ov.overwriteHierarchy = true;
    ov.hierarchyActive = {true, false, true};
    ov.overwriteColliders = true;
    ov.colliders = {
        {ColliderKind::Box, true, false, {0.5f, 1.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, 0.0f, 0.0f, 0},
        {ColliderKind::Other, true, true, {}, {}, 0.0f, 0.0f, 0},  // a mesh: flags only
        {ColliderKind::Capsule, false, true, {0.0f, 0.9f, 0.0f}, {}, 0.3f, 1.8f, 2},
        {ColliderKind::Sphere, false, false, {1.0f, 0.0f, 0.0f}, {}, 0.123456789f, 0.0f, 0},
    };
    SaveDataNodeParametersPtr read = ReadBack(MakeGameObjectNode(o));
    // The mesh keeps its index although it gets no type key, so the capsule after it is still
    // number 2 in the text. Collider numbers start at 0.
    EXPECT_FALSE(read->ExistParameter("Collider_1_Type"));
    EXPECT_EQ(read->GetParameterStringValue("Collider_2_Direction"), "2");

    // The 3 is the instance's object count and matches the three flags, so none is dropped.
    ObjectOverrides back = LoadObjectOverrides(*read, 3);
    EXPECT_TRUE(back.isStatic);
    EXPECT_EQ(back.tag, "Light");
    EXPECT_EQ(back.layer, "Props");
    EXPECT_EQ(back.hierarchyActive, ov.hierarchyActive);
    ASSERT_EQ(back.colliders.size(), 3u);  // the mesh is not made again
    EXPECT_EQ(back.colliders[0].kind, ColliderKind::Box);
    EXPECT_TRUE(back.colliders[0].isTrigger);
    EXPECT_EQ(back.colliders[0].size.z, 3.0f);
    // Loading skips the mesh, so the capsule moves from index 2 in the record to 1 here, and the
    // sphere from 3 to 2.
    EXPECT_EQ(back.colliders[1].kind, ColliderKind::Capsule);
    EXPECT_EQ(back.colliders[1].direction, 2);
    EXPECT_FLOAT_EQ(back.colliders[1].height, 1.8f);
    EXPECT_TRUE(back.colliders[1].provideContacts);
    EXPECT_EQ(back.colliders[2].kind, ColliderKind::Sphere);
    // Radii keep about seven significant digits. With the two decimals used for positions this
    // would come back as 0.12.
    EXPECT_FLOAT_EQ(back.colliders[2].radius, 0.1234568f);
}

TEST(ObjectOverrides, RecordsPastTheInstanceOrOffOverridesAreNotApplied) {
    PlacedObjectRecord o;
    o.overrides.overwriteHierarchy = true;
    o.overrides.hierarchyActive = {false, false, false, false};
    o.overrides.overwriteColliders = true;  // and no colliders: the template's all go
    SaveDataNodeParametersPtr read = ReadBack(MakeGameObjectNode(o));
    // Four flags are stored but the instance has two objects, so the last two are dropped.
    ObjectOverrides back = LoadObjectOverrides(*read, 2);
    EXPECT_EQ(back.hierarchyActive.size(), 2u);
    // An empty list with the flag on differs from the flag being off, so the flag has to survive
    // the round trip by itself.
    EXPECT_TRUE(back.overwriteColliders);
    EXPECT_TRUE(back.colliders.empty());
    EXPECT_FALSE(back.overwriteVexelObject);

    // Counts far past the record's keys read nothing more, and quickly.
    SaveDataNodeParametersPtr huge = SaveDataNodeParameters::Create("GameObject");
    huge->AddParameter("OverwriteHierarchy", true);
    // No per-object or per-collider key follows these counts. A loop that ran to the count would
    // turn about two billion times.
    huge->AddParameter("HierarchyGameObjectsCount", INT_MAX);
    huge->AddParameter("OverwriteColliders", true);
    huge->AddParameter("CollidersCount", INT_MAX);
    huge->AddParameter("OverwriteVexelObject", false);
    huge->AddParameter("VexelObjectTag", "Ignored");
    SaveDataNodeParametersPtr hugeRead = ReadBack(huge);
    ObjectOverrides h = LoadObjectOverrides(*hugeRead, 5);
    // The flags are bounded by the instance count, not by the keys present, so five entries come
    // back even though none is stored. Colliders without keys give none.
    EXPECT_EQ(h.hierarchyActive.size(), 5u);
    EXPECT_TRUE(h.colliders.empty());
    // The tag key is there, but its override flag is false, so it is not read.
    EXPECT_TRUE(h.tag.empty());
}

TEST(NextObjectId, IsPastTheStoredCounterEveryUsedIdAndAnyHandSetId) {
    struct Case {
        std::int32_t stored;
        std::vector<std::int32_t> used;
        std::int32_t next;
    };
    // The result is the larger of the stored counter and the highest used id plus one: with 2
    // stored and 7 used it is 8. Negative ids do not pull it down, and INT_MAX stays INT_MAX
    // because adding one would overflow.
    const Case cases[] = {
        {5, {}, 5}, {5, {0, 1, 2}, 5}, {2, {0, 7, 3}, 8}, {0, {-4}, 0}, {0, {INT_MAX}, INT_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(NextObjectIdAfterLoad(c.stored, c.used), c.next) << c.stored;
    // An id set by hand moves the counter just past itself, 9 to 10, but a counter already at 12
    // does not go back.
    EXPECT_EQ(NextObjectIdAfterSet(4, 9), 10);
    EXPECT_EQ(NextObjectIdAfterSet(12, 9), 12);
}

}  // namespace
