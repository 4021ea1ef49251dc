// The XML form on disk: exact bytes, round trips, what the reader accepts and
// refuses, and what a failed write leaves behind. Every file a test here
// leaves behind, other than those it wrote by hand, is read once more with
// libexpat when the test ends and must give the same document.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <set>

#include "engine/io/atomic_file.h"
#include "engine/io/files.h"
#include "engine/io/text_forms.h"
#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"
#include "tests/foundation/savedata/expat_document.h"
#include "tests/support/scratch_dir.h"

using namespace ProjectHalcyra;
using engine::Files;
using testing_support::ScratchDir;

namespace {

// Gives each test a scratch folder and checks at the end what the writer left in it. Files made by
// hand go through WriteForeign or WriteRaw, which record them as exempt; a file put there in any
// other way must be well-formed XML that both parsers read alike.
class SaveDataFileTest : public ::testing::Test {
protected:
    // Not created by the fixture: it comes into being with the first save or the first file
    // written by hand, so a test may also meet it missing.
    std::string folder() const { return dir_.str() + "/slot"; }
    std::string Bytes(const std::string& name) const { return Files::ReadAllText(folder() + "/" + name); }
    // A file made without the writer, left out of the check at the end.
    void WriteForeign(const std::filesystem::path& path, const std::string& bytes) {
        // The writer makes missing folders itself, but it is bypassed here, so the parent has to
        // be created first.
        Files::CreateDirectories(path.parent_path());
        Files::WriteAllText(path, bytes);
        // Stored in normal form, the same form TearDown looks up, so that differently spelled
        // paths to one file still match.
        foreign_.insert(path.lexically_normal().string());
    }
    void WriteRaw(const std::string& name, const std::string& bytes) { WriteForeign(folder() + "/" + name, bytes); }
    // Puts the bytes in a real file and loads that, so the whole path from disk is tested. Each
    // call overwrites the same raw.asset, and what the loader throws passes through to the caller.
    SaveDataPtr ReadRaw(const std::string& bytes) {
        WriteRaw("raw.asset", bytes);
        return LoadDataEngine::LoadFileViaAbsolutePath("raw.asset", folder());
    }

    void TearDown() override {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
            // Folders are skipped too, such as the dir.asset that one test creates under a
            // file-like name.
            if (!entry.is_regular_file() || foreign_.count(entry.path().lexically_normal().string())) continue;
            std::string bytes = Files::ReadAllText(entry.path());
            auto expat = testing_support::ParseWithExpat(bytes);
            EXPECT_TRUE(expat.ok) << entry.path() << ": " << expat.error;
            // Without a parsed tree there is nothing to compare; the loop goes on so that the
            // other files are still checked.
            if (!expat.ok) continue;
            auto ours = LoadDataEngine::ReadFromString(bytes);
            // The reader leaves docName empty, so the root's name is borrowed from expat and is
            // not itself compared. Everything below it is: titles, keys, values as text, and their
            // order. AsElements gives the root no attributes, so a written file with some would
            // fail here.
            EXPECT_EQ(testing_support::AsElements(*ours, expat.root.name), expat.root) << entry.path();
        }
    }

    ScratchDir dir_;
    // Normalised paths of the files made by hand.
    std::set<std::string> foreign_;
};

// The same text as UTF-16 with a byte-order mark, for pugixml to convert.
std::string Utf16Le(const std::string& utf8) {
    // The mark FF FE announces low byte first, and the loop below has to keep to that order.
    std::string bytes = "\xFF\xFE";
    // Works on UTF-16 units, not characters: U+041F becomes the bytes 1F 04, and a character above
    // U+FFFF gives two units and so four bytes.
    for (char16_t c : engine::text::ToUtf16(utf8)) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Builds a new document on each call, so a test may spoil its copy freely. It covers each layout
// the writer has to produce: a node with sub-nodes, a node with nothing in it, and one with
// parameters of several types. The tests reach nodes by position, Game at 0, Empty at 1 and Player
// at 2, so a new node belongs at the end.
SaveDataPtr SmallDocument() {
    auto doc = SaveData::Create("GLOBAL");
    auto game = SaveDataNodeParameters::Create("Game");
    game->AddParameter("slot", "0");
    game->AddParameter("name", "a&b<c>\"d'e");
    // Holds each character that has an entity of its own in XML; the apostrophe is expected to
    // stay bare, since values are written between double quotes.
    game->AddParameter("text", "line1\nline2\r\ttab");
    auto i1 = SaveDataNodeParameters::Create("Item");
    i1->AddParameter("id", 1);
    auto i2 = SaveDataNodeParameters::Create("Item");
    i2->AddParameter("id", 2);
    doc->AddNode(game, SaveDataSubNodeList{i1, i2});
    doc->AddNode(SaveDataNodeParameters::Create("Empty"));
    auto player = SaveDataNodeParameters::Create("Player");
    player->AddParameter("hp", 100);
    player->AddParameter("pos", engine::Vector3(1, -2.5f, 0));
    player->AddParameter("alive", true);
    player->AddParameter("speed", 0.5f);
    player->AddParameter("saved", engine::DateTime{2024, 3, 7, 21, 5, 2});
    doc->AddNode(player);
    return doc;
}

// What SmallDocument must give byte for byte; the two have to be changed together. The vector has
// two decimals for each part, so -2.5 becomes -2.50, while the plain float stays 0.5, and the time
// is written month first. Line breaks and the tab are written as references, because as plain
// characters a reader would turn them into blanks. No line break follows the closing tag.
constexpr const char* kSmallDocument =
    "<GLOBAL>\n"
    "  <Game slot=\"0\" name=\"a&amp;b&lt;c&gt;&quot;d'e\" text=\"line1&#xA;line2&#xD;&#x9;tab\">\n"
    "    <Item id=\"1\" />\n"
    "    <Item id=\"2\" />\n"
    "  </Game>\n"
    "  <Empty />\n"
    "  <Player hp=\"100\" pos=\"(1.00, -2.50, 0.00)\" alive=\"True\" speed=\"0.5\" saved=\"03/07/2024 21:05:02\" />\n"
    "</GLOBAL>";

TEST_F(SaveDataFileTest, WritesTheExactBytes) {
    SaveDataEngine::SaveFileViaAbsolutePath("global.asset", folder(), SmallDocument());
    EXPECT_EQ(Bytes("global.asset"), kSmallDocument);
    // Writing to a string must give the same text as writing to a file.
    EXPECT_EQ(SaveDataEngine::WriteToString(*SmallDocument()), kSmallDocument);
}

TEST_F(SaveDataFileTest, AnEmptyDocumentIsOneEmptyRootAndReadsBackEmpty) {
    // The folder is given with a slash at its end here and without one on loading; both must lead
    // to the same file.
    SaveDataEngine::SaveFileViaAbsolutePath("empty.asset", folder() + "/", SaveData::Create("LEVEL"));
    EXPECT_EQ(Bytes("empty.asset"), "<LEVEL />");
    auto back = LoadDataEngine::LoadFileViaAbsolutePath("empty.asset", folder());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->nodes->empty());
    // The root is LEVEL in the file, but its name is not carried into the document that was read.
    EXPECT_EQ(back->docName, "");
}

// Compares two written files instead of two documents, so anything lost or changed by reading
// shows up as a difference in bytes.
TEST_F(SaveDataFileTest, WriteReadWriteGivesTheSameBytes) {
    auto doc = SmallDocument();
    auto odd = SaveDataNodeParameters::Create("\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87");  // Ключ
    // The text already contains "&amp;", so its ampersand must be escaped again on writing;
    // otherwise it would come back as a single '&'.
    odd->AddParameter("v", std::string("ctl\t\x7F\xC2\x85 end \xF0\x9F\x98\x80 &amp; ]]> <!-- x -->"));
    odd->AddParameter("empty", "");
    // Unescaped, this pair would be read back as one blank.
    odd->AddParameter("crlf", "a\r\nb");
    doc->AddNode(odd);
    SaveDataEngine::SaveFileViaAbsolutePath("a.asset", folder(), doc);
    std::string first = Bytes("a.asset");

    auto back = LoadDataEngine::LoadFileViaAbsolutePath("a.asset", folder());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->docName, "");
    // A document that was read has no name, and the writer refuses an empty one. Whoever saves a
    // loaded document again must set docName first, as the next line does.
    EXPECT_THROW(SaveDataEngine::SaveFileViaAbsolutePath("b.asset", folder(), back), SaveDataWriteError);
    back->docName = "GLOBAL";
    SaveDataEngine::SaveFileViaAbsolutePath("b.asset", folder(), back);
    EXPECT_EQ(Bytes("b.asset"), first);
}

// Starts from the constant and not from a written file, so a fault in the writer cannot hide one
// in the reader.
TEST_F(SaveDataFileTest, ValuesReadBackUnchangedAsText) {
    auto back = LoadDataEngine::ReadFromString(kSmallDocument);
    auto game = back->GetNode("Game");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->mainNodeData->GetParameterStringValue("name"), "a&b<c>\"d'e");
    EXPECT_EQ(game->mainNodeData->GetParameterStringValue("text"), "line1\nline2\r\ttab");
    ASSERT_EQ(game->subNodes.size(), 2u);
    EXPECT_EQ(game->subNodes[1]->GetParameterIntValue("id"), 2);
    auto player = back->GetNode("Player")->mainNodeData;
    // hp was added as a number, but the file keeps no types: it is read as the text "100" and
    // turned into a number when asked for as one.
    EXPECT_TRUE(player->GetParameterValue("hp")->IsText());
    EXPECT_EQ(player->GetParameterIntValue("hp"), 100);
    EXPECT_EQ(player->GetParameterVector3Value("pos").y, -2.5f);
    EXPECT_TRUE(player->GetParameterBoolValue("alive"));
    EXPECT_EQ(player->GetParameterFloatValue("speed"), 0.5f);
    // Parameters keep file order.
    std::vector<std::string> keys;
    for (auto& [k, v] : *player->nodeParameters) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"hp", "pos", "alive", "speed", "saved"}));
}

TEST_F(SaveDataFileTest, AMissingFileIsNoneButAnEmptyFileIsAnError) {
    // The slot folder does not exist yet at this point, so this covers a missing folder as well as
    // a missing file. Both give null and no exception.
    EXPECT_EQ(LoadDataEngine::LoadFileViaAbsolutePath("none.asset", folder()), nullptr);
    EXPECT_EQ(LoadDataEngine::LoadFileViaAbsolutePath("none.asset", dir_.str() + "/no/such/folder"), nullptr);
    // A file without content exists but has no root element, so it must be told apart from one
    // that was never saved.
    WriteRaw("empty.asset", "");
    EXPECT_THROW(LoadDataEngine::LoadFileViaAbsolutePath("empty.asset", folder()), SaveDataReadError);
    // A folder with the right name is no file, and counts as missing.
    Files::CreateDirectories(folder() + "/dir.asset");
    EXPECT_EQ(LoadDataEngine::LoadFileViaAbsolutePath("dir.asset", folder()), nullptr);
}

// Each layout boils down to the same content, a node N with k="v" and one sub-node S with x="1",
// which is why a single set of expectations serves them all.
TEST_F(SaveDataFileTest, TheReaderAcceptsOtherWellFormedLayouts) {
    struct Case {
        const char* what;
        const char* xml;
    } cases[] = {
        {"declaration, BOM, other spacing, root attributes",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Root a=\"1\">\r\n\t<N k=\"v\">"
         "<S x=\"1\"></S>\n</N>\n</Root>\n"},
        {"comments around the root", "<!-- saved --><Root><N k=\"v\"><S x=\"1\"/></N></Root><!-- end -->"},
        {"deeper elements ignored", "<Root><N k=\"v\"><S x=\"1\"><Deep y=\"2\"><Deeper/></Deep></S></N></Root>"},
        {"references", "<Root><N k=\"&#118;\"><S x=\"&#x31;\"/></N></Root>"},
    };
    for (const auto& c : cases) {
        auto doc = ReadRaw(c.xml);
        ASSERT_NE(doc, nullptr) << c.what;
        ASSERT_EQ(doc->nodes->size(), 1u) << c.what;
        auto n = doc->GetNode(0);
        EXPECT_EQ(n->mainNodeData->nodeTitle, "N") << c.what;
        EXPECT_EQ(n->mainNodeData->GetParameterStringValue("k"), "v") << c.what;
        ASSERT_EQ(n->subNodes.size(), 1u) << c.what;
        EXPECT_EQ(n->subNodes[0]->GetParameterIntValue("x"), 1) << c.what;
        // Guards against attributes of deeper elements ending up in the sub-node: y of Deep must
        // not join x.
        EXPECT_EQ(n->subNodes[0]->nodeParameters->size(), 1u) << c.what;
    }
    // Literal white space in a value is normalised to blanks, as XML says.
    auto doc = ReadRaw("<R><N v=\"a\nb\tc\r\nd\" q='it&apos;s \"x\"' gt=\"a>b\"/></R>");
    // The carriage return and line feed between c and d give one blank, not two, because a line
    // end is reduced to a single character before white space is replaced.
    EXPECT_EQ(doc->GetNode(0)->mainNodeData->GetParameterStringValue("v"), "a b c d");
    EXPECT_EQ(doc->GetNode(0)->mainNodeData->GetParameterStringValue("q"), "it's \"x\"");
    EXPECT_EQ(doc->GetNode(0)->mainNodeData->GetParameterStringValue("gt"), "a>b");
}

// References are resolved by pugixml in a UTF-8 file whose values were all
// checked first, else by our own resolver (a file pugixml converts, one whose
// markup the check does not follow); both give the same values, and a bare
// '&' in a comment is no error.
TEST_F(SaveDataFileTest, BothWaysOfResolvingReferencesAgree) {
    // Covers the five named entities, decimal and hexadecimal references, and white space given by
    // reference, which must not turn into blanks. &#65; and &#x42; give A and B; &#xE9; takes two
    // bytes in UTF-8 and &#x1F600; four.
    const std::string body =
        "<R><N a=\"x &amp; y &lt;&gt; &quot;q&quot; &apos;\" b=\"&#65;&#x42;&#xE9;&#x1F600;\" c=\"&#xA;&#x9;\"/></R>";
    // The same body is read plain, behind a comment with a bare ampersand, behind a declaration,
    // and as UTF-16 with such a comment.
    for (const std::string& xml : {body, "<!-- Tom & Jerry -->" + body, "<?xml version=\"1.0\"?>" + body,
                                   Utf16Le("<!-- & -->" + body)}) {
        auto n = ReadRaw(xml)->GetNode(0)->mainNodeData;
        EXPECT_EQ(n->GetParameterStringValue("a"), "x & y <> \"q\" '") << xml;
        EXPECT_EQ(n->GetParameterStringValue("b"), "AB\xC3\xA9\xF0\x9F\x98\x80") << xml;
        EXPECT_EQ(n->GetParameterStringValue("c"), "\n\t") << xml;
    }
    // An unknown entity stays an error on either way.
    EXPECT_THROW(ReadRaw("<!-- & --><R><N v=\"&e;\"/></R>"), SaveDataReadError);
}

TEST_F(SaveDataFileTest, AUtf16DocumentReadsLikeItsUtf8Form) {
    // The value mixes a letter outside ASCII with a reference, so both the conversion and the
    // resolving of references have to work on the same text.
    auto doc = ReadRaw(Utf16Le("<R><N k=\"\xD0\x9F &amp; v\"><S x=\"1\"/></N></R>"));
    EXPECT_EQ(doc->GetNode("N")->mainNodeData->GetParameterStringValue("k"), "\xD0\x9F & v");
    EXPECT_EQ(doc->GetNode("N")->GetSubNode("S")->GetParameterIntValue("x"), 1);
}

// Read values sit in the document's own memory: whatever a caller keeps
// from a document stays valid after the document is dropped.
TEST_F(SaveDataFileTest, PartsKeptFromADroppedDocumentStayValid) {
    // Declared outside the block, so that each of them outlives the document read inside it.
    SaveDataNodeParametersPtr item;
    ParameterMapPtr map;
    SaveDataValue value;
    ParameterMap moved;
    {
        auto doc = LoadDataEngine::ReadFromString(kSmallDocument);
        item = doc->GetNode("Game")->subNodes[1];
        map = doc->GetNode("Player")->mainNodeData->nodeParameters;
        // Taken before the next statement, which moves the whole map holding this value out of the
        // node.
        value = *doc->GetNode("Game")->mainNodeData->GetParameterValue("name");
        moved = std::move(*doc->GetNode("Game")->mainNodeData->nodeParameters);
    }
    // Large enough to overwrite memory the document may have given back, so that a value still
    // pointing there would not match by luck.
    std::string filler(200000, 'z');  // reuse freed memory, if any was freed
    EXPECT_EQ(item->GetParameterIntValue("id"), 2);
    EXPECT_EQ(map->Find("pos")->ToText(), "(1.00, -2.50, 0.00)");
    EXPECT_EQ(*value.Text(), "a&b<c>\"d'e");
    EXPECT_EQ(*moved.Find("text")->Text(), "line1\nline2\r\ttab");
    // A kept set can still grow.
    item->AddParameter("extra", "more");
    EXPECT_EQ(item->GetParameterStringValue("extra"), "more");
}

// Some of these are well-formed XML that the save format does not use: comments, character data
// and processing instructions are refused inside the root, although comments around it are
// accepted. A document type is refused as a whole, even where it defines the entity that is used.
TEST_F(SaveDataFileTest, TheReaderRefusesMalformedDocumentsAndForeignContent) {
    struct Case {
        const char* what;
        const char* xml;
    } cases[] = {
        {"empty", ""},
        {"only blanks", "  \n"},
        {"unclosed", "<R><N>"},
        {"mismatched", "<R><N></R>"},
        {"two roots", "<R/><Q/>"},
        {"text before the root", "junk<R/>"},
        {"text after the root", "<R/>junk"},
        {"text among nodes", "<R>text<N/></R>"},
        {"comment among nodes", "<R><!-- c --><N/></R>"},
        {"cdata among nodes", "<R><![CDATA[x]]></R>"},
        {"pi among nodes", "<R><?pi x?></R>"},
        {"text among sub-nodes", "<R><N>text</N></R>"},
        {"comment among sub-nodes", "<R><N><!-- c --></N></R>"},
        {"document type", "<!DOCTYPE R [<!ENTITY e \"x\">]><R><N v=\"&e;\"/></R>"},
        {"unknown entity", "<R><N v=\"&e;\"/></R>"},
        {"bare ampersand", "<R><N v=\"a & b\"/></R>"},
        {"NUL reference", "<R><N v=\"&#0;\"/></R>"},
        {"surrogate reference", "<R><N v=\"&#xD800;\"/></R>"},
        {"huge reference", "<R><N v=\"&#x110000;\"/></R>"},
        {"attribute twice", "<R><N v=\"1\" v=\"2\"/></R>"},
    };
    for (const auto& c : cases) EXPECT_THROW(ReadRaw(c.xml), SaveDataReadError) << c.what;
}

// What XML text cannot hold is an error wherever it stands, as for any XML
// parser, so that no file we accept is one another reader refuses.
TEST_F(SaveDataFileTest, TheReaderRefusesWhatXmlTextCannotHold) {
    struct Case {
        const char* what;
        // A std::string and not a plain pointer, because one case contains a NUL byte, at which a
        // C string would end.
        std::string xml;
    } cases[] = {
        {"unescaped '<' in a value", "<R><N v=\"a<b\"/></R>"},
        {"unescaped '<' in a sub-node's value", "<R><N><S v=\"<\"/></N></R>"},
        {"unescaped '<' in the root's value", "<R v=\"<\"><N/></R>"},
        {"unescaped '<' below a sub-node", "<R><N><S><D v=\"<\"/></S></N></R>"},
        {"unknown entity below a sub-node", "<R><N><S><D v=\"&e;\"/></S></N></R>"},
        {"'<' in a value after a quote of the other kind", "<R><N v='say \"a\" <b' w=\"1\"/></R>"},
        {"'<' in a value after a '>'", "<R><N v=\"a>b<c\"/></R>"},
        {"'<' in a value after a comment", "<!-- \"<\" --><R><N v=\"<\"/></R>"},
        // With references to '<' elsewhere, each '<' is told from "&lt;".
        {"'<' beside a reference to it", "<R><N v=\"&lt;<\"/></R>"},
        {"'<' in a value after one with a reference", "<R><N a=\"&lt;\" v=\"a<b\"/></R>"},
        {"'<' after a numeric reference to it", "<R><N a=\"&#60;&#x3C;\"><S v=\"<\"/></N></R>"},
        {"'<' in the root's value after a reference", "<R v=\"<\"><N a=\"&lt;\"/></R>"},
        {"'<' below a sub-node after a reference", "<R><N a=\"&lt;\"><S><D v=\"<\"/></S></N></R>"},
        {"'<' with a bad reference in a comment", "<!-- & --><R><N v=\"<\"/></R>"},
        {"'<' after a declaration and a reference", "<?xml version=\"1.0\"?><R><N a=\"&lt;\" v=\"<\"/></R>"},
        {"control byte in a value", "<R><N v=\"a\x01b\"/></R>"},
        {"escape byte in a value", "<R><N v=\"\x1B[0m\"/></R>"},
        {"NUL byte in a value", std::string("<R><N v=\"a") + '\0' + "b\"/></R>"},
        {"control byte in a comment", "<!-- \x0C --><R/>"},
        {"control byte between nodes", "<R>\x0B<N/></R>"},
        {"control reference", "<R><N v=\"&#x1;\"/></R>"},
        {"decimal control reference", "<R><N v=\"&#27;\"/></R>"},
        {"reference to U+FFFE", "<R><N v=\"&#xFFFE;\"/></R>"},
        {"reference to U+FFFF", "<R><N v=\"&#xFFFF;\"/></R>"},
        {"cut sequence in a value", "<R><N v=\"\xD0\"/></R>"},
        {"lone continuation byte in a value", "<R><N v=\"a\x80\"/></R>"},
        {"overlong form in a value", "<R><N v=\"\xC0\xBC\"/></R>"},
        {"encoded surrogate in a value", "<R><N v=\"\xED\xA0\x80\"/></R>"},
        {"U+FFFE in a value", "<R><N v=\"\xEF\xBF\xBE\"/></R>"},
        {"U+FFFF in a value", "<R><N v=\"\xEF\xBF\xBF\"/></R>"},
        {"invalid UTF-8 in a name", "<R><N\xFF v=\"1\"/></R>"},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(ReadRaw(c.xml), SaveDataReadError) << c.what;
        // Keeps the table honest: a case that expat accepted would not be malformed XML, and
        // refusing it would be our own rule.
        EXPECT_FALSE(testing_support::ParseWithExpat(c.xml).ok) << c.what << " (expat takes it)";
    }

    // The same in a UTF-16 file, whose text pugixml converts before we see it.
    for (const char* xml : {"<R><N v=\"a\x01\"/></R>", "<R><N v=\"&#x1;\"/></R>", "<R><N v=\"a<b\"/></R>",
                            "<R v=\"<\"><N/></R>", "<R><N><S><D v=\"&e;\"/></S></N></R>",
                            // values that are not read are checked too
                            "<R v=\"a\x01\"><N/></R>", "<R><N><S><D v=\"a\x01\"/></S></N></R>"})
        EXPECT_THROW(ReadRaw(Utf16Le(xml)), SaveDataReadError) << xml << " as UTF-16";

    // Every character XML allows, up to the edges of its ranges, reads back.
    const std::string edges = "\t\x7F\xC2\x85\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF";
    // The value v has the edge characters as raw bytes, and r has most of them as references, so
    // the byte checks and the reference checks are both taken to their limits.
    auto doc = ReadRaw("<R><N v=\"" + edges + "\" r=\"&#x9;&#xD7FF;&#xE000;&#xFFFD;&#x10FFFF;\"/></R>");
    // The leading tab was a raw byte and comes back as a blank; DEL, the C1 control and the other
    // edge characters are unchanged.
    EXPECT_EQ(doc->GetNode(0)->mainNodeData->GetParameterStringValue("v"), " \x7F\xC2\x85\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    // Here the tab was given as &#x9;, so it stays a tab.
    EXPECT_EQ(doc->GetNode(0)->mainNodeData->GetParameterStringValue("r"), "\t\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF");
}

// The checks look at many bytes at once: a fault must be found wherever it
// stands in a long value, at every place within and across those blocks.
TEST_F(SaveDataFileTest, AFaultIsFoundAtAnyPlaceInALongValue) {
    // 70 bytes with raw white space and two references, &amp; at 25 to 29 and &#65; at 52 to 56,
    // so that harmless special characters lie around the inserted fault.
    const std::string padding = "abc\tdefgh\nijkl mnop\rqrstu&amp;vwxyz0123456789-.,;:!?&#65;ABCDEFGHIJKLM";
    // The NUL is built by count, since a literal "\0" would convert to an empty string and insert
    // nothing. "& " stands for a bare ampersand.
    const std::string faults[] = {"\x01", "\x1B", std::string(1, '\0'), "<",           "&e;",
                                  "& ",   "\xFF", "\xC0\xBC",          "\xEF\xBF\xBE"};
    // Runs up to and including the size, so the fault is also placed right behind the last
    // character.
    for (std::size_t at = 0; at <= padding.size(); ++at) {
        // Finds the last '&' before the place. Zero is handled apart because at - 1 would wrap
        // round to the largest size and search the whole text.
        std::size_t amp = padding.rfind('&', at == 0 ? 0 : at - 1);
        // A place between an '&' and the end of its reference is left out, here 26 to 29 and 53 to
        // 56. The split reference would be an error of its own, and the refusal would say nothing
        // about the fault put in.
        if (at > 0 && amp != std::string::npos && padding.find(';', amp) >= at) continue;  // inside a reference
        // A full clean value w comes first, so the check has already passed over references and
        // white space when it reaches v.
        std::string head = "<R><N w=\"" + padding + "\" v=\"" + padding.substr(0, at);
        std::string tail = padding.substr(at) + "\"/></R>";
        for (const auto& f : faults)
            EXPECT_THROW(ReadRaw(head + f + tail), SaveDataReadError)
                << "fault " << testing::PrintToString(f) << " at " << at;
    }
    // Clean documents of every length, the ends of those blocks included, read.
    for (std::size_t len = 0; len <= padding.size(); ++len) {
        // The same search as above, now for a prefix: a length of 27 would end the value in "&a".
        std::size_t amp = padding.rfind('&', len == 0 ? 0 : len - 1);
        if (len > 0 && amp != std::string::npos && padding.find(';', amp) >= len) continue;  // a cut reference
        std::string xml = "<R><N v=\"" + padding.substr(0, len) + "\"/></R>";
        EXPECT_NO_THROW(ReadRaw(xml)) << "length " << xml.size();
    }
    // What the padding reads as: tab, line feed and carriage return are blanks, &amp; is '&', and
    // &#65; is the first of the two As.
    const std::string read = "abc defgh ijkl mnop qrstu&vwxyz0123456789-.,;:!?AABCDEFGHIJKLM";
    // Twice the padding gives a longer value than the loops above, with references in both halves.
    auto doc = ReadRaw("<R><N v=\"" + padding + padding + "\"/></R>");
    EXPECT_EQ(doc->GetNode(0)->mainNodeData->GetParameterStringValue("v"), read + read);
}

// A character XML cannot hold is named wherever it stands: in parts of the
// markup that the value checks pass over, far into a long document, and
// after a fault in a value earlier in the text.
TEST_F(SaveDataFileTest, TheFirstCharacterXmlCannotHoldIsNamedWhereverItStands) {
    // Holds nothing but 'x', so the faulty byte cannot occur in it by chance and its place can be
    // looked up in the text.
    const std::string pad(200, 'x');
    struct Case {
        const char* what;
        std::string xml;
        // Must not occur earlier in xml, as the expected position is found by searching for it.
        char fault;  // the byte to be named
    } cases[] = {
        {"in a long comment", "<!--" + pad + "\x01--><R/>", '\x01'},
        {"in a character-data section", "<R><N v=\"1\"/></R><![CDATA[" + pad + "\x02]]>", '\x02'},
        {"in a processing instruction", "<?p " + pad + "\x03?><R/>", '\x03'},
        {"in an end tag", "<R><N></N" + pad + "\x04></R>", '\x04'},
        {"in a long value", "<R><N v=\"" + pad + pad + "\xFF\"/></R>", '\xFF'},
        {"after a '<' in a value", "<R><N v=\"<\"/><N w=\"" + pad + "\x05\"/></R>", '\x05'},
        {"after a bad reference", "<R><N v=\"&e;\"/>" + pad + "\x06</R>", '\x06'},
        {"after a document type", "<!DOCTYPE R><R>" + pad + "\x07</R>", '\x07'},
        {"the first of two", "<R>" + pad + "\x08" + pad + "\x01</R>", '\x08'},
    };
    // Several of these documents would be refused for another reason as well, such as the '<' in a
    // value, the unknown entity or the document type. The type of the exception is therefore not
    // enough, and the position in its message is compared.
    for (const auto& c : cases) {
        try {
            ReadRaw(c.xml);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": read";
        } catch (const SaveDataReadError& e) {
            std::string message = e.what();
            // Positions count from 0 over the whole text: in the long comment, 4 bytes of "<!--"
            // and 200 of padding put the fault at byte 204.
            std::string at = "at byte " + std::to_string(c.xml.find(c.fault));
            EXPECT_NE(message.find(at), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST_F(SaveDataFileTest, ABadNameOrMissingValueFailsBeforeTheFileIsTouched) {
    // Puts a good file in place first; each failed save below aims at the same name and must leave
    // these bytes alone.
    SaveDataEngine::SaveFileViaAbsolutePath("g.asset", folder(), SmallDocument());
    struct Case {
        const char* what;
        // Changes one thing in an otherwise valid document, so the refusal can have no other
        // cause. The positions used are those of SmallDocument: node 0 is Game with its two items,
        // node 2 is Player.
        std::function<void(SaveData&)> spoil;
    } cases[] = {
        {"empty document name", [](SaveData& d) { d.docName = ""; }},
        {"document name with a blank", [](SaveData& d) { d.docName = "MY DOC"; }},
        {"document name starting with a digit", [](SaveData& d) { d.docName = "1DOC"; }},
        {"node title with a colon", [](SaveData& d) { d.GetNode(0)->mainNodeData->nodeTitle = "a:b"; }},
        {"sub-node title with a slash", [](SaveData& d) { d.GetNode(0)->subNodes[0]->nodeTitle = "a/b"; }},
        {"key with a quote", [](SaveData& d) { d.GetNode(2)->mainNodeData->AddParameter("k\"", "v"); }},
        {"key that is empty", [](SaveData& d) { d.GetNode(2)->mainNodeData->AddParameter("", "v"); }},
        {"parameter without value", [](SaveData& d) { d.GetNode(2)->mainNodeData->AddParameter("x", SaveDataValue()); }},
        {"value holding NUL", [](SaveData& d) { d.GetNode(2)->mainNodeData->AddParameter("x", std::string("a\0b", 3)); }},
        {"node that is none", [](SaveData& d) { d.nodes->push_back(nullptr); }},
        {"sub-node that is none", [](SaveData& d) { d.GetNode(0)->subNodes.push_back(nullptr); }},
    };
    for (const auto& c : cases) {
        // Made anew for each case, or the damage of earlier cases would add up.
        auto doc = SmallDocument();
        c.spoil(*doc);
        EXPECT_THROW(SaveDataEngine::SaveFileViaAbsolutePath("g.asset", folder(), doc), SaveDataWriteError) << c.what;
        EXPECT_EQ(Bytes("g.asset"), kSmallDocument) << c.what;
    }
}

// One value XML cannot hold must not cost the whole save: it is refused,
// naming where it stands, and the file keeps its previous content.
TEST_F(SaveDataFileTest, AValueXmlCannotHoldIsRefusedNamingItsNodeAndKeyAndTheFileStays) {
    SaveDataEngine::SaveFileViaAbsolutePath("g.asset", folder(), SmallDocument());
    struct Case {
        const char* what;
        std::string value;
        // Text the message must contain. Characters XML forbids are named by code point, broken
        // UTF-8 by the byte where it starts, counted from 0 within the value: in "ab" followed by
        // a cut sequence that is byte 2.
        const char* says;
    } cases[] = {
        {"NUL", std::string("a\0b", 3), "U+0000"},
        {"start of heading", "a\x01", "U+0001"},
        {"vertical tab", "\x0B", "U+000B"},
        {"form feed", "page\x0C", "U+000C"},
        {"escape", "\x1B[31m", "U+001B"},
        {"unit separator", "\x1F", "U+001F"},
        {"cut sequence", "ab\xD0", "invalid UTF-8 at byte 2"},
        {"lone continuation byte", "\x80", "invalid UTF-8 at byte 0"},
        {"overlong form", "\xC0\xBC", "invalid UTF-8"},
        {"encoded surrogate", "x\xED\xB0\x80", "invalid UTF-8 at byte 1"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "invalid UTF-8"},
        {"U+FFFE", "\xEF\xBF\xBE", "U+FFFE"},
        {"U+FFFF", "\xEF\xBF\xBF", "U+FFFF"},
    };
    for (const auto& c : cases) {
        auto doc = SmallDocument();
        // Goes into the second item, so the writer is well inside the document when it meets the
        // value, and the message has to name a sub-node and not its parent.
        doc->GetNode("Game")->subNodes[1]->AddParameter("label", c.value);
        try {
            SaveDataEngine::SaveFileViaAbsolutePath("g.asset", folder(), doc);
            ADD_FAILURE() << c.what << ": written";
        } catch (const SaveDataError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("\"label\""), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find("\"Item\""), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
        }
        EXPECT_EQ(Bytes("g.asset"), kSmallDocument) << c.what;
        // Writing to a string applies the same rule, with no file involved.
        EXPECT_THROW(SaveDataEngine::WriteToString(*doc), SaveDataWriteError) << c.what;
    }
}

// Checked with the independent parser: every character XML allows, at the
// edges of its ranges, and every escape come back exactly as written.
TEST_F(SaveDataFileTest, AnotherXmlParserReadsEveryValueTheWriterTakesAsItWasGiven) {
    // Line breaks, markup characters and references spelled out as text are in the list because an
    // unescaped one would change meaning or be normalised. The empty and the all-blank value show
    // that nothing is dropped or trimmed.
    const std::string values[] = {
        "tab\tinside",
        "lines\nand\r\nbreaks\r",
        "a&b<c>\"d'e &amp; &#x41; ]]> <!-- x --> <?pi?>",
        "\x7F del and \xC2\x80\xC2\x85\xC2\x9F C1 controls",
        "\xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBD \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
        "\xEF\xB7\x90 \xF0\x9F\xBF\xBE",  // U+FDD0 and U+1FFFE: non-characters XML still allows
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xB8\xAD\xE6\x96\x87 \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
        "",
        "   ",
    };
    auto doc = SaveData::Create("GLOBAL");
    auto set = SaveDataNodeParameters::Create("Texts");
    // The keys run v0, v1 and so on, which keeps them unique and ties each attribute to its place
    // in values.
    for (std::size_t i = 0; i < std::size(values); ++i) set->AddParameter("v" + std::to_string(i), values[i]);
    doc->AddNode(set);
    SaveDataEngine::SaveFileViaAbsolutePath("texts.asset", folder(), doc);

    // Read with expat directly, so a mistake that our writer and reader share cannot cancel itself
    // out.
    auto expat = testing_support::ParseWithExpat(Bytes("texts.asset"));
    ASSERT_TRUE(expat.ok) << expat.error;
    ASSERT_EQ(expat.root.children.size(), 1u);
    const auto& attrs = expat.root.children[0].attributes;
    // The loop below indexes attrs by the size of values, so the counts must agree first.
    ASSERT_EQ(attrs.size(), std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(attrs[i].second, values[i]) << testing::PrintToString(values[i]);
}

TEST_F(SaveDataFileTest, FileNamesMustBeOnePlainName) {
    auto doc = SmallDocument();
    // Path steps, both kinds of slash and control characters, including DEL and the two-byte
    // U+0085, are refused as file names.
    const std::string refused[] = {"", ".", "..", "../global.asset", "a/b.asset", "a\\b.asset", std::string("a\0b", 3),
                                   "a\nb.asset", "global.asset\r", "a\tb", "\x1B[2J.asset", "a\x7F", "a\xC2\x85"};
    for (const auto& name : refused) {
        EXPECT_THROW(SaveDataEngine::SaveFileViaAbsolutePath(name, folder(), doc), SaveDataPathError)
            << testing::PrintToString(name);
        // A bad name is an exception on loading too, and not the null that stands for a missing
        // file.
        EXPECT_THROW(LoadDataEngine::LoadFileViaAbsolutePath(name, folder()), SaveDataPathError)
            << testing::PrintToString(name);
    }
    EXPECT_THROW(SaveDataEngine::SaveFileViaAbsolutePath("g.asset", "", doc), SaveDataPathError);
    EXPECT_FALSE(Files::DirectoryExists(dir_ / "global.asset"));
    // Followed as a path from the slot folder, "../global.asset" would have landed right here.
    EXPECT_TRUE(Files::ListFiles(dir_.path()).empty());

    // Dots inside a name are no path step.
    for (const std::string name : {"x..y.asset", "..hidden", "end..", "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87.asset"}) {
        // Saved, compared and loaded again, so the accepted names are known to work in both
        // directions.
        SaveDataEngine::SaveFileViaAbsolutePath(name, folder(), doc);
        EXPECT_EQ(Bytes(name), kSmallDocument) << name;
        EXPECT_NE(LoadDataEngine::LoadFileViaAbsolutePath(name, folder()), nullptr) << name;
    }
}

TEST_F(SaveDataFileTest, MissingFoldersAreCreatedAndFileSystemErrorsAreRaised) {
    // None of these four levels exists beforehand, so the save has to create the whole chain.
    std::string deep = dir_.str() + "/PROJECTS/Demo/Levels/House";
    SaveDataEngine::SaveFileViaAbsolutePath("House.level", deep, SmallDocument());
    EXPECT_EQ(Files::ReadAllText(deep + "/House.level"), kSmallDocument);

    // A plain file where a folder is needed makes the save fail whatever rights the user running
    // the test has. Its content is no XML, so it must be exempt from the final check.
    WriteForeign(dir_ / "plainfile", "x");
    try {
        SaveDataEngine::SaveFileViaAbsolutePath("a.asset", dir_.str() + "/plainfile/sub", SmallDocument());
        FAIL() << "no error";
    } catch (const SaveDataIoError& e) {
        // The error of the lower layer must travel inside the one thrown. With nothing nested,
        // rethrow_if_nested would throw nothing and the expectation would fail.
        EXPECT_THROW(std::rethrow_if_nested(e), engine::IoError);
    }
}

TEST_F(SaveDataFileTest, AFailedWriteKeepsThePreviousFile) {
    SaveDataEngine::SaveFileViaAbsolutePath("g.asset", folder(), SmallDocument());
    // Differs from the first document, so the comparison below would notice if the new content had
    // replaced the old.
    auto other = SaveData::Create("GLOBAL");
    other->AddNode(SaveDataNodeParameters::Create("Game"));
    // Set after the first save, so it strikes the second one alone, at the stage where the
    // temporary file has been written. It ends with the test body, before TearDown reads the
    // files.
    engine::ScopedAtomicWriteFault fault(
        [](engine::AtomicWriteStage s, const auto&) { return s == engine::AtomicWriteStage::TempWritten; });
    EXPECT_THROW(SaveDataEngine::SaveFileViaAbsolutePath("g.asset", folder(), other), SaveDataIoError);
    EXPECT_EQ(Bytes("g.asset"), kSmallDocument);
    // One file means that the temporary file is gone as well as that the old one is still there.
    EXPECT_EQ(Files::ListFiles(folder()).size(), 1u);
}

}  // namespace
