// The ".tvdoc" document: its exact bytes, a round trip and the files a reader
// must refuse.

#include "editor/documents/document_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"

namespace {

using Tavrel::DocumentsEditor::DocumentFileContent;
using Tavrel::DocumentsEditor::MakeDocumentFile;
using Tavrel::DocumentsEditor::ReadDocumentFile;

// Builds the node tree and serialises it in one expression. The tree is a temporary that lives
// just long enough for WriteToString to return its own string.
std::string Bytes(const DocumentFileContent& c) {
    return ProjectHalcyra::SaveDataEngine::WriteToString(*MakeDocumentFile(c));
}
DocumentFileContent Read(const std::string& xml) {
    return ReadDocumentFile(*ProjectHalcyra::LoadDataEngine::ReadFromString(xml));
}

// The JSON for a text list with all fourteen languages empty, its quotes escaped because it sits
// inside an XML attribute. The order of the keys counts, since the first test compares whole files
// byte for byte.
constexpr const char* kEmptyList =
    "{&quot;rusText&quot;:&quot;&quot;,&quot;engText&quot;:&quot;&quot;,&quot;gerText&quot;:&quot;&quot;,"
    "&quot;freText&quot;:&quot;&quot;,&quot;spaText&quot;:&quot;&quot;,&quot;porText&quot;:&quot;&quot;,"
    "&quot;turText&quot;:&quot;&quot;,&quot;itaText&quot;:&quot;&quot;,&quot;araText&quot;:&quot;&quot;,"
    "&quot;indText&quot;:&quot;&quot;,&quot;zhoText&quot;:&quot;&quot;,&quot;zhoTradText&quot;:&quot;&quot;,"
    "&quot;korText&quot;:&quot;&quot;,&quot;jpnText&quot;:&quot;&quot;}";

TEST(DocumentFile, AnEmptyOfflineDocumentHasTheseExactBytes) {
    DocumentFileContent c;
    c.creator = " ";
    c.createDate = "03/07/2024 14:05:09";
    c.ident = "d1";
    // With no pages the "Pages" node closes itself but still carries its count, and no newline
    // follows the last tag.
    EXPECT_EQ(Bytes(c), std::string("<DOCUMENT>\n"
                                    "  <Technical Creator=\" \" CreateDate=\"03/07/2024 14:05:09\" />\n"
                                    "  <MainMeta Ident=\"d1\" Head=\"") +
                            kEmptyList +
                            "\" />\n"
                            "  <Pages Count=\"0\" />\n"
                            "</DOCUMENT>");
}

TEST(DocumentFile, HeadsInTwoLanguagesAndTwoPagesWriteCountTwoAndReadBackEqual) {
    DocumentFileContent c;
    c.creator = "Ann Lee";
    c.createDate = "12/31/2023 23:59:59";
    c.ident = "letter_01";
    c.head.engText = "A letter";
    c.head.gerText = "Ein Brief";
    c.pages.resize(2);
    // The quotes and the line break have to survive two layers of escaping, JSON inside an XML
    // attribute, while the ampersand and angle brackets matter to XML alone.
    c.pages[0].engText = "Dear \"Mara\" & <you>,\nline two";
    c.pages[0].jpnText = "手紙";
    // The emoji lies outside the Basic Multilingual Plane, so the round trip also covers a
    // four-byte UTF-8 character next to the two-byte Cyrillic ones.
    c.pages[1].rusText = "Письмо 😀";
    const std::string bytes = Bytes(c);
    EXPECT_NE(bytes.find("<Pages Count=\"2\">"), std::string::npos) << bytes;

    auto file = ProjectHalcyra::LoadDataEngine::ReadFromString(bytes);
    auto pages = file->GetNode("Pages");
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->GetSubNodesList("Page").size(), 2u);
    for (const auto& page : pages->GetSubNodesList("Page")) {
        // GetParameterStringValue returns the attribute with its XML escapes already undone, so
        // the value can be parsed directly as JSON.
        const auto j = nlohmann::json::parse(page->GetParameterStringValue("Text"));
        EXPECT_EQ(j.size(), 14u) << "every language is written, the empty ones as \"\"";
        EXPECT_EQ(j.at("korText"), "");
    }
    EXPECT_EQ(ReadDocumentFile(*file), c);
}

TEST(DocumentFile, ThePagesAreTheSubNodesPresentWhateverCountSays) {
    const std::string page = std::string("<Page Text=\"") + kEmptyList + "\" />";
    // Count claims five pages while two nodes are present. Trusting the attribute would give three
    // pages that have no text to read.
    const DocumentFileContent c = Read(std::string("<DOCUMENT><MainMeta Ident=\"x\" Head=\"") + kEmptyList +
                                       "\" /><Pages Count=\"5\">" + page + page + "</Pages></DOCUMENT>");
    EXPECT_EQ(c.pages.size(), 2u);
    EXPECT_EQ(c.creator, "") << "no \"Technical\" reads as empty texts";
    EXPECT_EQ(c.createDate, "");
}

TEST(DocumentFile, AFileWithoutMetaOrWithTextsThatAreNotTextListsIsRefused) {
    const std::string head = std::string(" Head=\"") + kEmptyList + "\"";
    // In order: no "MainMeta" at all, a head that does not parse, a head that parses but is an
    // array instead of an object, and a head that is absent.
    const char* cases[] = {
        "<DOCUMENT><Technical Creator=\"a\" CreateDate=\"b\" /></DOCUMENT>",
        "<DOCUMENT><MainMeta Ident=\"x\" Head=\"not json\" /></DOCUMENT>",
        "<DOCUMENT><MainMeta Ident=\"x\" Head=\"[1, 2]\" /></DOCUMENT>",
        "<DOCUMENT><MainMeta Ident=\"x\" /></DOCUMENT>",
    };
    // The exceptions of nlohmann::json do not derive from std::runtime_error, so one that escaped
    // unconverted from the reader would fail this check.
    for (const char* xml : cases) EXPECT_THROW(Read(xml), std::runtime_error) << xml;
    // The head is valid here, so the refusal can come only from the page, whose "engText" is the
    // number 3.
    EXPECT_THROW(Read("<DOCUMENT><MainMeta Ident=\"x\"" + head + " /><Pages><Page Text=\"{&quot;engText&quot;:3}\" /></Pages></DOCUMENT>"),
                 std::runtime_error)
        << "a member that is not text";
}

}  // namespace
