#pragma once
// A localizer on its own object with a small text table of scene records,
// and in-memory stored preferences.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "foundation/localization/preferences.h"
#include "foundation/localization/vrax_localizator.h"
#include "tests/support/engine_fixture.h"

namespace loctest {

inline VRAX::VRAXLocalizatorBDitem Item(int id, std::string key, std::string rus, std::string eng,
                                        std::string fre = {}) {
    VRAX::VRAXLocalizatorBDitem item;
    item.id = id;
    item.key = std::move(key);
    item.rusText = std::move(rus);
    item.engText = std::move(eng);
    item.freText = std::move(fre);
    return item;
}

class LocalizatorTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        VRAX::SetPreferences(&prefs);
        go = engine::GameObject::Create(VRAX::VRAXLocalizator::kObjectName);
        go->SetActive(false);  // configured before it wakes, as a scene would
        table = go->AddComponent<VRAX::VRAXLocalizatorBD>();
        table->tableAsset = TableAsset();
        loc = go->AddComponent<VRAX::VRAXLocalizator>();
        loc->bd = table;
        go->SetActive(true);
    }
    // The table's asset; none by default, so tests fill the table themselves.
    virtual std::string TableAsset() const { return {}; }
    void TearDown() override {
        EngineTest::TearDown();
        VRAX::SetPreferences(nullptr);
        VRAX::VRAXLocalizator::deviceLocaleSource = nullptr;
    }

    VRAX::MemoryPreferenceStore prefs;
    engine::GameObject* go = nullptr;
    VRAX::VRAXLocalizatorBD* table = nullptr;
    VRAX::VRAXLocalizator* loc = nullptr;
};

}  // namespace loctest
