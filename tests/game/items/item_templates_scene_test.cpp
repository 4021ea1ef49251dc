// The item templates under "GameItems/": each builds, names itself in every
// language, has a model and an icon, and the game's catalogue lists it.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/resources.h"
#include "engine/render/components.h"
#include "tests/game/items/items_fixture.h"

namespace itemstest {
namespace {

using TemplatesTest = ItemsTest;

// Walks the templates in the assets folder and gathers their idents on the way; the checks across
// templates come after the loop, once the list is whole.
TEST_F(TemplatesTest, EveryTemplateBuildsACompleteItemThatTheCatalogueLists) {
    engine::Resources::SetAssetsFolder(YUVO_SOURCE_ASSETS_DIR);
    std::vector<std::string> paths = engine::Resources::ListTemplates("GameItems");
    // A floor on the count keeps the loop from passing by having nothing to check.
    ASSERT_GE(paths.size(), 15u);
    auto catalogue = engine::Resources::LoadJson("scenes/Initialize.scene.json");
    ASSERT_TRUE(catalogue);
    // The catalogue is searched as flat text, so a path counts wherever in the scene it stands.
    const std::string text = catalogue->dump();
    std::vector<std::string> idents;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        engine::GameObject* go = engine::Resources::InstantiateTemplate(path);
        ASSERT_TRUE(go);
        auto* item = go->GetComponent<GameItem>();
        ASSERT_TRUE(item);
        EXPECT_EQ(GameItem::kTemplateFolder + go->name(), path);  // a loaded stack is found again by its name
        for (int lang = 0; lang < 14; ++lang) EXPECT_FALSE(item->itemName.GetTextFromIndex(lang).empty()) << lang;
        for (int lang = 0; lang < 14; ++lang) EXPECT_FALSE(item->descr.GetTextFromIndex(lang).empty()) << lang;
        // An ASSERT and not an EXPECT, since the next line goes through the pointer.
        ASSERT_TRUE(item->Model());
        EXPECT_FALSE(item->Model()->GetComponentsInChildren<engine::MeshRenderer>().empty());
        EXPECT_TRUE(item->icon);
        EXPECT_GT(item->pickupPreviewSize, 0.f);
        EXPECT_GE(item->currStackCount, 1);
        EXPECT_LE(item->currStackCount, item->maxStackInBag);
        // Used from the inventory: consumables carry their effect.
        if (item->canUseFromInventory && item->itemType == GameItem::ItemType::Consumable) {
            EXPECT_TRUE(go->GetComponent<UseGameItemEvent>());
        }
        // The quotes on both sides make the whole string match, so a path that is merely the start
        // of a longer one does not count as listed.
        EXPECT_NE(text.find("\"" + path + "\""), std::string::npos);
        idents.push_back(item->ident);
    }
    // Sorting serves both checks below: adjacent_find sees equal idents only when they are
    // neighbours, and binary_search needs a sorted range.
    std::sort(idents.begin(), idents.end());
    EXPECT_EQ(std::adjacent_find(idents.begin(), idents.end()), idents.end()) << "two templates share an ident";
    for (const char* needed : {"flashlight", "lockpick", "sledgehammer", "key_house", "handgun", "ammo_handgun", "shotgun",
                               "ammo_shotgun", "stick", "medkit", "max_hp_up", "film_reel", "film_frames", "film_glue",
                               "film_reel_upgraded", "bag"})
        EXPECT_TRUE(std::binary_search(idents.begin(), idents.end(), std::string(needed))) << needed;
    engine::Resources::SetAssetsFolder("");
}

}  // namespace
}  // namespace itemstest
