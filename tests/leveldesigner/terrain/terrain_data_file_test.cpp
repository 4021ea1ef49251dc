/*
 * Pins the terrain file format byte by byte and checks that anything else is refused. Small and
 * SmallGolden are the same terrain as data and as bytes; encoding must give exactly those bytes
 * and decoding must give the data back. Decoding also takes the expected sizes from its caller and
 * rejects a file that disagrees with them. The damage tests start from the golden bytes, so their
 * offsets hold just as long as that array keeps its layout.
 */
#include "leveldesigner/terrain/terrain_data_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "tests/support/scratch_dir.h"

using namespace Tavrel::LevelDesigner;

namespace {

// Builds bytes from hex pairs (spaces ignored) and quoted strings with a
// one-byte length prefix written out in the hex.
class Bytes {
public:
    Bytes& Hex(std::string_view hex) {
        std::string digits;
        for (char c : hex)
            if (c != ' ') digits += c;
        // Digits are taken in pairs after the spaces are gone, so the grouping in a string is for
        // the reader alone. A last digit without a partner is dropped.
        for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
            out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        return *this;
    }
    // Adds the characters and no length, so the Hex call before it has to end with the right one:
    // 0F goes with the 15 letters of TerrainSaveData.
    Bytes& Text(std::string_view s) {
        out.insert(out.end(), s.begin(), s.end());
        return *this;
    }
    std::vector<std::uint8_t> out;
};

// A terrain of [2, 2] heights of 0.3 and a [1, 1, 1] splat map of 1.
TerrainSaveData Small() {
    TerrainSaveData d;
    d.sizes = {2, 1, 1, 1};
    d.heightData.assign(4, 0.3f);
    d.splatData.assign(1, 1.0f);
    return d;
}

// Written by hand and not by the encoder, so an error shared by encoder and decoder still shows.
std::vector<std::uint8_t> SmallGolden() {
    Bytes b;
    b.Hex("00 01000000 FFFFFFFF 01000000 00000000 0C 02000000 3D")
        .Text("Tavrel, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")
        .Hex("05 01000000 0F")
        .Text("TerrainSaveData")
        .Hex("02000000 0A")
        .Text("heightData")
        .Hex("09")
        .Text("splatData")
        .Hex("03 03 10")
        .Text("System.Single[,]")
        .Hex("11")
        .Text("System.Single[,,]")
        .Hex("02000000 09 03000000 09 04000000 07 03000000 02 02000000 02000000 02000000 00 0B")
        .Hex("9A99993E 9A99993E 9A99993E 9A99993E")
        .Hex("07 04000000 02 03000000 01000000 01000000 01000000 00 0B 0000803F 0B");
    return b.out;
}

TEST(TerrainDataFile, SmallTerrainEncodesToTheKnownBytesAndDecodesBack) {
    std::vector<std::uint8_t> golden = SmallGolden();
    // The damage test addresses bytes by offset, the last being 245, so a changed length means
    // those offsets need checking too.
    ASSERT_EQ(golden.size(), 246u);
    EXPECT_EQ(EncodeTerrainSaveData(Small()), golden);

    TerrainSaveData back = DecodeTerrainSaveData(golden, Small().sizes);
    EXPECT_EQ(back.heightData, Small().heightData);
    EXPECT_EQ(back.splatData, Small().splatData);
}

TEST(TerrainDataFile, NewTerrainFileHasItsFullSizeAndEveryBitRoundTrips) {
    // A new terrain: 513 x 513 heights, the alphamap without layers.
    TerrainSaveData d;
    d.sizes = {513, 512, 512, 0};
    d.heightData.assign(513 * 513, 0.3f);
    // 513 x 513 heights of four bytes are 1,052,676 bytes, and a splat map without layers adds
    // none. The other 226 bytes are the frame, as in the small file: 246 less 20 bytes for its
    // five floats.
    EXPECT_EQ(EncodeTerrainSaveData(d).size(), 1'052'902u);

    // Odd bit patterns (NaN payloads, negative zero, denormals) survive.
    TerrainSaveData odd;
    odd.sizes = {3, 2, 2, 2};
    // Nine patterns fill the 3 x 3 heights, and the eight splat values differ from one another, so
    // a swapped order would show.
    const std::uint32_t patterns[] = {0x7FC00001u, 0xFFBFFFFFu, 0x80000000u, 0x00000001u, 0x7F7FFFFFu,
                                      0x3F800000u, 0x00000000u, 0xFF800000u, 0x3E99999Au};
    for (std::uint32_t p : patterns) odd.heightData.push_back(std::bit_cast<float>(p));
    for (int i = 0; i < 8; ++i) odd.splatData.push_back(std::bit_cast<float>(0x7FA00000u + i));

    testing_support::ScratchDir dir;
    WriteTerrainDataFile(dir / "Room.raw", odd);
    TerrainSaveData back = ReadTerrainDataFile(dir / "Room.raw", odd.sizes);
    ASSERT_EQ(back.heightData.size(), odd.heightData.size());
    ASSERT_EQ(back.splatData.size(), odd.splatData.size());
    // Bits are compared because floats would mislead here: a NaN is not equal to itself, while
    // negative zero equals zero.
    for (std::size_t i = 0; i < odd.heightData.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.heightData[i]), patterns[i]) << i;
    for (std::size_t i = 0; i < odd.splatData.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.splatData[i]), 0x7FA00000u + i) << i;
    EXPECT_EQ(EncodeTerrainSaveData(back), EncodeTerrainSaveData(odd));
}

TEST(TerrainDataFile, ForeignDamagedOrMismatchedBytesAreRefused) {
    const std::vector<std::uint8_t> golden = SmallGolden();
    struct Case {
        const char* name;
        std::size_t offset;  // byte changed
        std::uint8_t value;
    };
    // One byte changes per case and the rest stays as it was, so a refusal comes from that byte.
    // The bad lengths must also end in TerrainFileError; an allocation failure would be another
    // exception type and fail the test.
    const Case changed[] = {
        {"other first record", 0, 0x0C},
        {"other header id", 5, 0x00},
        {"other library record", 17, 0x0D},
        {"class with members only", 84, 0x03},
        {"other class name", 90, 'X'},
        {"three members", 105, 0x03},
        {"member of another binary type", 130, 0x04},
        {"other member type name", 140, 'X'},
        {"class of another library", 167, 0x07},
        {"reference to the root", 172, 0x01},
        {"jagged height array", 186, 0x00},
        {"height array of rank 3", 187, 0x03},
        {"height array of another length", 191, 0x03},
        {"huge height length", 194, 0x7F},
        {"negative length", 198, 0x80},
        {"double elements", 200, 0x06},
        {"object record instead of splat", 217, 0x01},
        {"other splat length", 227, 0x02},
        {"no message end", 245, 0x0A},
    };
    for (const Case& c : changed) {
        std::vector<std::uint8_t> bytes = golden;
        ASSERT_LT(c.offset, bytes.size()) << c.name;
        // A case that wrote the value already there would test nothing, so it stops the test.
        ASSERT_NE(bytes[c.offset], c.value) << c.name;
        bytes[c.offset] = c.value;
        EXPECT_THROW(DecodeTerrainSaveData(bytes, Small().sizes), TerrainFileError) << c.name;
    }

    // Every cut and any trailing byte.
    for (std::size_t n = 0; n < golden.size(); ++n) {
        std::vector<std::uint8_t> cut(golden.begin(), golden.begin() + n);
        EXPECT_THROW(DecodeTerrainSaveData(cut, Small().sizes), TerrainFileError) << n;
    }
    std::vector<std::uint8_t> longer = golden;
    // The extra byte repeats the file's final one, so decoding may not simply stop at the first
    // end mark and ignore the rest.
    longer.push_back(0x0B);
    EXPECT_THROW(DecodeTerrainSaveData(longer, Small().sizes), TerrainFileError);

    // Sizes unlike the terrain node's, and impossible ones.
    const TerrainDataSizes other[] = {{3, 1, 1, 1}, {2, 1, 1, 2}, {2, 2, 1, 1}, {-2, 1, 1, 1},
                                      {std::numeric_limits<std::int32_t>::max(), 1, 1, 1}};
    for (const TerrainDataSizes& s : other)
        EXPECT_THROW(DecodeTerrainSaveData(golden, s), TerrainFileError) << s.heightmapResolution;

    testing_support::ScratchDir dir;
    // A file that cannot be opened gives the same error type as a damaged one, so callers have one
    // type to catch.
    EXPECT_THROW(ReadTerrainDataFile(dir / "missing.raw", Small().sizes), TerrainFileError);
}

TEST(TerrainDataFile, ArraysUnlikeTheirSizesAreNotWritten) {
    TerrainSaveData d = Small();
    d.splatData.push_back(0.5f);
    // The sizes call for one splat value and there are two. This is the caller's mistake and not a
    // bad file, hence invalid_argument instead of TerrainFileError.
    EXPECT_THROW(EncodeTerrainSaveData(d), std::invalid_argument);
}

}  // namespace
