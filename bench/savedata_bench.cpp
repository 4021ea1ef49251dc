// The save-data engine beside pugixml alone on a 1 MB save-like document:
// 40 rooms of 60 objects with 8 parameters each (and reads of a 40 MB one).
//
// The figures are the ratios: "ratio" of the *Ratio benchmarks is our time
// over pugixml's for the same work (serialising the tree to text in memory,
// and parsing that text into a tree). The goal is a ratio of at most 1.5.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include <pugixml.hpp>

#include "engine/io/files.h"
#include "foundation/savedata/load_data_engine.h"
#include "foundation/savedata/save_data_engine.h"
#include "bench/paired.h"

using namespace ProjectHalcyra;

namespace {

constexpr int kRooms = 40;
constexpr int kObjects = 60;

// One object's record: 8 parameters of the kinds the game writes.
SaveDataNodeParametersPtr ObjectRecord(int room, int obj) {
    auto p = SaveDataNodeParameters::Create("SceneObject");
    int id = room * 1000 + obj;
    p->AddParameter("objectId", id);
    p->AddParameter("template", "GameItems/Interact_Object_Room" + std::to_string(room) + "_Item" +
                                    std::to_string(obj) + "_Variant_" + std::string(1, char('A' + obj % 26)));
    p->AddParameter("position", engine::text::FormatVector3({room * 1.25f, obj * -0.5f, 123.456f}));
    p->AddParameter("rotation", engine::text::FormatVector3({0, obj * 6.0f, 0}));
    p->AddParameter("layer", "Base Layer");
    p->AddParameter("used", obj % 3 == 0 ? "True" : "False");
    p->AddParameter("tint", engine::text::FormatHtmlColorWithAlpha({0.1f * (obj % 10), 0.5f, 0.25f, 1}));
    p->AddParameter("note", "Old wooden box & a rope, \"do not open\" <" + std::to_string(id) +
                                "> left by the caretaker in the night before the storm; handle with care "
                                "and keep away from the basement stairs, the lights there flicker.");
    return p;
}

SaveDataPtr BuildDocument(int rooms = kRooms) {
    auto doc = SaveData::Create("LEVEL");
    for (int r = 0; r < rooms; ++r) {
        auto room = SaveDataNodeParameters::Create("Room");
        room->AddParameter("name", "Room_" + std::to_string(r));
        room->AddParameter("firstVisit", "False");
        SaveDataSubNodeList objects;
        for (int o = 0; o < kObjects; ++o) objects.push_back(ObjectRecord(r, o));
        doc->AddNode(room, objects);
    }
    return doc;
}

const std::string& DocumentText() {
    static const std::string text = SaveDataEngine::WriteToString(*BuildDocument());
    return text;
}

// About 40 MB: the same rooms, forty times over.
const std::string& LargeText() {
    static const std::string text = SaveDataEngine::WriteToString(*BuildDocument(kRooms * 40));
    return text;
}

// The same tree in pugixml's own DOM.
const pugi::xml_document& PugiDocument() {
    static pugi::xml_document doc;
    static bool loaded = false;
    if (!loaded) {
        doc.load_buffer(DocumentText().data(), DocumentText().size());
        loaded = true;
    }
    return doc;
}

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

std::string PugiSerialise(const pugi::xml_document& doc) {
    StringWriter w;
    w.out.reserve(DocumentText().size() + 64);
    doc.save(w, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(w.out);
}

// pugixml's parse alone.
std::size_t PugiParse(const std::string& text) {
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    return static_cast<std::size_t>(doc.first_child().type());
}

// pugixml's parse, then a visit of every element and attribute name and
// value: the least that reading the data out of it takes.
std::size_t PugiParseAndVisit(const std::string& text) {
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    std::size_t n = 0;
    for (pugi::xml_node node : doc.document_element().children()) {
        for (pugi::xml_attribute a : node.attributes()) n += std::strlen(a.name()) + std::strlen(a.value());
        for (pugi::xml_node sub : node.children())
            for (pugi::xml_attribute a : sub.attributes()) n += std::strlen(a.name()) + std::strlen(a.value());
    }
    return n;
}

std::size_t OursParse(const std::string& text) { return LoadDataEngine::ReadFromString(text)->nodes->size(); }

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(DocumentText().size()));
    state.counters["doc_bytes"] = static_cast<double>(DocumentText().size());
}

void BM_Write_SaveData(benchmark::State& state) {
    auto doc = LoadDataEngine::ReadFromString(DocumentText());
    doc->docName = "LEVEL";
    for (auto _ : state) benchmark::DoNotOptimize(SaveDataEngine::WriteToString(*doc));
    SetBytes(state);
}

void BM_Write_Pugixml(benchmark::State& state) {
    const auto& doc = PugiDocument();
    for (auto _ : state) benchmark::DoNotOptimize(PugiSerialise(doc));
    SetBytes(state);
}

void BM_Read_SaveData(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(OursParse(DocumentText()));
    SetBytes(state);
}

void BM_Read_Pugixml(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PugiParse(DocumentText()));
    SetBytes(state);
}

void BM_Read_PugixmlAndVisit(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(PugiParseAndVisit(DocumentText()));
    SetBytes(state);
}

template <class Ours, class Theirs>
void Ratio(benchmark::State& state, Ours ours, Theirs theirs) {
    bench::PairedTotals t = bench::RunPaired(state, ours, theirs);
    double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = t.ours / n * 1e3;
    state.counters["pugixml_ms"] = t.theirs / n * 1e3;
    state.counters["ratio"] = t.ratio();
    state.counters["within_1_5x"] = t.ratio() <= 1.5 ? 1 : 0;
}

void BM_WriteRatio(benchmark::State& state) {
    auto doc = LoadDataEngine::ReadFromString(DocumentText());
    doc->docName = "LEVEL";
    const auto& pugiDoc = PugiDocument();
    Ratio(
        state, [&] { benchmark::DoNotOptimize(SaveDataEngine::WriteToString(*doc)); },
        [&] { benchmark::DoNotOptimize(PugiSerialise(pugiDoc)); });
}

// Against pugixml's parse and visit: both end with every value in hand.
void BM_ReadRatio(benchmark::State& state) {
    Ratio(
        state, [] { benchmark::DoNotOptimize(OursParse(DocumentText())); },
        [] { benchmark::DoNotOptimize(PugiParseAndVisit(DocumentText())); });
}

// The same at about 40 MB.
void BM_ReadRatio40MB(benchmark::State& state) {
    Ratio(
        state, [] { benchmark::DoNotOptimize(OursParse(LargeText())); },
        [] { benchmark::DoNotOptimize(PugiParseAndVisit(LargeText())); });
    state.counters["doc_bytes"] = static_cast<double>(LargeText().size());
}

// Against the bare parse, for comparison.
void BM_ReadRatioBareParse(benchmark::State& state) {
    Ratio(
        state, [] { benchmark::DoNotOptimize(OursParse(DocumentText())); },
        [] { benchmark::DoNotOptimize(PugiParse(DocumentText())); });
}

// To disk: ours flushes the file and its folder (atomic replace), pugixml's
// save_file does not; shown for the cost of durability, not as a ratio goal.
void BM_SaveFile_SaveData(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "yuvo-bench-savedata";
    auto doc = LoadDataEngine::ReadFromString(DocumentText());
    doc->docName = "LEVEL";
    for (auto _ : state) SaveDataEngine::SaveFileViaAbsolutePath("House.asset", dir.string(), *doc);
    engine::Files::DeleteDirectoryRecursive(dir);
    SetBytes(state);
}

void BM_SaveFile_Pugixml(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "yuvo-bench-pugixml";
    engine::Files::CreateDirectories(dir);
    const auto& doc = PugiDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.save_file((dir / "House.asset").c_str(), "  ",
                                               pugi::format_indent | pugi::format_no_declaration));
    engine::Files::DeleteDirectoryRecursive(dir);
    SetBytes(state);
}

}  // namespace

BENCHMARK(BM_Write_SaveData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_SaveData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_Pugixml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_PugixmlAndVisit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRatio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRatioBareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRatio40MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile_SaveData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile_Pugixml)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
