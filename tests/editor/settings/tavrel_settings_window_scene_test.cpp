// The settings window's one setting: the reference resolution of the interface.

#include "editor/settings/tavrel_settings_window.h"

#include <gtest/gtest.h>

#include "tests/editor/tavrel_fixture.h"

namespace {

using tavreltest::TavrelTest;

class SettingsWindowTest : public TavrelTest {
protected:
    Tavrel::TavrelSettingsWindow* window() {
        return Get<Tavrel::TavrelSettingsWindow>("[TAVREL]/MAIN/[WINDOWS]/TavrelSettingsWindow");
    }
    engine::Vector2 Reference() { return hub->editorCanvasScaler->referenceResolution(); }
};

// What the Engine makes of the stored choice at the next start is the Engine's test.
TEST_F(SettingsWindowTest, AChoiceSetsTheReferenceAtOnceAndIsSavedToDisk) {
    struct Case {
        int choice;
        engine::Vector2 now;
    } cases[] = {
        {2, {3840, 2160}},
        {1, {2560, 1440}},
        {0, {1920, 1080}},
        // Outside the table: the scaler stays as it was, yet the value is stored.
        {5, {2560, 1440}},
    };
    for (const Case& c : cases) {
        if (c.choice == 5) window()->ChangeResolution(1);
        window()->dropdownResolution->SetValue(c.choice == 5 ? 0 : c.choice);
        window()->ChangeResolution(c.choice);
        EXPECT_EQ(Reference(), c.now) << c.choice;
        engine::PlayerPrefs::Store().Reload();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("tv_ScreenResolution", -1), c.choice);
    }
}

TEST_F(SettingsWindowTest, TheWindowShowsTheStoredChoiceWithoutApplyingItAndSwitchesHotkeysOff) {
    engine::PlayerPrefs::SetInt("tv_ScreenResolution", 2);
    window()->ShowWindow();
    EXPECT_EQ(window()->dropdownResolution->value(), 2);
    EXPECT_EQ(Reference(), engine::Vector2(1920, 1080));  // no change event was raised
    EXPECT_FALSE(hub->hotkeysWork);
    window()->dropdownResolution->SetValue(1);  // the user's pick goes through the event
    EXPECT_EQ(Reference(), engine::Vector2(2560, 1440));
    window()->HideWindow();
    EXPECT_TRUE(hub->hotkeysWork);
    EXPECT_FALSE(Active("[TAVREL]/MAIN/[WINDOWS]/TavrelSettingsWindow"));
}

}  // namespace
