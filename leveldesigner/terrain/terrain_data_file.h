#pragma once
// The terrain data file: one TerrainSaveData object (height map and splat map
// of a room's terrain) in the .NET binary serialization format. The codec is
// strict: it reads exactly the records its own writer makes and refuses any
// other input before allocating the arrays.

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tavrel::LevelDesigner {

// A terrain data file that cannot be read: damaged, foreign or of other sizes.
class TerrainFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sizes of the two arrays: heights [R, R], splat weights [H, W, L].
struct TerrainDataSizes {
    std::int32_t heightmapResolution = 0;
    std::int32_t alphamapHeight = 0;
    std::int32_t alphamapWidth = 0;
    std::int32_t layerCount = 0;
    bool operator==(const TerrainDataSizes&) const = default;
};

struct TerrainSaveData {
    TerrainDataSizes sizes;
    std::vector<float> heightData;  // [y, x], row-major, R * R
    std::vector<float> splatData;   // [y, x, l], row-major, H * W * L
};

// The library name written into the file.
inline constexpr const char* kTerrainLibraryName = "Tavrel, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The file's bytes. The arrays must have the element counts of `sizes`
// (std::invalid_argument otherwise).
std::vector<std::uint8_t> EncodeTerrainSaveData(const TerrainSaveData& data);

// Reads the bytes of a file whose arrays must have the sizes `expected` (those
// the level file's terrain node gives). Raises TerrainFileError.
TerrainSaveData DecodeTerrainSaveData(std::span<const std::uint8_t> bytes, const TerrainDataSizes& expected);

// File forms: the write replaces the file atomically (engine::IoError); the
// read raises TerrainFileError for a missing or unreadable file as well.
void WriteTerrainDataFile(const std::filesystem::path& path, const TerrainSaveData& data);
TerrainSaveData ReadTerrainDataFile(const std::filesystem::path& path, const TerrainDataSizes& expected);

}  // namespace Tavrel::LevelDesigner
