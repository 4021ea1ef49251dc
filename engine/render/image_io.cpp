/*
 * Converts between PNG data in memory and Image, whose rows run bottom to top, and reads and
 * writes whole files. DecodePNG and EncodePNG check their input, set up libpng and leave the calls
 * that may fail to DecodeInner and EncodeInner, where a libpng error jumps back to setjmp and
 * becomes a false result. Small callbacks let libpng read from and write to memory. Both fill a
 * local result and move it to the caller only on success, so a failed call leaves out as it was.
 */
#include "engine/render/image_io.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

// A view of the caller's bytes with a read position. It owns nothing, so the bytes must outlive
// the decode.
struct ReadSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

void ReadFn(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<ReadSource*>(png_get_io_ptr(png));
    // libpng wants all n bytes or an error. With size 100 and pos 96, a request for 8 ends the
    // decode, since png_error does not return and the copy is never reached.
    if (src->pos + n > src->size) png_error(png, "unexpected end of data");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

void ErrorFn(png_structp png, png_const_charp msg) {
    auto* err = static_cast<std::string*>(png_get_error_ptr(png));
    if (err) *err = msg;
    // A libpng error handler must not return. The message is stored first, as the jump abandons
    // the rest of the libpng call.
    png_longjmp(png, 1);
}
void WarnFn(png_structp, png_const_charp) {}

// libpng hands over the file in many pieces, so each one is appended.
void WriteFn(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
// Memory needs no flush, but a null here would make libpng fall back to its stdio flush, which
// expects a FILE pointer.
void FlushFn(png_structp) {}

// Kept outside the setjmp frames: nothing with a destructor lives across a longjmp.
bool DecodeInner(png_structp png, png_infop info, ReadSource* src, Image* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, src, ReadFn);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    int colorType = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    // The limit also bounds the pixel buffer: 16384 x 16384 x 4 bytes is 1 GiB.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "image size out of range");
    // The steps from here turn each kind of PNG into 8-bit RGBA: 16-bit samples are cut to 8,
    // palettes and small grey depths expanded, grey spread over three channels.
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Adds an opaque alpha byte to images that have no alpha; those that have one keep it.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Makes the row size below describe the converted pixels. The check then guards the row
    // pointers: a width of 100 must give exactly 400 bytes, or libpng would write past a row.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != w * 4) png_error(png, "unsupported pixel layout");
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->channels = 4;
    out->pixels.assign(static_cast<std::size_t>(w) * h * 4, 0);
    std::vector<png_bytep> rows(h);
    // PNG rows run top to bottom; ours bottom to top.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out->pixels.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels still counts as damaged.
    png_read_end(png, nullptr);
    return true;
}

bool EncodeInner(png_structp png, png_infop info, const Image* img, std::vector<std::uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, WriteFn, FlushFn);
    // The last case stands for 4 channels only because EncodePNG has turned away counts other than
    // 1, 3 and 4.
    int type = img->channels == 1 ? PNG_COLOR_TYPE_GRAY : img->channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(img->width), static_cast<png_uint_32>(img->height), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::size_t stride = static_cast<std::size_t>(img->width) * img->channels;
    // PNG wants the top row first, which is our last: a height of 3 writes rows 2, 1, 0.
    for (int y = img->height - 1; y >= 0; --y)
        png_write_row(png, const_cast<png_bytep>(img->pixels.data() + static_cast<std::size_t>(y) * stride));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool DecodePNG(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = "not a PNG file";
        return false;
    }
    std::string err;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, ErrorFn, WarnFn);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Starts at 0, as the signature test only looked at the first 8 bytes and libpng reads them
    // again.
    ReadSource src{data, size, 0};
    Image img;
    bool ok = info && DecodeInner(png, info, &src, &img);
    // Reached after a libpng error too, because DecodeInner then returns normally.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        error = "damaged PNG: " + (err.empty() ? std::string("decode failed") : err);
        return false;
    }
    out = std::move(img);
    return true;
}

bool EncodePNG(const Image& img, std::vector<std::uint8_t>& out, std::string& error) {
    // Rows are packed without padding, so the size must match exactly: 2 x 2 pixels of 3 channels
    // take 12 bytes. EncodeInner steps through the pixels on that basis.
    if (img.width <= 0 || img.height <= 0 || (img.channels != 1 && img.channels != 3 && img.channels != 4) ||
        img.pixels.size() != static_cast<std::size_t>(img.width) * img.height * img.channels) {
        error = "bad image for PNG encoding";
        return false;
    }
    std::string err;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, ErrorFn, WarnFn);
    if (!png) {
        error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> bytes;
    bool ok = info && EncodeInner(png, info, &img, &bytes);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) {
        error = "PNG encoding failed: " + err;
        return false;
    }
    out = std::move(bytes);
    return true;
}

// Writes a temporary file and renames it over the target, so a reader finds either the old file or
// the complete new one. An error before the rename leaves the old file in place.
bool WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    namespace fs = std::filesystem;
    fs::path target(path);
    fs::path dir = target.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create folder " + dir.string() + ": " + ec.message();
        return false;
    }
    // Kept in the target's folder because rename cannot cross file systems. For shots/a.png the
    // pattern is shots/.a.png.tmpXXXXXX.
    std::string tmp = (dir.empty() ? fs::path(".") : dir).string() + "/." + target.filename().string() + ".tmpXXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable buffer that ends in a
    // null.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        error = "cannot write in " + dir.string() + ": " + std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    // write may take less than it was given; if it takes 4096 of 10000 bytes, the next round goes
    // on at 4096. An interrupted call is simply repeated.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("write failed: ") + std::strerror(errno);
            ::close(fd);
            ::unlink(name.data());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = std::string("flush failed: ") + std::strerror(errno);
        ::unlink(name.data());
        return false;
    }
    ::chmod(name.data(), 0644);
    if (std::rename(name.data(), path.c_str()) != 0) {
        error = std::string("rename failed: ") + std::strerror(errno);
        ::unlink(name.data());
        return false;
    }
    // Flushing the folder makes the rename itself durable. The result is not checked, as the new
    // file is already in place.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// An empty file is a success with no bytes. If opening fails, out is untouched, but after a read
// error it may hold part of the file.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    if (f.bad()) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

}  // namespace engine
