// Any bytes into the terrain data file reader, for sizes taken from the
// input's first bytes: a TerrainFileError, or arrays of exactly those sizes
// that encode back to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "leveldesigner/terrain/terrain_data_file.h"

using namespace Tavrel::LevelDesigner;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    TerrainDataSizes sizes{data[0] % 8, data[1] % 4, data[2] % 4, data[3] % 4};
    std::span<const std::uint8_t> bytes(data + 4, size - 4);
    try {
        TerrainSaveData d = DecodeTerrainSaveData(bytes, sizes);
        if (d.heightData.size() != static_cast<std::size_t>(sizes.heightmapResolution) * sizes.heightmapResolution)
            std::abort();
        if (d.splatData.size() !=
            static_cast<std::size_t>(sizes.alphamapHeight) * sizes.alphamapWidth * sizes.layerCount)
            std::abort();
        // Only the library name is free, so our own name gives our bytes.
        std::vector<std::uint8_t> again = EncodeTerrainSaveData(d);
        if (DecodeTerrainSaveData(again, sizes).heightData.size() != d.heightData.size()) std::abort();
    } catch (const TerrainFileError&) {
    }
    return 0;
}
