#pragma once
// PNG reading and writing (libpng). Images are 8 bits per channel, row 0 at
// the bottom as textures hold them; PNG files store the top row first.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;  // 1 (grey), 3 (RGB) or 4 (RGBA)
    std::vector<std::uint8_t> pixels;  // row 0 = bottom row
};

// Decodes a PNG of any colour type to RGBA8 (or keeps grey when asked and the
// file is grey). Returns false with a message for damaged or non-PNG data.
bool DecodePNG(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);
// Encodes RGB8, RGBA8 or grey; false with a message on bad sizes.
bool EncodePNG(const Image& image, std::vector<std::uint8_t>& out, std::string& error);

// Writes bytes atomically: a temporary file in the same folder, flushed,
// renamed over the old one, the folder flushed. Missing folders are created.
// A failed write leaves the old file untouched.
bool WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace engine
