// Saving and loading a level of 1,000 placed objects over 8 scene layers,
// beside plain I/O of the same bytes (an atomic write and a read of the file).

#include <benchmark/benchmark.h>

#include <string>

#include "engine/io/files.h"
#include "leveldesigner/level/level_files.h"
#include "leveldesigner/level/placed_object_record.h"
#include "tests/support/scratch_dir.h"

using namespace Tavrel::LevelDesigner;

namespace {

// Builds one synthetic level in memory and times saving it, loading it, and writing and reading
// its main file as plain bytes. Each case has its own scratch folder, and all but the save case
// first save the level once outside the timed loop to have something to read. The plain cases
// depend on the save putting its file at Big/Big.level.
constexpr int kObjects = 1000;
constexpr int kLayers = 8;

LevelDocument BigLevel() {
    LevelDocument l;
    l.clusters.push_back({"Cluster", true});
    GameSceneRecord room;
    room.name = "Hall";
    room.ownerCluster = "Cluster";
    // Seven layers are pushed, numbered 1 to 7. The eighth is "Base Layer", which objects refer to
    // by name without it being added here.
    for (int i = 1; i < kLayers; ++i) room.layers.push_back({"Layer " + std::to_string(i), i % 2 == 0});
    // The fields follow from the index, so each run gets the same level. Object 30 is Crate_30 at
    // x = 11.1, turned 30 degrees, on "Layer 6" (30 % 8), under the environment path as it is
    // even, and with a collider override as it divides by 10. In all 100 objects carry an
    // override.
    for (int i = 0; i < kObjects; ++i) {
        PlacedObjectRecord o;
        o.objName = "Crate_" + std::to_string(i % 40);
        o.pos = {i * 0.37f, 0.0f, -i * 0.11f};
        o.rot = {0.0f, float(i % 360), 0.0f};
        o.objId = i;
        o.layer = i % kLayers == 0 ? "Base Layer" : "Layer " + std::to_string(i % kLayers);
        o.scenePath = i % 2 ? "[INTERACTS]" : "[ENVIRONMENT]/[PROPS]";
        if (i % 10 == 0) {
            o.overrides.overwriteColliders = true;
            o.overrides.colliders.push_back({ColliderKind::Box, false, true, {0, 0.5f, 0}, {1, 1, 1}, 0, 0, 0});
        }
        room.objects.push_back(MakeGameObjectNode(o));
    }
    l.scenes.push_back(room);
    return l;
}

void BM_LevelSave(benchmark::State& state) {
    testing_support::ScratchDir dir;
    // Built once before the loop, so only the saving is timed; every round saves over the same
    // name.
    const LevelDocument level = BigLevel();
    for (auto _ : state) SaveLevelFiles(dir.path(), "Big", level, {});
}
BENCHMARK(BM_LevelSave)->Unit(benchmark::kMillisecond);

void BM_LevelLoad(benchmark::State& state) {
    testing_support::ScratchDir dir;
    SaveLevelFiles(dir.path(), "Big", BigLevel(), {});
    for (auto _ : state) benchmark::DoNotOptimize(LoadLevelFiles(dir.path(), "Big"));
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond);

// Plain I/O of the level file's own bytes.
void BM_PlainWrite(benchmark::State& state) {
    testing_support::ScratchDir dir;
    SaveLevelFiles(dir.path(), "Big", BigLevel(), {});
    const std::string bytes = engine::Files::ReadAllText(dir / "Big" / "Big.level");
    for (auto _ : state) engine::WriteFileAtomic(dir / "plain.level", bytes);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
    testing_support::ScratchDir dir;
    SaveLevelFiles(dir.path(), "Big", BigLevel(), {});
    for (auto _ : state) benchmark::DoNotOptimize(engine::Files::ReadAllBytes(dir / "Big" / "Big.level"));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
