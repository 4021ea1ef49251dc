/*
 * Starts the localizer on live engine objects and checks which language it picks, then drives the
 * language switcher panel of a loaded scene. The first-run test builds a localizer in code for
 * each row; the scene tests write a JSON scene to a temporary folder, load it, and call the panel
 * directly or through SendMessage. The language is chosen during the first Step(), so preferences,
 * flags and device locale must be in place before it. The locale, orientation and resolution hooks
 * are static, so the scene fixture clears them after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/foundation/localization/localizator_fixture.h"

using namespace VRAX;
using L = VRAXLanguage;

namespace {

// A UI label as the switcher sees it: a component with a "text" field.
class SwitcherLabel : public engine::Behaviour {
    YUVO_COMPONENT(SwitcherLabel, engine::Behaviour)
public:
    std::string text;
};

}  // namespace

// Registration publishes the member under the name "text", which is how the switcher can write to
// a component type it was not compiled against. The scene below also creates this type by its
// name.
YUVO_REGISTER(SwitcherLabel) { type.Field("text", &SwitcherLabel::text); }

class FirstRun : public loctest::LocalizatorTest {};

// The order of choice is a stored name, then the device's language if its flag is on, then
// defaultLanguage. With "de_DE" and only Russian and English enabled, German is refused and the
// English default is stored; Ukrainian maps to Russian. The default needs no flag: bare "zh" does
// not select the enabled ChineseSimplified, and Japanese is taken although its flag is off. A
// stored name that matches no language, case included, gives English even where the default is
// Russian, and the stored text stays.
TEST_F(FirstRun, StoredPreferenceOrDeviceLanguageDecidesWhenTheLocalizerStarts) {
    struct Case {
        const char* stored;  // none: the key is absent
        const char* device;
        // The flags that are on for this row; the others are switched off. Aggregate
        // initialization keeps each list's backing array alive as long as the array of cases.
        std::initializer_list<L> enabled;
        L defaultLanguage;
        L expected;
        const char* storedAfter;
    } cases[] = {
        {nullptr, "uk_UA.UTF-8", {L::Russian, L::English}, L::English, L::Russian, "Russian"},
        {nullptr, "de_DE.UTF-8", {L::Russian, L::English}, L::English, L::English, "English"},
        {nullptr, "de_DE.UTF-8", {L::German}, L::English, L::German, "German"},
        {nullptr, "zh.UTF-8", {L::ChineseSimplified}, L::Japanese, L::Japanese, "Japanese"},
        {"", "ko_KR.UTF-8", {L::Korean}, L::English, L::Korean, "Korean"},  // empty counts as absent
        {"German", "ru_RU.UTF-8", {L::Russian, L::English}, L::English, L::German, "German"},  // flag ignored
        {"ChineseTraditional", "", {}, L::English, L::ChineseTraditional, "ChineseTraditional"},
        {"Klingon", "ru_RU.UTF-8", {L::Russian}, L::Russian, L::English, "Klingon"},  // kept, unchanged
        {"english", "", {}, L::Russian, L::English, "english"},
    };
    engine::DestroyImmediate(go);  // each case starts its own localizer
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " / " + c.device);
        prefs.Clear();
        // A null leaves the key absent, while "" is really written, so the rows reach the start
        // from two different states.
        if (c.stored) prefs.SetString("Language", c.stored);
        // The hook stays installed after this pass of the loop, so it captures its own copy of the
        // string.
        const std::string device = c.device;
        VRAXLocalizator::deviceLocaleSource = [device] { return device; };
        engine::GameObject* obj = engine::GameObject::Create("VRAX-Localizator");
        auto* l = obj->AddComponent<VRAXLocalizator>();
        // Clearing the flags first makes the row independent of what a new component has enabled.
        for (int i = 0; i < kLanguageCount; ++i) l->SetLanguageEnabled(static_cast<L>(i), false);
        for (L on : c.enabled) l->SetLanguageEnabled(on, true);
        l->defaultLanguage = c.defaultLanguage;
        EXPECT_EQ(l->currLanguage, L::English);  // until it first runs
        // The choice is made here and not in AddComponent, which is why the flags and the default
        // set above still count.
        Step();
        EXPECT_EQ(l->currLanguage, c.expected);
        EXPECT_EQ(prefs.GetString("Language", "(absent)"), c.storedAfter);
        engine::DestroyImmediate(obj);
    }
}

class LocalizatorScene : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SetPreferences(&prefs);
        // The test name in the path keeps the tests of this fixture out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("yuvo_loc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // The temporary stream is destroyed at the end of the statement, so the file is flushed
        // and closed before a test loads it. Its name is the scene name plus ".scene.json".
        std::ofstream(folder / "Localizer.scene.json") << kScene;
        engine::SceneManager::SetSceneFolder(folder.string());
        // French is enabled in the scene and the preferences start empty, so a test is in French
        // after its first Step().
        VRAXLocalizator::deviceLocaleSource = [] { return std::string("fr_FR.UTF-8"); };
    }
    // SetPreferences was given a pointer to a member of this fixture, and the resolution hook may
    // capture a test's local vector by reference. Both would dangle if they were left set for the
    // next test.
    void TearDown() override {
        // A test that swapped the text layout gets the real one back even when it stopped early.
        engine::ui::UISystem::Get().SetTextLayout(nullptr);
        EngineTest::TearDown();
        engine::SceneManager::SetSceneFolder("");
        VRAXLocalizator::deviceLocaleSource = nullptr;
        ObjectLanguageSwitcherView::orientationSource = nullptr;
        ObjectLanguageSwitcherView::referenceResolutionSetter = nullptr;
        SetPreferences(nullptr);
        std::filesystem::remove_all(folder);
    }
    // Reads the object's own active flag, so a hidden ancestor makes no difference, and a path
    // that leads nowhere counts as not shown.
    static bool Shown(const char* path) {
        engine::GameObject* root = engine::GameObject::Find("VRAX-Localizator");
        engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t && t->gameObject()->activeSelf();
    }

    // Relative to the localizer's root object; a button name is appended directly after the final
    // slash.
    static constexpr const char* kContent = "LanguageSwitcher/CANVAS/Background/Window/Scroll View/Viewport/Content/";
    // The children of Content cover the different outcomes: Russian has its flag off, German and
    // French have theirs on, Japanese starts inactive, and Decoration starts active but belongs to
    // no language. LanguageSwitcher has to stay the first child, because one test takes it with
    // GetChild(0).
    static constexpr const char* kScene = R"({
  "name": "Localizer",
  "objects": [
    {"name": "VRAX-Localizator",
     "components": [
       {"type": "VRAXLocalizatorBD", "tableAsset": "",
        "bd": [{"id": 1, "key": "door", "rusText": "Дверь", "engText": "Door", "freText": "Porte", "gerText": "Tür"}]},
       {"type": "VRAXLocalizator", "defaultLanguage": 1, "bd": "VRAX-Localizator:VRAXLocalizatorBD",
        "German": true, "French": true, "Russian": false, "targetLanguageTextForReplace": null}
     ],
     "children": [
       {"name": "LanguageSwitcher", "active": false, "children": [
         {"name": "CANVAS", "children": [{"name": "Background", "children": [{"name": "Window", "children": [
           {"name": "Scroll View", "children": [{"name": "Viewport", "children": [{"name": "Content", "children": [
             {"name": "ButtonRussian"}, {"name": "ButtonEnglish"}, {"name": "ButtonGerman"},
             {"name": "ButtonFrench"}, {"name": "ButtonJapanese", "active": false}, {"name": "Decoration"}
           ]}]}]}]}]}]}
       ]}
     ]},
    {"name": "LanguageLabel", "components": [{"type": "SwitcherLabel"}]}
  ]
})";

    MemoryPreferenceStore prefs;
    std::filesystem::path folder;
};

TEST_F(LocalizatorScene, SwitcherShowsEnabledLanguagesAndSelectionSwitchesAndNamesTheLanguage) {
    std::vector<std::pair<int, int>> resolutions;
    ObjectLanguageSwitcherView::orientationSource = [] { return ScreenOrientation::Portrait; };
    // Records what the switcher asks for when it opens: portrait gives 720 by 1280, landscape 1280
    // by 720, and without an orientation source there is no call.
    ObjectLanguageSwitcherView::referenceResolutionSetter = [&](engine::GameObject* canvas, int w, int h) {
        EXPECT_EQ(canvas->name(), "CANVAS");
        resolutions.emplace_back(w, h);
    };
    ASSERT_TRUE(engine::SceneManager::LoadScene("Localizer"));
    Step();
    VRAXLocalizator* loc = VRAXLocalizator::Instance();
    ASSERT_TRUE(loc);
    EXPECT_EQ(loc->currLanguage, L::French);  // the device's language, enabled in the scene
    EXPECT_EQ(prefs.GetString("Language"), "French");
    EXPECT_EQ(VRAXLocalizator::GetText(1), "Porte");

    auto* label = engine::GameObject::Find("LanguageLabel")->GetComponent<SwitcherLabel>();
    loc->ShowLanguageSwitcher(label);
    EXPECT_TRUE(Shown("LanguageSwitcher"));
    EXPECT_FALSE(Shown((std::string(kContent) + "ButtonRussian").c_str()));  // flag off in the scene
    EXPECT_TRUE(Shown((std::string(kContent) + "ButtonEnglish").c_str()));
    EXPECT_TRUE(Shown((std::string(kContent) + "ButtonGerman").c_str()));
    EXPECT_TRUE(Shown((std::string(kContent) + "ButtonFrench").c_str()));
    EXPECT_FALSE(Shown((std::string(kContent) + "ButtonJapanese").c_str()));
    // Decoration was active in the scene, so opening the panel actively hides children that match
    // no enabled language.
    EXPECT_FALSE(Shown((std::string(kContent) + "Decoration").c_str()));
    EXPECT_EQ(resolutions, (std::vector<std::pair<int, int>>{{720, 1280}}));

    // The buttons call the selection by name with their selection word.
    loc->gameObject()->SendMessage("LanguageSwitcherSelectLanguage", engine::Value(std::string("german")));
    EXPECT_EQ(loc->currLanguage, L::German);
    // The selection word is lower case, but the preference holds the capitalised name, which is
    // the form a later start recognises.
    EXPECT_EQ(prefs.GetString("Language"), "German");
    EXPECT_EQ(label->text, "DEUTSCHE");
    EXPECT_FALSE(Shown("LanguageSwitcher"));

    // A word outside the table keeps the language but still names it and closes.
    ObjectLanguageSwitcherView::orientationSource = [] { return ScreenOrientation::LandscapeRight; };
    loc->ShowLanguageSwitcher(label);
    // Emptied so that the check below proves the name was written again and is not left over from
    // the earlier selection.
    label->text.clear();
    loc->LanguageSwitcherSelectLanguage("klingon");
    EXPECT_EQ(loc->currLanguage, L::German);
    EXPECT_EQ(label->text, "DEUTSCHE");
    EXPECT_FALSE(Shown("LanguageSwitcher"));
    EXPECT_EQ(resolutions.back(), (std::pair<int, int>{1280, 720}));

    // An action list passes the label's object; its text component is used.
    ObjectLanguageSwitcherView::orientationSource = nullptr;
    loc->gameObject()->SendMessage("ShowLanguageSwitcher", engine::Value(label->gameObject()));
    loc->LanguageSwitcherSelectLanguage("french");
    EXPECT_EQ(label->text, "FRANÇAIS");

    // Without a label, or after it is gone, selecting only switches.
    loc->ShowLanguageSwitcher(label);
    // The switcher was opened with this label, so the selection that follows has to cope with a
    // target that no longer exists.
    engine::DestroyImmediate(label->gameObject());
    loc->LanguageSwitcherSelectLanguage("english");
    EXPECT_EQ(loc->currLanguage, L::English);
    // The two entries come from the portrait and the landscape opening; the two openings since
    // then had no orientation source.
    EXPECT_EQ(resolutions.size(), 2u);  // unknown orientation leaves the canvas alone
    loc->ShowLanguageSwitcher(nullptr);
    loc->HideLanguageSwitcher();
    EXPECT_FALSE(Shown("LanguageSwitcher"));
    // The unknown word, the destroyed label and the null label are all ordinary cases that log no
    // error.
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

// A failed write to the label must not interrupt the selection: the language still changes and the
// panel still hides, and the problem shows only in the log.
TEST_F(LocalizatorScene, ALabelWithoutATextFieldIsReportedAndTheSwitcherStillCloses) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Localizer"));
    Step();
    VRAXLocalizator* loc = VRAXLocalizator::Instance();
    engine::Transform* panel = loc->transform()->GetChild(0);
    loc->ShowLanguageSwitcher(panel);  // a transform has no text
    loc->LanguageSwitcherSelectLanguage("german");
    EXPECT_EQ(loc->currLanguage, L::German);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_TRUE(log.ContainsPart("has no text to set"));
}

TEST_F(LocalizatorScene, TheSwitcherRedrawsARealLabelInTheChosenLanguage) {
    // This layout produces one glyph per character, so the expected counts below follow from the
    // text alone.
    engine::ui::UISystem::Get().SetTextLayout(std::make_shared<engine::ui::MonospaceTextLayout>());
    ASSERT_TRUE(engine::SceneManager::LoadScene("Localizer"));
    Step();
    VRAXLocalizator* loc = VRAXLocalizator::Instance();
    ASSERT_TRUE(loc);
    auto* canvasObj = engine::GameObject::Create("Canvas");
    canvasObj->AddComponent<engine::ui::RectTransform>();
    canvasObj->AddComponent<engine::ui::Canvas>();
    auto* labelObj = engine::GameObject::Create("Label", canvasObj->transform());
    labelObj->AddComponent<engine::ui::RectTransform>()->SetSizeDelta({400, 40});
    auto* label = labelObj->AddComponent<engine::ui::Text>();
    label->SetText(loc->GetCurrentLanguageName());
    Step();
    // Characters are counted, not bytes: the name has 8 letters but 9 bytes in UTF-8, because Ç
    // takes two.
    ASSERT_EQ(label->layout().characterCount, 8);  // "FRANÇAIS", as drawn

    // DEUTSCHE has as many characters as FRANÇAIS, so the count alone could not reveal a stale
    // drawing in the first row; the drop from 8 to 7 in the second row does.
    for (auto [word, name, chars] : {std::tuple{"german", "DEUTSCHE", 8}, std::tuple{"english", "ENGLISH", 7}}) {
        SCOPED_TRACE(word);
        loc->ShowLanguageSwitcher(label);
        loc->LanguageSwitcherSelectLanguage(word);
        EXPECT_EQ(label->text(), name);
        Step();
        // What is drawn follows the text: a fresh layout of the new name.
        EXPECT_EQ(label->layout().characterCount, chars);
        EXPECT_EQ(label->layout().glyphs.size(), static_cast<size_t>(chars));
    }
    engine::ui::UISystem::Get().SetTextLayout(nullptr);
}

