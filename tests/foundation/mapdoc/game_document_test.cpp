/*
 * Checks a document whose head and pages are multi-language records: GetHead() and GetPageText()
 * must give the text for the language the localizer holds at the time of the call. The tests
 * change only the current language between checks and never rebuild the document for it.
 */
#include "foundation/mapdoc/game_document.h"

#include <gtest/gtest.h>

#include "tests/foundation/localization/localizator_fixture.h"

using namespace ProjectHalcyra;
using L = VRAX::VRAXLanguage;

namespace {

// Languages not passed here stay empty, which is what sets off the fallback.
VRAX::VRAXLocalizatorTextList Text(std::string rus, std::string eng, std::string fre = {}) {
    VRAX::VRAXLocalizatorTextList t;
    t.rusText = std::move(rus);
    t.engText = std::move(eng);
    t.freText = std::move(fre);
    return t;
}

class Document : public loctest::LocalizatorTest {
protected:
    void SetUp() override {
        LocalizatorTest::SetUp();
        doc = engine::GameObject::Create("Letter")->AddComponent<GameDocument>();
        doc->ident = "letter";
        doc->head = Text("Письмо", "Letter", "Lettre");
        // The second page lacks French, the third both French and English, so each needs one more
        // fallback step than the page before.
        doc->pages = {Text("Раз", "One", "Un"), Text("Два", "Two"), Text("Три", "")};
    }
    GameDocument* doc = nullptr;
};

TEST_F(Document, HeadAndPagesFollowTheCurrentLanguage) {
    struct Case {
        L language;
        const char* head;
        std::vector<std::string> pages;
    } cases[] = {
        {L::Russian, "Письмо", {"Раз", "Два", "Три"}},
        {L::English, "Letter", {"One", "Two", "Три"}},  // no English text: the Russian one
        {L::French, "Lettre", {"Un", "Two", "Три"}},    // no French text: the English one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        loc->currLanguage = c.language;
        EXPECT_EQ(doc->GetHead(), c.head);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(doc->GetPageText(i), c.pages[static_cast<size_t>(i)]) << i;
    }
}

TEST_F(Document, PageIndicesOutsideThePagesGiveAnEmptyText) {
    loc->currLanguage = L::English;
    // With three pages the last valid index is 2, so 3 is the first one past the end.
    for (int index : {-1, 3, 4, 1 << 30, -(1 << 30)}) EXPECT_EQ(doc->GetPageText(index), "") << index;
    doc->pages.clear();
    EXPECT_EQ(doc->GetPageText(0), "");
    auto* fresh = engine::GameObject::Create("New")->AddComponent<GameDocument>();
    EXPECT_EQ(fresh->ident, "");
    EXPECT_EQ(fresh->head, VRAX::VRAXLocalizatorTextList{});
    EXPECT_TRUE(fresh->pages.empty());
}

}  // namespace
