/*
 * Runs the localizer components against a four-row table and checks the text, option or texture
 * that ends up shown. Objects are built inactive, configured and then activated, which starts a
 * routine that translates after a short wait; tests call Settle to get past it. SetGameLanguage
 * instead updates active components at once. Writing currLanguage directly notifies nobody, so
 * those tests follow it with a new label, UpdateText or ShowPanel. The localizer, its table and
 * the preferences are shared by everything in a test.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "foundation/ui/localized/vrax_localizator_text.h"
#include "foundation/ui/localized/vrax_localizator_texture.h"
#include "tests/foundation/localization/localizator_fixture.h"

using namespace engine;
using namespace engine::ui;
using namespace VRAX;
using L = VRAXLanguage;
using loctest::Item;

namespace {

// Gives each test a filled table, a localizer that has started in Russian, and an empty canvas to
// build labels under.
class LocalizedUI : public loctest::LocalizatorTest {
protected:
    void SetUp() override {
        LocalizatorTest::SetUp();
        // The layout is set on the shared UI system, so TearDown has to remove it again.
        UISystem::Get().SetTextLayout(std::make_shared<MonospaceTextLayout>());
        table->bd = {
            Item(1, "door", "Дверь", "Door", "Porte"),
            Item(2, "", "Открыть", "Open", ""),  // French missing: the default language's text
            Item(3, "", "Низкое", "Low", "Bas"),
            Item(4, "", "Высокое", "High", "Haut"),
        };
        // Must be stored before the step below, because the localizer reads it in its first run.
        prefs.SetString("Language", "Russian");
        Step();  // the localizer's first run reads the stored language
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        // The base teardown goes first, so the layout is still in place while it runs.
        LocalizatorTest::TearDown();
        UISystem::Get().SetTextLayout(nullptr);
    }
    // A label showing `authored`, its localizer component set up before the object wakes.
    VRAXLocalizatorText* Label(const std::string& authored, const std::function<void(VRAXLocalizatorText&)>& setUp,
                               bool active = true) {
        GameObject* go = GameObject::Create("Label", canvas->transform());
        // Keeps the enable routine from starting before the text and settings exist. With `active`
        // false the object stays off, so the label has never been enabled when the test gets it.
        go->SetActive(false);
        go->AddComponent<RectTransform>();
        go->AddComponent<Text>()->SetText(authored);
        auto* l = go->AddComponent<VRAXLocalizatorText>();
        setUp(*l);
        go->SetActive(active);
        return l;
    }
    static std::string Shown(const Component* c) { return c->GetComponent<Text>()->text(); }
    // The enable routine waits a moment of real time: two frames cover it.
    void Settle() { Step(2); }

    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(LocalizedUI, TheFirstRefreshTranslatesInEveryLanguageRussianIncluded) {
    struct Case {
        L language;
        int id;
        const char* shown;
    } cases[] = {{L::Russian, 1, "Дверь"}, {L::English, 1, "Door"}, {L::French, 1, "Porte"}, {L::French, 2, "Open"},
                 {L::German, 404, ""}};
    for (const Case& c : cases) {
        // Set directly so that no language change is announced; only the new label's own enable
        // routine can translate it.
        loc->currLanguage = c.language;
        // A fresh label each time, since one that has already translated to the current language
        // is left alone when enabled. Id 404 has no row and gives an empty text, not the authored
        // one, and the language is still recorded as translated.
        auto* label = Label("authored", [&](VRAXLocalizatorText& t) { t.bdID = c.id; });
        EXPECT_EQ(Shown(label), "authored");  // a moment after enabling
        Settle();
        EXPECT_EQ(Shown(label), c.shown) << int(c.language) << " id " << c.id;
        EXPECT_EQ(label->lastTranslatedLanguage, c.language);
    }
}

TEST_F(LocalizedUI, AKeyLabelWithoutARecordShowsItsKeyInEveryLanguage) {
    // With BDType::Key the authored text itself is the lookup key, so neither label needs an id.
    auto* missing = Label("menu_title_unknown", [](VRAXLocalizatorText& t) { t.bDType = VRAXLocalizatorText::BDType::Key; });
    auto* known = Label("door", [](VRAXLocalizatorText& t) { t.bDType = VRAXLocalizatorText::BDType::Key; });
    Settle();
    EXPECT_EQ(Shown(known), "Дверь");
    for (int i = 0; i < kLanguageCount; ++i) {
        // Active labels change within this call, so no step is needed. After the first pass
        // `known` shows a translation; if the key were read from the label again, "Door" or
        // "Porte" would find no row.
        loc->SetGameLanguage(static_cast<L>(i));
        EXPECT_EQ(Shown(missing), "menu_title_unknown") << i;
        EXPECT_EQ(known->key, "door");  // the key stays the authored text, not the last translation
    }
    EXPECT_EQ(Shown(known), "Door");  // Japanese has no text: the default language's
}

TEST_F(LocalizedUI, CapitalsApplyToTheLookedUpTextAndTheReplacementToTheWholeText) {
    loc->currLanguage = L::French;
    auto* label = Label("", [](VRAXLocalizatorText& t) {
        t.bdID = 1;
        t.UpperText = true;
        t.addBeforeTranslate = "la ";
        t.addAfterTranslate = " (p)";
        // The match respects case, which leaves the P of "PORTE" alone. The inserted letters are
        // not searched again, so "(p)" becomes "(pp)" and grows no further.
        t.textForAutoCorrect = "p";
        t.valueForAutoCorrect = "pp";
    });
    Settle();
    // "la " + "PORTE" + " (p)", then every "p" doubled: the prefix and suffix too, not the capitals.
    EXPECT_EQ(Shown(label), "la PORTE (pp)");

    loc->currLanguage = L::Russian;
    // Translates again on request although the label was enabled only once; the prefix, suffix and
    // replacement start afresh from the looked-up text and do not pile up.
    label->UpdateText();
    EXPECT_EQ(Shown(label), "la ДВЕРЬ (pp)");  // capitals of Cyrillic too
}

TEST_F(LocalizedUI, OwnTextsFallBackToTheDefaultLanguage) {
    loc->defaultLanguage = L::English;
    auto own = [](VRAXLocalizatorText& t) {
        // Takes the texts from the component's own fields instead of the table. Korean is left
        // empty to force the fallback.
        t.GetFromBD = false;
        t.rusText = "Привет";
        t.engText = "Hello";
        t.korText = "";
    };
    struct Case {
        L language;
        const char* shown;
    } cases[] = {{L::Russian, "Привет"}, {L::English, "Hello"}, {L::Korean, "Hello"}, {static_cast<L>(30), "Hello"}};
    auto* label = Label("x", own);
    Settle();
    for (const Case& c : cases) {
        loc->currLanguage = c.language;
        label->UpdateText();
        EXPECT_EQ(Shown(label), c.shown) << int(c.language);
    }
    // Korean and the English default are now both empty. The result is an empty label: the search
    // stops there although rusText still holds a text.
    label->engText.clear();
    loc->currLanguage = L::Korean;
    label->UpdateText();
    EXPECT_EQ(Shown(label), "");  // both empty
    // The default is looked up at the time of the call, so the change takes effect without another
    // UpdateText.
    loc->defaultLanguage = L::Russian;
    EXPECT_EQ(label->GetDefaultLanguageText(), "Привет");
}

TEST_F(LocalizedUI, ALabelHiddenDuringALanguageChangeCatchesUpWhenShownAndOnlyThen) {
    auto* shown = Label("", [](VRAXLocalizatorText& t) { t.bdID = 1; });
    // Created switched off, so its enable routine has not run and it misses the language change
    // below.
    auto* hidden = Label("", [](VRAXLocalizatorText& t) { t.bdID = 1; }, false);
    Settle();
    loc->SetGameLanguage(L::English);
    EXPECT_EQ(Shown(shown), "Door");  // at once
    EXPECT_EQ(Shown(hidden), "");
    // Its last translated language differs from English, so the enable routine translates it now.
    hidden->gameObject()->SetActive(true);
    Settle();
    EXPECT_EQ(Shown(hidden), "Door");

    // Shown again in the language it last translated to, it is left alone.
    hidden->GetComponent<Text>()->SetText("set by hand");
    hidden->gameObject()->SetActive(false);
    hidden->gameObject()->SetActive(true);
    Settle();
    EXPECT_EQ(Shown(hidden), "set by hand");

    // autoUpdateText off: only a language change translates it.
    auto* manual = Label("as authored", [](VRAXLocalizatorText& t) {
        t.bdID = 1;
        // Stops the translation on enabling but not the one made by SetGameLanguage, as the two
        // checks below show.
        t.autoUpdateText = false;
    });
    Settle();
    EXPECT_EQ(Shown(manual), "as authored");
    loc->SetGameLanguage(L::French);
    EXPECT_EQ(Shown(manual), "Porte");
}

namespace {

// Adds dropdown helpers to the label fixture; the table, canvas and starting language are the
// same.
class LocalizedDropdown : public LocalizedUI {
protected:
    VRAXLocalizatorDropdown* Make(std::vector<std::string> options, std::vector<int> ids, bool delay = false) {
        Dropdown* d = UIFactory::CreateDropdown(canvas->transform(), "Quality", options);
        // The factory's dropdown is switched off while the localizer gets its ids, so its enable
        // routine sees the final settings.
        d->gameObject()->SetActive(false);
        auto* l = d->gameObject()->AddComponent<VRAXLocalizatorDropdown>();
        l->bdIDs = std::move(ids);
        l->useDelayForTranslate = delay;
        d->gameObject()->SetActive(true);
        return l;
    }
    static std::vector<std::string> Options(VRAXLocalizatorDropdown* l) {
        std::vector<std::string> out;
        // Make does not assign `dropdown`; the localizer must have found it on its own object
        // before this is called.
        for (const auto& o : l->dropdown->options()) out.push_back(o.text);
        return out;
    }
    static std::string Caption(VRAXLocalizatorDropdown* l) { return l->dropdown->captionText()->text(); }
};

}  // namespace

TEST_F(LocalizedDropdown, OptionsShowTheTextsOfTheirIdsAndTheCaptionFollowsTheSelection) {
    auto* l = Make({"low", "high"}, {3, 4});
    Settle();
    EXPECT_EQ(Options(l), (std::vector<std::string>{"Низкое", "Высокое"}));
    // The authored option texts are kept as keys, so they survive the translation that replaces
    // them on screen.
    EXPECT_EQ(l->keys, (std::vector<std::string>{"low", "high"}));
    EXPECT_EQ(Caption(l), "Низкое");
    // Selecting index 1 updates the caption at once from the translated options, and the later
    // language change keeps that index: "Высокое" becomes "Haut".
    l->dropdown->SetValue(1);
    EXPECT_EQ(Caption(l), "Высокое");
    loc->SetGameLanguage(L::French);
    EXPECT_EQ(Options(l), (std::vector<std::string>{"Bas", "Haut"}));
    EXPECT_EQ(Caption(l), "Haut");
}

TEST_F(LocalizedDropdown, FewerIdsThanOptionsStopAtTheShorterList) {
    // One id for three options: only index 0 is translated and the others keep their authored
    // texts. The second dropdown has the surplus on the other side, and its two extra ids add no
    // options.
    auto* l = Make({"low", "mid", "high"}, {3});
    Settle();
    EXPECT_EQ(Options(l), (std::vector<std::string>{"Низкое", "mid", "high"}));
    l->dropdown->SetValue(2);
    EXPECT_EQ(Caption(l), "high");
    auto* more = Make({"one"}, {3, 4, 1});
    Settle();
    EXPECT_EQ(Options(more), (std::vector<std::string>{"Низкое"}));
}

TEST_F(LocalizedDropdown, TheDelayedTranslationWaitsForGameTime) {
    auto* l = Make({"low", "high"}, {3, 4}, true);
    // Freezes game time only. The undelayed routine waits in real time and would have translated
    // within these ten frames.
    engine::Time::SetTimeScale(0);
    Step(10);
    EXPECT_EQ(Options(l), (std::vector<std::string>{"low", "high"}));
    engine::Time::SetTimeScale(1);
    // Two frames of running game time are enough for the delay to end.
    Step(2);
    EXPECT_EQ(Options(l), (std::vector<std::string>{"Низкое", "Высокое"}));
}

TEST_F(LocalizedUI, TheLanguageWarningIsShownOncePerInstallToFlaggedLanguages) {
    auto makePanel = [&] {
        GameObject* go = GameObject::Create("LanguageWarning");
        go->SetActive(false);
        auto* p = go->AddComponent<VRAXLocalizatorLanguageWarningPanel>();
        // Only Arabic is flagged, so English below must neither open the panel nor store the
        // preference; the single showing stays available.
        p->Arabic = true;
        return p;
    };
    auto* panel = makePanel();
    loc->currLanguage = L::English;
    panel->ShowPanel();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(prefs.HasKey("vrax_language_warning"));

    loc->currLanguage = L::Arabic;
    // The panel is still inactive here, yet the message reaches it and it switches itself on.
    panel->gameObject()->SendMessage("ShowPanel");
    EXPECT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(prefs.GetInt("vrax_language_warning"), 1);

    panel->gameObject()->SetActive(false);
    panel->ShowPanel();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // A new component has no memory of the first showing, so only the stored preference can hold
    // it back.
    auto* later = makePanel();  // a later run: the stored flag holds
    later->ShowPanel();
    EXPECT_FALSE(later->gameObject()->activeSelf());

    // A language value of 99 counts as flagged although only the Arabic box is ticked.
    EXPECT_TRUE(later->IsFlagged(static_cast<L>(99)));
}

TEST_F(LocalizedUI, TexturesFollowTheLanguageAfterTheLabels) {
    // Two equal-sized textures told apart by pointer; their pixels do not matter to the checks.
    auto rus = std::make_shared<Texture2D>(1, 1);
    auto eng = std::make_shared<Texture2D>(1, 1);
    auto material = std::make_shared<Material>();
    GameObject* go = GameObject::Create("Poster");
    go->SetActive(false);
    auto* t = go->AddComponent<VRAXLocalizatorTexture>();
    t->rusTexture = rus;
    t->engTexture = eng;
    t->targetMaterial = material;
    go->SetActive(true);
    Step();
    EXPECT_EQ(material->mainTexture(), rus);
    // Japanese has no texture of its own in this setup and gets the English one. The material
    // changes inside SetGameLanguage, without a step.
    for (L l : {L::English, L::Japanese}) {
        loc->SetGameLanguage(l);
        EXPECT_EQ(material->mainTexture(), eng);
    }
    loc->SetGameLanguage(L::Russian);
    EXPECT_EQ(material->mainTexture(), rus);
}
