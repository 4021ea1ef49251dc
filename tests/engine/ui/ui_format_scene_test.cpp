/*
 * Checks that a UI can be built from data: the type registry finds the toolkit's components by
 * name, and a scene file yields a window whose widgets call methods of a script. The script
 * registers its methods under string names and writes down the calls it gets, so a run of mouse
 * and key input can be compared with one list at the end. The fixture sets the scene folder before
 * a test loads anything. A scene with a malformed value must load nothing at all.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/scene.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace uitest;

namespace {

// The window's script: what its widgets call by name.
class WindowScript : public Behaviour {
    YUVO_COMPONENT(WindowScript, Behaviour)
public:
    std::vector<std::string> got;
    // Adding 0.5 before the cast rounds to the nearest percent; truncation alone would turn 79.99
    // into 79.
    void SetVolume(float v) { got.push_back("volume " + std::to_string(static_cast<int>(v * 100 + 0.5f))); }
    void SetCount(std::string s) { got.push_back("count " + s); }
    void SetMute(bool on) { got.push_back(on ? "mute on" : "mute off"); }
    void Close() { got.push_back("close"); }
};

}  // namespace

YUVO_REGISTER(WindowScript) {
    type.Method("SetVolume", &WindowScript::SetVolume)
        .Method("SetCount", &WindowScript::SetCount)
        .Method("SetMute", &WindowScript::SetMute)
        .Method("Close", &WindowScript::Close);
}

class UIFormat : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // By the test data folder, not __FILE__: a compiler cache may make that relative.
        SceneManager::SetSceneFolder(
            (std::filesystem::path(YUVO_TEST_DATA_DIR).parent_path() / "engine" / "ui" / "data" / "scenes").string());
    }
};

TEST_F(UIFormat, EveryComponentOfTheToolkitIsRegistered) {
    for (const char* name : {"Canvas", "CanvasScaler", "CanvasGroup", "RectTransform", "Image", "RawImage", "Text",
                             "Outline", "Button", "Toggle", "ToggleGroup", "Slider", "Scrollbar", "Dropdown",
                             "InputField", "ScrollRect", "Mask", "RectMask2D", "HorizontalLayoutGroup",
                             "VerticalLayoutGroup", "GridLayoutGroup", "ContentSizeFitter", "LayoutElement",
                             "EventSystem", "ColorPicker"}) {
        const TypeInfo* t = TypeRegistry::Find(name);
        ASSERT_NE(t, nullptr) << name;
        EXPECT_TRUE(t->isComponent) << name;
        EXPECT_TRUE(t->addTo) << name;
    }
    // The assertion in the loop ends the test on a missing name, so this lookup cannot be null
    // here.
    EXPECT_TRUE(TypeRegistry::Find("RectTransform")->IsA(Transform::StaticType()));
}

TEST_F(UIFormat, AWindowFromASceneFileWorks) {
    ASSERT_NE(SceneManager::LoadScene("UIWindow"), nullptr);
    Step();
    GameObject* window = GameObject::Find("Canvas/Window");
    ASSERT_NE(window, nullptr);
    auto* script = window->GetComponent<WindowScript>();
    // Scaled by the height: 600 / 300.
    Canvas* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_EQ(canvas->sortingOrder(), 2);
    Rect w = ScreenRectOf(window->transform());
    EXPECT_EQ(w, Rect(100, 100, 600, 400));
    // The column: title at the top inside the padding, rows below with spacing (screen units double).
    Rect title = ScreenRectOf(window->transform()->Find("Title"));
    // The window's top is at 500. Ten units of padding take 20 pixels, so the title's top is at
    // 480, and its 30 units of height put its bottom at 420.
    EXPECT_EQ(title, Rect(120, 480 - 60, 560, 60));
    Rect volume = ScreenRectOf(window->transform()->Find("Volume"));
    EXPECT_NEAR(volume.yMax(), title.yMin() - 10, 0.01f);
    auto* slider = window->transform()->Find("Volume")->gameObject()->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->fillRect()->anchorMax().x, 0.5f);
    // "type" names the component, so a scene file gives an image's kind as "imageType".
    EXPECT_EQ(window->transform()->Find("Volume/Background")->gameObject()->GetComponent<Image>()->type(),
              Image::Type::Sliced);
    EXPECT_NEAR(canvas->drawList().commands.front().v[0].color.a, 0.94f * 0.9f, 0.01f);  // #..F0 in a 0.9 group

    // The order of the input from here on fixes the order of the entries compared at the end.
    Rect ok = ScreenRectOf(window->transform()->Find("OK"));
    Click(ok.center());
    Rect mute = ScreenRectOf(window->transform()->Find("Mute"));
    Click(mute.center());
    // The slider's handle area spans the row less 10 units at each end.
    MouseDown({volume.xMin() + 20 + (volume.width - 40) * 0.8f, volume.center().y});
    // Released where it was pressed, so the value moves once and a single volume entry is
    // expected.
    MouseUp({volume.xMin() + 20 + (volume.width - 40) * 0.8f, volume.center().y});
    Click(ScreenRectOf(window->transform()->Find("Count")).center());
    // The letter is dropped, and the script hears of the text once, as 124, not once per
    // character.
    Type("12x4");
    Key(KeyCode::Return);
    EXPECT_EQ(script->got, (std::vector<std::string>{"close", "mute off", "volume 80", "count 124"}));
}

TEST_F(UIFormat, ABadRectTransformValueIsReportedAndLoadsNothing) {
    // A failed load leaves a log entry but no scene and no object, not even an inactive one; the
    // closing frame must run without them.
    EXPECT_EQ(SceneManager::LoadScene("UIBroken"), nullptr);
    EXPECT_TRUE(log.ContainsPart("RectTransform.anchorMin: expected [x, y]"));
    EXPECT_EQ(SceneManager::GetSceneByName("UIBroken"), nullptr);
    EXPECT_EQ(GameObject::FindIncludingInactive("Bad"), nullptr);
    Step();
}
