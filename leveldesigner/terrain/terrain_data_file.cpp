/*
 * Turns a TerrainSaveData into a byte stream and back, with file forms around both directions.
 * Encoding appends to a Writer in a fixed order: header, library, class with two member
 * references, the two arrays those references name, and an end byte. Decoding walks a Reader
 * through the same order and throws TerrainFileError at the first mismatch. It takes the ids from
 * the stream and checks later uses against them, so they may differ from the constants here. Both
 * directions use Count to turn array lengths into element counts.
 */
#include "leveldesigner/terrain/terrain_data_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/io/files.h"

namespace Tavrel::LevelDesigner {

namespace {

// Record types and enums of the format, the ones this file uses.
constexpr std::uint8_t kSerializationHeader = 0x00;
constexpr std::uint8_t kClassWithMembersAndTypes = 0x05;
constexpr std::uint8_t kBinaryArray = 0x07;
constexpr std::uint8_t kMemberReference = 0x09;
constexpr std::uint8_t kMessageEnd = 0x0B;
constexpr std::uint8_t kBinaryLibrary = 0x0C;
constexpr std::uint8_t kBinaryTypeSystemClass = 0x03;
constexpr std::uint8_t kBinaryTypePrimitive = 0x00;
constexpr std::uint8_t kArrayRectangular = 0x02;
constexpr std::uint8_t kPrimitiveSingle = 0x0B;

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kHeightId = 3;
constexpr std::int32_t kSplatId = 4;
// Applies to reading only, and also enters the file size limit in ReadTerrainDataFile.
constexpr std::size_t kMaxLibraryName = 1024;

constexpr std::string_view kClassName = "TerrainSaveData";
constexpr std::string_view kHeightMember = "heightData";
constexpr std::string_view kSplatMember = "splatData";
constexpr std::string_view kHeightType = "System.Single[,]";
constexpr std::string_view kSplatType = "System.Single[,,]";

class Writer {
public:
    explicit Writer(std::size_t reserve) { out_.reserve(reserve); }
    void U8(std::uint8_t v) { out_.push_back(v); }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Lowest byte first on any machine: 513 becomes 01 02 00 00.
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The length goes out seven bits at a time, low bits first, with the top bit set on each byte
    // but the last: 200 becomes C8 01. The do loop makes an empty string still write one zero
    // byte.
    void String(std::string_view s) {
        std::size_t n = s.size();
        do {  // 7-bit length prefix
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void Floats(const std::vector<float>& v) {
        for (float f : v) U32(std::bit_cast<std::uint32_t>(f));
    }
    // Moves the buffer out, so this is meant as the last call on a writer.
    std::vector<std::uint8_t> Take() { return std::move(out_); }

private:
    std::vector<std::uint8_t> out_;
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    std::size_t Left() const { return in_.size() - pos_; }
    // Every advance of pos_ comes after this check, so pos_ never passes the end and the
    // subtraction in Left cannot wrap.
    void Need(std::size_t n) const {
        if (Left() < n) throw TerrainFileError("terrain data file is cut short");
    }
    std::uint8_t U8() {
        Need(1);
        return in_[pos_++];
    }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{in_[pos_ + i]} << (8 * i);
        pos_ += 4;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    // The returned view points into the input bytes and is valid only as long as they are.
    std::string_view String(std::size_t maxLength) {
        std::size_t n = 0;
        for (int shift = 0;; shift += 7) {
            // A prefix may have at most five bytes of seven bits; refusing a sixth also ends the
            // loop on a long run of bytes with the top bit set.
            if (shift > 28) throw TerrainFileError("terrain data file has a bad string length");
            std::uint8_t b = U8();
            n |= std::size_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) break;
        }
        if (n > maxLength) throw TerrainFileError("terrain data file has an unexpected string");
        Need(n);
        std::string_view s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    void Expect(std::uint8_t v, const char* what) {
        if (U8() != v) throw TerrainFileError(std::string("terrain data file: unexpected ") + what);
    }
    void ExpectI32(std::int32_t v, const char* what) {
        if (I32() != v) throw TerrainFileError(std::string("terrain data file: unexpected ") + what);
    }
    void ExpectString(std::string_view s, const char* what) {
        // The expected size serves as the length limit, so a longer string is refused before its
        // characters are compared.
        if (String(s.size()) != s) throw TerrainFileError(std::string("terrain data file: unexpected ") + what);
    }
    void Floats(std::vector<float>& out, std::size_t count) {
        // Dividing what is left, rather than multiplying count, rules out overflow. The test comes
        // before resize so that a short file cannot cause a large allocation.
        if (count > Left() / 4) throw TerrainFileError("terrain data file is cut short");
        out.resize(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = std::bit_cast<float>(U32());
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

// Multiplies the lengths into an element count: 2, 2 and 3 give 12, and a zero length gives 0. A
// negative length throws std::invalid_argument, which the decoder turns into its own error.
std::size_t Count(std::span<const std::int32_t> lengths) {
    std::size_t n = 1;
    for (std::int32_t l : lengths) {
        if (l < 0) throw std::invalid_argument("terrain data: negative array length");
        // Keeps n within a quarter of the size_t range, so that four bytes per element still fit.
        // The test for zero avoids a division by zero.
        if (l != 0 && n > std::numeric_limits<std::size_t>::max() / 4 / static_cast<std::size_t>(l))
            throw std::invalid_argument("terrain data: array too large");
        n *= static_cast<std::size_t>(l);
    }
    return n;
}

// ReadArray checks these fields in the same order, so a change here needs the same change there.
void WriteArrayHeader(Writer& w, std::int32_t id, std::span<const std::int32_t> lengths) {
    w.U8(kBinaryArray);
    w.I32(id);
    w.U8(kArrayRectangular);
    w.I32(static_cast<std::int32_t>(lengths.size()));
    for (std::int32_t l : lengths) w.I32(l);
    w.U8(kBinaryTypePrimitive);
    w.U8(kPrimitiveSingle);
}

// Reads one array record, refusing other ids, kinds or lengths before the
// elements are allocated.
void ReadArray(Reader& r, std::int32_t id, std::span<const std::int32_t> lengths, std::vector<float>& out) {
    r.Expect(kBinaryArray, "record (a float array was due)");
    r.ExpectI32(id, "array id");
    r.Expect(kArrayRectangular, "array kind");
    r.ExpectI32(static_cast<std::int32_t>(lengths.size()), "array rank");
    for (std::int32_t l : lengths) r.ExpectI32(l, "array length (the terrain's sizes differ)");
    r.Expect(kBinaryTypePrimitive, "array element type");
    r.Expect(kPrimitiveSingle, "array element type");
    r.Floats(out, Count(lengths));
}

}  // namespace

std::vector<std::uint8_t> EncodeTerrainSaveData(const TerrainSaveData& data) {
    const TerrainDataSizes& s = data.sizes;
    const std::int32_t heightLengths[] = {s.heightmapResolution, s.heightmapResolution};
    // Height comes before width and layers come last, matching the [y, x, l] order of splatData.
    const std::int32_t splatLengths[] = {s.alphamapHeight, s.alphamapWidth, s.layerCount};
    // The lengths in the file come from sizes but the elements come from the vectors; unequal
    // counts would put the records after them where the decoder does not look.
    if (data.heightData.size() != Count(heightLengths) || data.splatData.size() != Count(splatLengths))
        throw std::invalid_argument("terrain data: array sizes differ from the terrain's sizes");

    // Everything but the floats takes 226 bytes, so 256 avoids a reallocation.
    Writer w(256 + 4 * (data.heightData.size() + data.splatData.size()));
    w.U8(kSerializationHeader);
    w.I32(kRootId);
    w.I32(-1);  // header id
    w.I32(1);   // major version
    w.I32(0);   // minor version

    w.U8(kBinaryLibrary);
    w.I32(kLibraryId);
    w.String(kTerrainLibraryName);

    w.U8(kClassWithMembersAndTypes);
    w.I32(kRootId);
    w.String(kClassName);
    w.I32(2);
    w.String(kHeightMember);
    w.String(kSplatMember);
    // Entries are grouped by kind, not by member: both type bytes first, then both type names.
    w.U8(kBinaryTypeSystemClass);
    w.U8(kBinaryTypeSystemClass);
    w.String(kHeightType);
    w.String(kSplatType);
    w.I32(kLibraryId);
    // The object holds only references; the arrays themselves follow after it under these ids.
    w.U8(kMemberReference);
    w.I32(kHeightId);
    w.U8(kMemberReference);
    w.I32(kSplatId);

    WriteArrayHeader(w, kHeightId, heightLengths);
    w.Floats(data.heightData);
    WriteArrayHeader(w, kSplatId, splatLengths);
    w.Floats(data.splatData);
    w.U8(kMessageEnd);
    return w.Take();
}

TerrainSaveData DecodeTerrainSaveData(std::span<const std::uint8_t> bytes, const TerrainDataSizes& expected) {
    const std::int32_t heightLengths[] = {expected.heightmapResolution, expected.heightmapResolution};
    const std::int32_t splatLengths[] = {expected.alphamapHeight, expected.alphamapWidth, expected.layerCount};
    std::size_t heightCount = 0, splatCount = 0;
    try {
        // Each count stays within a quarter of the size_t range, so their sum further down cannot
        // wrap.
        heightCount = Count(heightLengths);
        splatCount = Count(splatLengths);
    } catch (const std::invalid_argument& e) {
        throw TerrainFileError(e.what());
    }

    Reader r(bytes);
    r.Expect(kSerializationHeader, "record (the header was due)");
    const std::int32_t rootId = r.I32();
    r.ExpectI32(-1, "header id");
    r.ExpectI32(1, "format version");
    r.ExpectI32(0, "format version");

    r.Expect(kBinaryLibrary, "record (the library was due)");
    const std::int32_t libraryId = r.I32();
    // Only an empty or overlong name is refused; it need not equal kTerrainLibraryName.
    if (r.String(kMaxLibraryName).empty()) throw TerrainFileError("terrain data file: empty library name");

    r.Expect(kClassWithMembersAndTypes, "record (the class was due)");
    r.ExpectI32(rootId, "root object id");
    r.ExpectString(kClassName, "class name");
    r.ExpectI32(2, "member count");
    r.ExpectString(kHeightMember, "member name");
    r.ExpectString(kSplatMember, "member name");
    r.Expect(kBinaryTypeSystemClass, "member type");
    r.Expect(kBinaryTypeSystemClass, "member type");
    r.ExpectString(kHeightType, "member type name");
    r.ExpectString(kSplatType, "member type name");
    r.ExpectI32(libraryId, "library id");

    r.Expect(kMemberReference, "record (a member reference was due)");
    const std::int32_t heightId = r.I32();
    r.Expect(kMemberReference, "record (a member reference was due)");
    const std::int32_t splatId = r.I32();
    // The arrays are matched by id, so each id must differ from the other and from those of the
    // root object and the library.
    if (heightId == splatId || heightId == rootId || splatId == rootId || heightId == libraryId ||
        splatId == libraryId)
        throw TerrainFileError("terrain data file: member references clash");

    // Both arrays and the end must fit before anything is allocated.
    if (heightCount + splatCount > r.Left() / 4) throw TerrainFileError("terrain data file is cut short");

    TerrainSaveData out;
    out.sizes = expected;
    ReadArray(r, heightId, heightLengths, out.heightData);
    ReadArray(r, splatId, splatLengths, out.splatData);
    r.Expect(kMessageEnd, "record (the end was due)");
    if (r.Left() != 0) throw TerrainFileError("terrain data file has data past its end");
    return out;
}

void WriteTerrainDataFile(const std::filesystem::path& path, const TerrainSaveData& data) {
    // Encoding finishes first, so data with wrong sizes throws before the file is touched.
    std::vector<std::uint8_t> bytes = EncodeTerrainSaveData(data);
    engine::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TerrainSaveData ReadTerrainDataFile(const std::filesystem::path& path, const TerrainDataSizes& expected) {
    std::vector<std::uint8_t> bytes;
    try {
        // A file far larger than the sizes allow is refused unread.
        std::error_code ec;
        // This overload reports failure through ec; the throwing one raises
        // std::filesystem::filesystem_error, which the catch below does not handle.
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec) throw TerrainFileError("terrain data file cannot be read: " + path.string());
        // Room for the fixed records, the longest library name and the floats: a resolution of 2
        // with 2 x 2 x 3 weights gives 256 + 1024 + 4 * (4 + 12) = 1344. Negative sizes count as 0
        // because the unsigned cast would make them huge; the decoder refuses them later.
        const std::uintmax_t limit =
            256 + kMaxLibraryName +
            4 * (static_cast<std::uintmax_t>(std::max(expected.heightmapResolution, 0)) *
                     static_cast<std::uintmax_t>(std::max(expected.heightmapResolution, 0)) +
                 static_cast<std::uintmax_t>(std::max(expected.alphamapHeight, 0)) *
                     static_cast<std::uintmax_t>(std::max(expected.alphamapWidth, 0)) *
                     static_cast<std::uintmax_t>(std::max(expected.layerCount, 0)));
        if (size > limit) throw TerrainFileError("terrain data file has data past its end: " + path.string());
        bytes = engine::Files::ReadAllBytes(path);
    } catch (const engine::IoError& e) {
        throw TerrainFileError(std::string("terrain data file cannot be read: ") + e.what());
    }
    return DecodeTerrainSaveData(bytes, expected);
}

}  // namespace Tavrel::LevelDesigner
